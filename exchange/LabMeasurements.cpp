/*
 * Holds the meters and estimator settings of one lab run in memory. Read keeps the raw bytes of
 * measure.dat and parameter.dat, then parses both, and must come before the other calls. DrawNoise
 * changes the values in `meters` once. Write puts a chosen subset back on disk with the noise
 * option off. Restore writes the saved bytes back, so the files end as they were found, whatever
 * Write left in them.
 */
#include "exchange/LabMeasurements.h"

#include "engine/core/EngineFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/LEcuyerGenerator.h"
#include "engine/estimation/MeasurementFile.h"
#include "exchange/FileCloser.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace files = tarvex::files;
namespace engine = tarvex::engine;

namespace {

// Takes the whole file as raw bytes; it returns false only when the file cannot be opened.
bool readBytes(const char* name, std::string& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Truncates and rewrites; a failed open or write goes unreported.
void writeBytes(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

bool CLabMeasurements::Read() {
    // Cleared first, so a Read that fails leaves no meters from an earlier read.
    meters.clear();
    // The raw bytes are saved before anything is parsed, so Restore can bring back exactly what
    // was on disk.
    if (!readBytes(files::kMeasurements, m_measureBytes) ||
        !readBytes(files::kEstimatorParameters, m_parameterBytes))
        return false;
    if (!engine::readEstimatorParameters(files::kEstimatorParameters, parameters)) return false;
    // The set is large: kept off the stack.
    auto set = std::make_unique<engine::MeasurementSet>();
    engine::EngineFile noLog;
    if (engine::readMeasurementFile(files::kMeasurements, *set, noLog) !=
        engine::MeasurementReadResult::Ok)
        return false;
    // The set's entries start at index 1: with count 3, items[1] to items[3] are copied and slot 0
    // is skipped.
    meters.assign(set->items.begin() + 1, set->items.begin() + 1 + set->count);
    return true;
}

void CLabMeasurements::DrawNoise() {
    if (parameters.INOISE != 1) return;
    engine::LEcuyerGenerator random;
    // Reset before any draw, so every call draws the same sequence whatever the generator did
    // before.
    random.reset();
    // The kind loop sets the order of the draws, which need not match file order. Only meters with
    // flag 0 get noise.
    for (const int kind :
         {engine::kActiveFlow, engine::kReactiveFlow, engine::kActiveInjection,
          engine::kReactiveInjection, engine::kVoltageMagnitude, engine::kCurrentMagnitude})
        for (Measurement& m : meters)
            if (m.kind == kind && m.flag == 0) m.value += m.sd * random.gaussian();
}

bool CLabMeasurements::Write(const std::vector<bool>& kept) const {
    {
        CFile file(std::fopen(files::kMeasurements, "wb"));
        if (!file) return false;
        // Every kind from 1 to 6 gets its count line, even a count of 0. `kept` needs an entry for
        // each meter.
        for (int kind = 1; kind <= 6; ++kind) {
            int count = 0;
            for (std::size_t k = 0; k < meters.size(); ++k)
                count += kept[k] && meters[k].kind == kind;
            std::fprintf(file.get(), "%4d\n", count);
            for (std::size_t k = 0; k < meters.size(); ++k) {
                const Measurement& m = meters[k];
                if (!kept[k] || m.kind != kind) continue;
                // Branch kinds carry both ends. The other kinds carry one bus.
                if (engine::isBranchKind(kind))
                    std::fprintf(file.get(), "%d %d %.17g %.17g %d\n", m.from, m.to, m.value, m.sd,
                                 m.flag);
                else
                    std::fprintf(file.get(), "%d %.17g %.17g %d\n", m.from, m.value, m.sd, m.flag);
            }
        }
        std::fputs("\n\n", file.get());
        // The inner scope closes the measurement file before the parameter file opens. A failure
        // here returns before parameter.dat is touched.
        if (!FinishFile(std::move(file))) return false;
    }
    CFile file(std::fopen(files::kEstimatorParameters, "wb"));
    if (!file) return false;
    // The leading 0 turns the noise option off, so later estimates add no second noise.
    std::fprintf(file.get(), "    0%10d  %.17g \n", parameters.MAXITW, parameters.TOLW);
    return FinishFile(std::move(file));
}

void CLabMeasurements::Restore() const {
    writeBytes(files::kMeasurements, m_measureBytes);
    writeBytes(files::kEstimatorParameters, m_parameterBytes);
}
