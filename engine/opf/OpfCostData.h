#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfLimits.h"

#include <array>

// The generators' cost data of opfinputgen.dat and what follows from them and the case:
// the generator-to-bus mapping, the cost segments and the reactive ranges. Generators are
// numbered 1..NOPG in the order of their records; powers are per unit on the case's base.
// Written by OPFREAD at the start of a run, only read after.
namespace tarvex::engine {

struct OpfCostData {
    int NOPG = 0, NSEG = 0, NXOPG = 0;
    Table<int, kMaxOpfGenerators> OGBUS{}; // external bus number
    Table<int, kMaxOpfGenerators> GBUS{};  // internal bus index
    Table<int, kMaxOpfGenerators> GROW{};  // row of the power flow's generator table (0: swing)
    Table<std::array<double, kMaxCostPoints + 1>, kMaxOpfGenerators> PSEG{}, CSEG{}; // p.u., $/hr
    Table<double, kMaxOpfGenerators> PMIN{};
    Table<double, kMaxOpfGenerators> QLO{}, QHI{}; // reactive limits of the program, p.u.
    int NSEGV = 0;
    Table<double, kMaxLpColumns> WIDTH{}, SLOPE{}; // by segment
    double SUMPMIN = 0.0;
};

} // namespace tarvex::engine
