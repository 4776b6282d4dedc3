/*
 * Writes the equal-area picture as whitespace-separated numbers and reads it back only while no
 * transient run has written its plot file since.
 */
#include "exchange/EqualAreaFile.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/stability/StabilityLimits.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;
namespace st = tarvex::engine::stability;

bool CEqualAreaFile::Write(const fs::path& directory, const Contents& c) {
    std::ofstream out(directory / kFile, std::ios::trunc);
    char line[160];
    // %.17g prints enough digits for each double to read back as the same value.
    std::snprintf(line, sizeof line, "%d %d\n%.17g %.17g %.17g\n", c.machineBus, c.infiniteBus,
                  c.curves.H, c.curves.synchronousSpeed, c.curves.pm);
    out << line;
    for (const st::PowerCurve* p : {&c.curves.pre, &c.curves.fault, &c.curves.post}) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p->pc, p->pmax, p->gamma);
        out << line;
    }
    std::snprintf(line, sizeof line, "%.17g %.17g\n", c.clearingTime,
                  c.simulatedCriticalTime.value_or(0.0));
    out << line;
    // The result is the stream's state after the flush, so a file that could not be opened also
    // gives false.
    return static_cast<bool>(out.flush());
}

std::optional<CEqualAreaFile::Contents> CEqualAreaFile::Read(const fs::path& directory) {
    std::error_code error;
    const auto written = fs::last_write_time(directory / kFile, error);
    if (error) return std::nullopt;
    // A missing transient plot file also yields nothing, as does one newer than the picture.
    const auto plot = fs::last_write_time(directory / tarvex::files::kTransientPlot, error);
    if (error || plot > written) return std::nullopt;
    std::ifstream in(directory / kFile);
    Contents c;
    double simulated = 0.0;
    in >> c.machineBus >> c.infiniteBus >> c.curves.H >> c.curves.synchronousSpeed >> c.curves.pm;
    for (st::PowerCurve* p : {&c.curves.pre, &c.curves.fault, &c.curves.post})
        in >> p->pc >> p->pmax >> p->gamma;
    in >> c.clearingTime >> simulated;
    // A short or unparseable field anywhere fails the stream, so partial contents are never
    // returned.
    if (!in) return std::nullopt;
    // A clearing no run could make would be stepped for as long (10^5 steps a second).
    if (!(c.clearingTime >= 0.0 && c.clearingTime <= st::kLongestSimulation)) return std::nullopt;
    if (simulated > 0.0) c.simulatedCriticalTime = simulated;
    return c;
}
