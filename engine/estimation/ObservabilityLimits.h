#pragma once

#include "engine/core/PowerFlowLimits.h"

// Capacities of the observability analysis, one place each.
namespace tarvex::engine {

inline constexpr int kObsMaxBuses = kMaxBuses;       // as the case reader
inline constexpr int kObsMaxBranches = kMaxBranches; // as the case reader
inline constexpr int kObsMaxMeasurements = 500;      // meters of one group
inline constexpr int kObsMaxOrder = 600;             // rows and columns of the matrix
inline constexpr int kObsMatrixEntries = 12000;      // entry arrays (input plus fill-in)
inline constexpr int kObsStorage = 4000;             // storage limit given to the factorization
inline constexpr double kObsTolerance = 1.0E-6;      // zero pivots and unobservable values

} // namespace tarvex::engine
