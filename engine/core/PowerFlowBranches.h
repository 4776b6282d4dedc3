#pragma once

#include "engine/core/PowerFlowNetwork.h"

// The branch table of the case as the case reader (READPF) leaves it, one row per branch
// card in file order. The admittance build reads it and writes its terms elsewhere
// (PowerFlowAdmittance): BR_R and BR_X stay the series resistance and reactance.
namespace tarvex::engine {

struct PowerFlowBranches {
    int NBR = 0;                                             // branches
    Table<int, kMaxBranches> FROMB{kUnsized}, TOB{kUnsized}; // internal index of tap bus and Z bus
    Table<double, kMaxBranches> BR_R{kUnsized},
        BR_X{kUnsized};                         // series resistance and reactance, p.u.
    Table<double, kMaxBranches> BR_B{kUnsized}; // half the total line charging, p.u.
    Table<int, kMaxBranches> RATE1{kUnsized};   // MVA
    Table<double, kMaxBranches> TAP{kUnsized};  // final turns ratio (0 or 1: a line)
    Table<double, kMaxBranches> PHS{kUnsized};  // phase shift, rad
    Table<int, kMaxBranches> BRAREA{kUnsized}, BRZONE{kUnsized};
};

} // namespace tarvex::engine
