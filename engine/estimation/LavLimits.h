#pragma once

#include "engine/estimation/EstimationLimits.h"

// Capacities of the least absolute value estimator, one place each: every network the
// editor lets through (kEstimatorMaxBuses) with a generous meter set.
namespace tarvex::engine {

inline constexpr int kLavMaxBuses = kEstimatorMaxBuses;      // bus cards
inline constexpr int kLavMaxMeasurements = 4 * kLavMaxBuses; // rows of the linear program
inline constexpr int kLavMaxBranchesAtBus = 20;              // adjacency list of one bus
inline constexpr int kLavMaxStates = 2 * kLavMaxBuses - 1;   // angles but the swing, magnitudes
inline constexpr int kLavMaxJacobianEntries = 20 * kLavMaxMeasurements; // entries of H
inline constexpr int kLavMaxSimplexIterations = 500; // simplex pivots in one Gauss-Newton step
inline constexpr double kLavZeroTolerance = 1.0E-10; // values and pivots below are zero
inline constexpr double kLavPivotThreshold = 0.1;    // basis factorization stability threshold
// A basic residual no larger than the greater of these is met exactly and the meter is
// not listed in rn.dat: measure.dat holds values to 5 decimals (a rounding of up to
// 5e-6 p.u.), the meters of a document often to 4, and the estimate spreads those
// roundings over the residuals of the meters it does not pass through (up to about
// 1e-4 p.u. on the IEEE cases). A residual within 1/20 of the meter's standard
// deviation is also within its own accuracy. Gross errors are many deviations.
inline constexpr double kLavResidualTolerance = 2.0E-4; // p.u.
inline constexpr double kLavResidualDeviations = 0.05;  // times the meter's sigma

} // namespace tarvex::engine
