#pragma once

#include "engine/stability/EqualAreaCurves.h"

#include <filesystem>
#include <optional>

// The equal-area picture of the last Equal-Area Picture command, kept in the work folder
// (eqarea.dat) for the plot pane: the machine's and the infinite bus's numbers, the
// inertia, synchronous speed and mechanical power, the three power curves (Pc, Pmax,
// gamma), the clearing time and the simulated critical clearing time (0 when no search
// was run), one item per line. The plot pane shows it instead of the swing curves while
// the transient plot file is not newer.
class CEqualAreaFile {
public:
    static constexpr const char* kFile = "eqarea.dat";

    struct Contents {
        int machineBus = 0, infiniteBus = 0;
        tarvex::engine::stability::EqualAreaCurves curves;
        double clearingTime = 0.0;
        std::optional<double> simulatedCriticalTime;
    };

    static bool Write(const std::filesystem::path& directory, const Contents& contents);
    // Nothing when the file is missing, older than the transient plot file, short, or
    // its clearing time lies outside the longest simulation (0 to 10 s).
    static std::optional<Contents> Read(const std::filesystem::path& directory);
};
