#pragma once

#include "engine/core/PowerFlowLimits.h"

// Capacities of the optimal power flow, one place each. The linear programs are dense:
// their matrix holds kMaxLpRows x kMaxLpColumns doubles and their workspace (M + 1)(M + 3)
// doubles for M rows; the sensitivities factor the dense Newton Jacobian of the network.
namespace tarvex::engine {

inline constexpr int kMaxOpfBuses = 300;      // the network (the IEEE 300-bus case)
inline constexpr int kMaxOpfGenerators = 150; // the swing and every generator with a cost
inline constexpr int kMaxCostPoints = 10;     // cost points per generator
inline constexpr int kMaxLpRows = 600;
inline constexpr int kMaxLpColumns = 600;
inline constexpr int kLpWorkspace = (kMaxLpRows + 1) * (kMaxLpRows + 3);
inline constexpr int kMaxViolations = 100; // violated limits taken into one program
// Unknowns of the Newton Jacobian: angles of all buses but the swing, every voltage.
inline constexpr int kMaxJacobianOrder = 2 * kMaxOpfBuses - 1;
static_assert(kMaxOpfBuses <= kMaxBuses && kMaxOpfGenerators <= kMaxGenerators + 1);

} // namespace tarvex::engine
