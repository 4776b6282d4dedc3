#pragma once

#include "engine/core/PowerFlowLimits.h"

// Capacities of the state estimators, one place each. The network itself is read by the
// power flow's case reader, whose tables are larger; a network beyond these is refused.
namespace tarvex::engine {

// Largest networks, in buses, of the state estimation analyses. The editor refuses a
// larger one with error 101 before it writes any file, so every network it lets through
// is analysed (the IEEE 300-bus case is the largest standard case they are meant for).
// Every estimator table follows from these constants, so raising them raises the
// estimators, their tables and the editor's check at once.
inline constexpr int kEstimatorMaxBuses = 300; // WLS and LAV
inline constexpr int kObservabilityMaxBuses = 300;
inline constexpr int kEstimatorMaxBranches = 3 * kEstimatorMaxBuses;
static_assert(kObservabilityMaxBuses <= kEstimatorMaxBuses, "one network table for both");
static_assert(kEstimatorMaxBuses <= kMaxBuses && kEstimatorMaxBranches <= kMaxBranches,
              "the case reader must hold the network");

inline constexpr int kMaxMeasurements = 10 * kEstimatorMaxBuses; // all six groups together
inline constexpr int kMaxBranchesAtBus = 50;                     // incident branches of one bus
inline constexpr int kMaxStates = 2 * kEstimatorMaxBuses - 1;
inline constexpr int kMaxGainEntries = 100 * kMaxStates; // gain matrix entries, fill-in included
// Jacobian entries: an injection row holds two entries for its bus and two per incident
// branch, so no measurement row can exceed this.
inline constexpr int kMaxRowEntries = 2 + 2 * kMaxBranchesAtBus;
inline constexpr int kMaxJacobianEntries = kMaxMeasurements * kMaxRowEntries;
// The measurement file is read whole into memory; anything longer is not a file the
// editor wrote (kMaxMeasurements records of well under 100 characters).
inline constexpr long kMaxMeasurementFileBytes = 1L << 20;
static_assert(kMaxMeasurements * 100L < kMaxMeasurementFileBytes);
// Gauss-Newton iterations a run may be asked for (MAXITW of parameter.dat), as the
// analysis options allow: an estimate that has not converged by then will not, and a
// larger limit with a tiny tolerance would keep the program busy for days.
inline constexpr int kMaxEstimatorIterations = 1000;

} // namespace tarvex::engine
