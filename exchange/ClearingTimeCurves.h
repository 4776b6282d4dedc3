#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The swing curves a critical clearing time search leaves beside the ordinary ones, so
// the plot pane can overlay the last clearing that stays in step and the first that does
// not. In the work folder:
//   cctstable.dat   the transient plot file of the run cleared at the critical time;
//   cctunstable.dat the transient plot file of the run cleared one step later;
//   cctcurves.dat   the two clearing times (s), "in-step out-of-step", on the first line
//                   and the search's settings, as the caller words them, on the second.
// The pair belongs to the search only while the transient plot file is not newer than
// cctcurves.dat: an ordinary run afterwards brings back the single-run picture.
class CClearingTimeCurves {
public:
    static constexpr const char* kStableFile = "cctstable.dat";
    static constexpr const char* kUnstableFile = "cctunstable.dat";
    static constexpr const char* kTimesFile = "cctcurves.dat";

    struct Pair {
        double stableClearing = 0.0, unstableClearing = 0.0;
        std::filesystem::path stableFile, unstableFile;
    };

    // Keeps the transient plot file just written in `directory` as the in-step
    // (`inStep`) or out-of-step run's; false when it cannot be copied.
    static bool KeepRun(const std::filesystem::path& directory, bool inStep);
    // Records the two clearing times once both runs are kept.
    static bool Record(const std::filesystem::path& directory, double stableClearing,
                       double unstableClearing, const std::string& settings);
    // The critical clearing time of the last search in `directory` made on `settings`,
    // whatever ran since.
    static std::optional<double> CriticalTime(const std::filesystem::path& directory,
                                              const std::string& settings);
    // The pair when the last transient result in `directory` is the search's and its
    // clearing times are in order, within the longest simulation (0 <= in step < out of
    // step <= 10 s).
    static std::optional<Pair> Read(const std::filesystem::path& directory);
};
