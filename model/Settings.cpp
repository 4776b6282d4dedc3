/*
 * Loads and saves the settings file as one number per line, in kLines order. Each line names a
 * CSkemtorApp member, double or int, and how that member is written. LoadSettings reads the
 * numbers in that order and stops at the first that fails, leaving that member and all later ones
 * unchanged. It then resets the fault and optimal power flow choices. SaveSettings writes Format's
 * text through CSafeFileWriter, so a failed save leaves the old file whole.
 */
#include "model/Settings.h"

#include "model/NumericFieldReader.h"
#include "model/SafeFileWriter.h"
#include "model/SkemtorApp.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <variant>

namespace {

// General is "%g" with 6 significant digits, Fixed5 has five decimals, and Integer is a plain
// decimal int.
enum class Written { General, Fixed5, Integer };

struct Line {
    // The variant alone decides how a value is read: ReadFloat for a double member, ReadInt for an
    // int member. The format only matters when writing.
    std::variant<double CSkemtorApp::*, int CSkemtorApp::*> member;
    Written format;
};

// File order. Reals read with %g and with %f are read the same way.
const Line kLines[] = {
    {&CSkemtorApp::m_sdCurrent, Written::General},
    {&CSkemtorApp::m_sdPowerFlow, Written::General},
    {&CSkemtorApp::m_sdPowerInjection, Written::General},
    {&CSkemtorApp::m_sdVoltage, Written::General},
    {&CSkemtorApp::m_defaultR, Written::Fixed5},
    {&CSkemtorApp::m_defaultX, Written::Fixed5},
    {&CSkemtorApp::m_defaultG, Written::Fixed5},
    {&CSkemtorApp::m_defaultB, Written::Fixed5},
    {&CSkemtorApp::m_defaultTap, Written::Fixed5},
    {&CSkemtorApp::m_defaultMvaLimit, Written::Integer},
    {&CSkemtorApp::m_residualCount, Written::Integer},
    {&CSkemtorApp::m_residualThreshold, Written::Fixed5},
    {&CSkemtorApp::m_noise, Written::Integer},
    {&CSkemtorApp::m_maxIterations, Written::Integer},
    {&CSkemtorApp::m_tolerance, Written::General},
    {&CSkemtorApp::m_faultClearTime, Written::General},
    {&CSkemtorApp::m_faultStartTime, Written::General},
    {&CSkemtorApp::m_simTime, Written::General},
    {&CSkemtorApp::m_timeStep, Written::General},
    {&CSkemtorApp::m_tsTolerance, Written::General},
    {&CSkemtorApp::m_resultFileSwitch, Written::Integer},
};

template <class T> void append(std::string& out, T value, std::chars_format format, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    out.append(buffer, result.ptr);
}

} // namespace

std::optional<std::string> CSettings::LoadSettings(CSkemtorApp& app,
                                                   const std::filesystem::path& path) {
    // A first start has no settings file: the built-in values hold until the options
    // are first saved, which writes it. A file that is there but cannot be read (a
    // folder of that name included) is reported.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Only a missing file is silent. It also returns before the fault and optimal power flow
    // resets below, so those keep their current values.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // The stream alone is not relied on to refuse a folder, so the status is checked as well.
    if (!in || std::filesystem::is_directory(status)) return kOpenError;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    CNumericFieldReader reader(content);
    for (const Line& line : kLines) {
        bool stored = false;
        if (auto* real = std::get_if<double CSkemtorApp::*>(&line.member)) {
            // Single precision, as the settings have always been kept; a value that runs
            // into the end of the file is not taken.
            const std::optional<float> value = reader.ReadFloat();
            // Format ends every value with " \n", so a real with nothing after it counts as cut
            // off. For example, a file holding only "0.5" leaves the first member unchanged.
            // Integers get no such check.
            if (value && !reader.ReachedEnd()) {
                // The float is widened, so a saved 0.1 comes back as the float nearest 0.1, not
                // the double.
                app.*(*real) = static_cast<double>(*value);
                stored = true;
            }
        } else if (const std::optional<int> value = reader.ReadInt()) {
            app.*std::get<int CSkemtorApp::*>(line.member) = *value;
            stored = true;
        }
        // A failed read ends the load, but the values read before it stay applied.
        if (!stored) break;
    }
    // These choices are reset on every load of an existing file, even when the read stopped early.
    app.m_faultBus1 = 1;
    app.m_faultBus2 = 2;
    app.m_faultKind = 0;
    app.m_opfConstraints = 1;
    return std::nullopt;
}

std::string CSettings::Format(const CSkemtorApp& app) {
    std::string out;
    for (const Line& line : kLines) {
        if (auto* real = std::get_if<double CSkemtorApp::*>(&line.member)) {
            // For example, 0.1 is written as "0.10000" with Fixed5 and 0.00001 as "1e-05" with
            // General.
            if (line.format == Written::Fixed5)
                append(out, app.*(*real), std::chars_format::fixed, 5); // "%.5f"
            else
                append(out, app.*(*real), std::chars_format::general, 6); // "%g"
        } else {
            const int value = app.*std::get<int CSkemtorApp::*>(line.member);
            char buffer[16];
            out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        }
        // The space and line end after each value let LoadSettings take the last value without
        // treating it as cut off.
        out += " \n";
    }
    return out;
}

std::optional<std::string> CSettings::SaveSettings(const CSkemtorApp& app,
                                                   const std::filesystem::path& path) {
    // The writer's own message is dropped, so every failure, a write-protected file included,
    // comes back as kOpenError.
    if (CSafeFileWriter::Write(path, Format(app))) return kOpenError;
    return std::nullopt;
}
