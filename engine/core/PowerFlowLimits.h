#pragma once

// Capacities of the power flow tables, one place each. Every table is sized once at the
// start of a run from the case file (its lines bound its bus and branch cards) up to these
// capacities, and nothing grows during the run; a case beyond them ends with status 3.
namespace tarvex::engine {

inline constexpr int kMaxBuses = 9999;     // bus cards (the card's bus number has 4 digits)
inline constexpr int kMaxBusNumber = 9999; // largest external bus number accepted (the readers
                                           // name it in their messages)
inline constexpr int kMaxBranches = 4 * kMaxBuses; // branch cards
inline constexpr int kMaxGenerators = kMaxBuses; // voltage-controlled buses with distinct Q limits
inline constexpr int kMaxShunts = kMaxBuses;     // bus cards with a shunt susceptance
inline constexpr int kMaxAreas = 10;             // load flow areas 1..10
// Entries of B' or B'' as assembled, before any fill-in: one diagonal per bus but the
// swing bus, two off-diagonals per branch. The assembled tables need no more; the
// solver's own storage takes the fill-in.
inline constexpr int kMaxAssembledEntries = (kMaxBuses - 1) + 2 * kMaxBranches;
inline constexpr int kStoragePerBus = 30; // factorization storage limit: 30 x buses
// Coordinate entries of B' and B'' each, input plus fill-in.
inline constexpr int kMaxMatrixEntries = kStoragePerBus * kMaxBuses;
// Iterations a run may be asked for (MAXIT of pfparam.dat), as the Analysis Options allow:
// every iteration writes report lines, and a case that has not converged by then will not.
inline constexpr int kMaxIterations = 1000;

} // namespace tarvex::engine
