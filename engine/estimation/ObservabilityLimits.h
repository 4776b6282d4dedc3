#pragma once

#include "engine/estimation/EstimationLimits.h"

// Capacities of the observability analysis, one place each.
namespace tarvex::engine {

inline constexpr int kObsMaxBuses = kObservabilityMaxBuses;
inline constexpr int kObsMaxBranches = kEstimatorMaxBranches;
inline constexpr int kObsMaxMeasurements = 2 * kObsMaxBranches; // meters of one group
// Rows and columns of the matrix: a row per current meter, two per link of the spanning
// tree, one per injection and voltage meter; a column per active and reactive branch
// flow and the reference voltage.
inline constexpr int kObsMaxOrder = kObsMaxMeasurements + 2 * kObsMaxBranches + 3 * kObsMaxBuses;
// Entries of the matrix with its fill-in, for a matrix of order n over m branches. Its
// columns are the active and reactive flow of every branch and the reference voltage;
// rows without a column of their own get a unit pivot. So its factors never hold more
// than one entry per row and flow column plus one per replaced pivot: the storage is
// sized so at the start of every run, and every network and meter set the readers take
// fits (a 29-bus mesh of 100 branches with a full meter set needs about 13,000).
constexpr int observabilityStorage(int n, int m) {
    return n * (2 * m + 1) + n;
}
inline constexpr int kObsMatrixEntries = observabilityStorage(kObsMaxOrder, kObsMaxBranches);
inline constexpr double kObsTolerance = 1.0E-6; // zero pivots and unobservable values

} // namespace tarvex::engine
