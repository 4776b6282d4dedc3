#pragma once

#include "exchange/OptimalPowerFlowCommands.h"

#include <filesystem>
#include <optional>
#include <vector>

// The dispatch of an optimal power flow as its files tell it: each generator's output
// and incremental cost from the table at the end of opfoutput.dat, its operating cost on
// its piecewise-linear cost curve of opfinputgen.dat, and the passes of opfpass.out.
class CDispatchResults {
public:
    struct Generator {
        int bus = 0;
        double p = 0, q = 0;        // MW, MVAr
        double incrementalCost = 0; // $/MWh
        // $/hr at p on the curve, its first or last segment carried on beyond its ends;
        // nothing without a curve for the bus.
        std::optional<double> cost;
    };

    std::vector<Generator> generators;
    // $/hr; nothing when the report's table is incomplete.
    std::optional<double> totalCost;
    // Each linear program of the run (opfpass.out).
    std::vector<COptimalPowerFlowCommands::Pass> passes;

    static CDispatchResults Read(const std::filesystem::path& dir);
};
