#pragma once

// Capacities of the power flow tables. The program is for teaching-sized networks; every
// table is sized once from these constants and nothing grows during a run.
namespace tarvex::engine {

inline constexpr int kMaxBuses = 40;            // bus cards; external bus numbers 1..40
inline constexpr int kMaxBusNumber = 40;        // largest external bus number accepted
inline constexpr int kMaxBranches = 100;        // branch cards
inline constexpr int kMaxGenerators = 40;       // voltage-controlled buses with distinct Q limits
inline constexpr int kMaxShunts = 40;           // bus cards with a shunt susceptance
inline constexpr int kMaxAreas = 10;            // load flow areas 1..10
inline constexpr int kMaxMatrixEntries = 12000; // coordinate entries of B' and B'' each
// Entries of B' or B'' as assembled, before any fill-in: one diagonal per bus but the
// swing bus, two off-diagonals per branch. The assembled tables need no more; the
// solver's own storage (kMaxMatrixEntries) takes the fill-in.
inline constexpr int kMaxAssembledEntries = (kMaxBuses - 1) + 2 * kMaxBranches;
inline constexpr int kStoragePerBus = 30; // factorization storage limit: 30 x buses
// Iterations a run may be asked for (MAXIT of pfparam.dat), as the Analysis Options allow:
// every iteration writes report lines, and a case that has not converged by then will not.
inline constexpr int kMaxIterations = 1000;

} // namespace tarvex::engine
