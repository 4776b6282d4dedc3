#pragma once

#include "engine/core/PowerFlowLimits.h"

// Capacities of the state estimators. The network itself is read by the power flow's
// case reader, so it is bounded by the power flow tables (kMaxBuses, kMaxBranches).
namespace tarvex::engine {

// Largest networks, in buses, of the state estimation analyses. The editor refuses a
// larger one with error 101 before it writes any file, so every network it lets through
// is analysed. The estimators read the network with the power flow's case reader, whose
// tables (kMaxBuses) bound them; every estimator table follows from these constants, so
// raising kMaxBuses raises the estimators, their tables and the editor's check at once.
// The observability analysis keeps the editor's smaller teaching limit.
inline constexpr int kEstimatorMaxBuses = kMaxBuses; // WLS and LAV
inline constexpr int kObservabilityMaxBuses = 29;
static_assert(kObservabilityMaxBuses <= kMaxBuses, "the case reader must hold the network");

inline constexpr int kMaxMeasurements = 1500; // all six groups together
inline constexpr int kMaxBranchesAtBus = 50;  // incident branches of one bus
inline constexpr int kMaxStates = 2 * kMaxBuses - 1;
inline constexpr int kMaxGainEntries = 20000; // gain matrix entries, fill-in included
// Jacobian entries: an injection row holds two entries for its bus and two per incident
// branch, so no measurement row can exceed this.
inline constexpr int kMaxRowEntries = 2 + 2 * kMaxBranchesAtBus;
inline constexpr int kMaxJacobianEntries = kMaxMeasurements * kMaxRowEntries;
// The measurement file is read whole into memory; anything longer is not a file the
// editor wrote (1500 records of well under 100 characters).
inline constexpr long kMaxMeasurementFileBytes = 1L << 20;
// Gauss-Newton iterations a run may be asked for (MAXITW of parameter.dat), as the
// analysis options allow: an estimate that has not converged by then will not, and a
// larger limit with a tiny tolerance would keep the program busy for days.
inline constexpr int kMaxEstimatorIterations = 1000;

} // namespace tarvex::engine
