#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfLimits.h"

#include <array>

// Work storage of the sensitivities (OPFSENS only): the dense Newton Jacobian, its LU
// factors and pivots, a solution column and the bus injections of the central
// differences. Nothing in it outlives one call.
namespace tarvex::engine {

struct OpfJacobianWork {
    int NJ = 0;
    Table<int, kMaxOpfBuses> THIDX{}, VIDX{}; // unknown of each bus's angle (-1: none) and voltage
    std::array<double, kMaxJacobianOrder * kMaxJacobianOrder> JAC{};
    std::array<int, kMaxJacobianOrder> JPIV{};
    std::array<double, kMaxJacobianOrder> JCOLV{};
    Table<double, kMaxOpfBuses> PINJ0{}, QINJ0{}, PINJ1{}, QINJ1{};
};

} // namespace tarvex::engine
