#pragma once

#include "engine/core/PowerFlowLimits.h"

// Capacities of the observability analysis, one place each.
namespace tarvex::engine {

inline constexpr int kObsMaxBuses = kMaxBuses;       // as the case reader
inline constexpr int kObsMaxBranches = kMaxBranches; // as the case reader
inline constexpr int kObsMaxMeasurements = 500;      // meters of one group
inline constexpr int kObsMaxOrder = 600;             // rows and columns of the matrix
// Entries of the matrix with its fill-in. Its columns are the active and reactive flow
// of every branch and the reference voltage; rows without a column of their own get a
// unit pivot. So its factors never hold more than one entry per row and flow column plus
// one per replaced pivot: sized so, every network and meter set the readers take fits
// (a 29-bus mesh of 100 branches with a full meter set needs about 13,000).
inline constexpr int kObsMatrixEntries = kObsMaxOrder * (2 * kObsMaxBranches + 1) + kObsMaxOrder;
inline constexpr int kObsStorage = kObsMatrixEntries; // storage limit given to the factorization
inline constexpr double kObsTolerance = 1.0E-6;       // zero pivots and unobservable values

} // namespace tarvex::engine
