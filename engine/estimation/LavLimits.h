#pragma once

// Capacities of the least absolute value estimator, one place each. The editor refuses
// 50 or more buses for the estimators; the tables here are sized for the classic
// teaching cases (up to 30 buses) with a generous meter set.
namespace tarvex::engine {

inline constexpr int kLavMaxBuses = 30;                    // bus cards
inline constexpr int kLavMaxMeasurements = 500;            // rows of the linear program
inline constexpr int kLavMaxBranchesAtBus = 20;            // adjacency list of one bus
inline constexpr int kLavMaxStates = 2 * kLavMaxBuses - 1; // angles but the swing, magnitudes
inline constexpr int kLavMaxJacobianEntries = 8000;        // entries of H
inline constexpr int kLavMaxSimplexIterations = 500; // simplex pivots in one Gauss-Newton step
inline constexpr double kLavZeroTolerance = 1.0E-10; // values and pivots below are zero
inline constexpr double kLavPivotThreshold = 0.1;    // basis factorization stability threshold
// A basic residual at most this large (p.u.) is met exactly: a degenerate basis holds
// such residuals, and rn.dat must not list an exact meter as bad.
inline constexpr double kLavResidualTolerance = 1.0E-6;

} // namespace tarvex::engine
