#pragma once

#include "engine/core/PowerFlowNetwork.h"

// The branch table of the case as the case reader (READPF) leaves it, one row per branch
// card in file order. The admittance build reads it and writes its terms elsewhere
// (PowerFlowAdmittance): BR_R and BR_X stay the series resistance and reactance.
namespace tarvex::engine {

struct PowerFlowBranches {
    int NBR = 0;                                // branches
    Table<int, kMaxBranches> FROMB{}, TOB{};    // internal index of tap bus and Z bus
    Table<double, kMaxBranches> BR_R{}, BR_X{}; // series resistance and reactance, p.u.
    Table<double, kMaxBranches> BR_B{};         // half the total line charging, p.u.
    Table<int, kMaxBranches> RATE1{};           // MVA
    Table<double, kMaxBranches> TAP{};          // final turns ratio (0 or 1: a line)
    Table<double, kMaxBranches> PHS{};          // phase shift, rad
    Table<int, kMaxBranches> BRAREA{}, BRZONE{};
};

} // namespace tarvex::engine
