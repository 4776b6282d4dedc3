/*
 * Keeps copies of the transient plots from the in-step and out-of-step runs of a clearing time
 * search, next to a times file. KeepRun copies the plot after each run. Record writes the two
 * clearing times on one line and the settings on the next. Read accepts the pair only when the
 * plot is no newer than the times file, both copies exist and the times are ordered within the
 * longest simulation. CriticalTime returns the in-step time only for matching settings.
 */
#include "exchange/ClearingTimeCurves.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/stability/StabilityLimits.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

bool CClearingTimeCurves::KeepRun(const fs::path& directory, bool inStep) {
    std::error_code error;
    fs::copy_file(directory / tarvex::files::kTransientPlot,
                  directory / (inStep ? kStableFile : kUnstableFile),
                  fs::copy_options::overwrite_existing, error);
    return !error;
}

bool CClearingTimeCurves::Record(const fs::path& directory, double stableClearing,
                                 double unstableClearing, const std::string& settings) {
    std::ofstream out(directory / kTimesFile, std::ios::trunc);
    char line[64];
    std::snprintf(line, sizeof line, "%.6f %.6f\n", stableClearing, unstableClearing);
    out << line << settings << '\n';
    return static_cast<bool>(out.flush());
}

std::optional<CClearingTimeCurves::Pair> CClearingTimeCurves::Read(const fs::path& directory) {
    std::error_code error;
    const fs::path times = directory / kTimesFile;
    const auto timesWritten = fs::last_write_time(times, error);
    if (error) return std::nullopt;
    const auto plotWritten = fs::last_write_time(directory / tarvex::files::kTransientPlot, error);
    // A plot written after the times file belongs to a later run, so the stored pair no longer
    // describes it.
    if (error || plotWritten > timesWritten) return std::nullopt;
    Pair pair;
    pair.stableFile = directory / kStableFile;
    pair.unstableFile = directory / kUnstableFile;
    if (!fs::exists(pair.stableFile, error) || !fs::exists(pair.unstableFile, error))
        return std::nullopt;
    std::ifstream in(times);
    if (!(in >> pair.stableClearing >> pair.unstableClearing)) return std::nullopt;
    // A search clears in step before it clears out of step, both within the run.
    if (!(pair.stableClearing >= 0.0 && pair.stableClearing < pair.unstableClearing &&
          pair.unstableClearing <= tarvex::engine::stability::kLongestSimulation))
        return std::nullopt;
    return pair;
}

std::optional<double> CClearingTimeCurves::CriticalTime(const fs::path& directory,
                                                        const std::string& settings) {
    std::ifstream in(directory / kTimesFile);
    double stable = 0.0, unstable = 0.0;
    std::string rest, recorded;
    // The first getline takes the rest of the times line. The second must equal `settings`
    // exactly, so a search made with other settings gives no critical time.
    if (!(in >> stable >> unstable) || !std::getline(in, rest) || !std::getline(in, recorded) ||
        recorded != settings)
        return std::nullopt;
    return stable;
}
