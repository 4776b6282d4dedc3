#pragma once

#include "engine/estimation/LavLimits.h"

#include <array>
#include <ostream>

// The basis of the least absolute value simplex held as a sparse LU factorization with
// column replacement. The simplex factors only the block of its basis that is not an
// identity: a square matrix of the order of the number of states (see CLavSimplex).
//
//   LA05AD  factorizes a square matrix given as coordinate entries. The pivots are
//           chosen by the Markowitz rule (fewest (r-1)(c-1) fill candidates) among the
//           entries that pass a threshold test: |a_ij| >= 0.1 max_k |a_kj| in the active
//           column, which keeps the growth of the factors bounded. The elimination runs
//           on a dense work copy of the active part; the factors keep only their
//           non-zeros: L as one column of multipliers per step, U as one row per step.
//   LA05BD  solves B x = b or B^T y = c with the factors and every update since.
//   LA05CD  replaces one column of B. The update is kept in product form: B_new =
//           B_old F with F the identity but for column k, which holds d = B_old^{-1} a.
//           Solves apply F^{-1} after the LU as whole columns, a loop without indices
//           that the compiler runs on vectors; once the update file is full the caller
//           refactorizes (LA05CD answers kRefactor and changes nothing).
//
// All vectors are 1-based (element 0 unused). Positions of B (its columns) index the
// solution of B x = b and the right-hand side of B^T y = c; rows index the others.
// Messages go to the console stream given to each call. Nothing is allocated after
// construction; the object is large, keep it in static storage.
namespace tarvex::engine {

class CBasisFactor {
public:
    static constexpr int kMaxOrder = kLavMaxStates;
    static constexpr int kMaxFactorEntries = kMaxOrder * kMaxOrder; // L and U together
    static constexpr int kMaxInputEntries = 20000;
    static constexpr int kMaxUpdates = 60; // columns replaced
    static constexpr int kMaxUpdateEntries = kMaxUpdates * kMaxOrder;

    // LA05AD and LA05CD results.
    static constexpr int kOk = 0;
    static constexpr int kRefactor = 1;     // LA05CD: update file full, refactorize
    static constexpr int kBadOrder = -1;    // N IS NOT POSITIVE (or above the capacity)
    static constexpr int kBadEntry = -2;    // an entry outside the matrix
    static constexpr int kDuplicate = -3;   // two entries at one position
    static constexpr int kEmptyLine = -4;   // a row or column without entries
    static constexpr int kFull = -5;        // factor storage exhausted
    static constexpr int kDependent = -6;   // the matrix is singular
    static constexpr int kNotFactored = -7; // a solve or update without valid factors
    static constexpr int kSingularReplacement = -8;

    // Starts a new matrix of order n (checked by LA05AD).
    void begin(int n);
    // Appends entry (i, j, value); exact zeros are kept out of the matrix.
    void add(int i, int j, double value);
    int LA05AD(std::ostream& console);
    // Solves in place: b[1..n]. transposed = false: B x = b (b by row in, by position
    // out); true: B^T y = c (by position in, by row out).
    int LA05BD(double* b, bool transposed, std::ostream& console);
    // LA05BD (B x = b) of two right-hand sides in one pass through the factors and the
    // updates; each gets what LA05BD would give it.
    int solveTwo(double* b, double* c, std::ostream& console);
    // Replaces the column at position k by the dense column a[1..n] (by row).
    int LA05CD(int k, const double* a, std::ostream& console);
    // LA05CD for a column whose solve d = B^{-1} a (LA05BD, by position) the caller has at
    // hand: the same update without solving again.
    int replaceSolved(int k, const double* d, std::ostream& console);

    int order() const { return m_n; }
    bool factored() const { return m_factored; }
    int updateCount() const { return m_updates; }
    // Counts the factorizations (LA05AD calls): a solve kept by a caller is one of the
    // current factors while this and updateCount() are what they were.
    int generation() const { return m_generation; }
    // Applies update u (1..updateCount()) alone to b, as LA05BD (B x = b) applies it after
    // the updates before it: a solve x kept from before update u becomes that of the
    // updated basis, to the last bit.
    void applyUpdate(int u, double* b) const;
    int factorEntryCount() const { return m_lCount + m_uCount; }

private:
    double& work(int i, int j) {
        return m_work[static_cast<std::size_t>(i - 1) * kMaxOrder + (j - 1)];
    }
    bool choosePivot(int& p, int& q);
    bool offerColumn(int j, int count, long& bestCost, double& bestValue, int& p, int& q);
    void listRow(int j, int i);
    void eliminate(int step, int p, int q);
    void solveFactors(double* b, bool transposed);
    void solveFactorsTwo(double* b, double* c);

    int m_n = 0;
    int m_generation = 0;
    bool m_factored = false;
    int m_inputCount = 0;
    std::array<int, kMaxInputEntries + 1> m_inRow{}, m_inCol{};
    std::array<double, kMaxInputEntries + 1> m_inVal{};

    // Elimination work: the active part of the matrix and its non-zero counts.
    std::array<double, static_cast<std::size_t>(kMaxOrder) * kMaxOrder> m_work{};
    std::array<int, kMaxOrder + 1> m_rowCount{}, m_colCount{};
    std::array<bool, kMaxOrder + 1> m_rowActive{}, m_colActive{};
    // The active rows and columns in index order, m_activeCount of each.
    std::array<int, kMaxOrder + 1> m_activeRows{}, m_activeCols{};
    int m_activeCount = 0;
    std::array<int, kMaxOrder + 1> m_listI{}, m_listJ{};
    // Per column the rows that ever held an entry of it (column j at (j - 1) kMaxOrder),
    // m_colLength[j] of them; -1: too many to list, every row is looked at.
    std::array<int, static_cast<std::size_t>(kMaxOrder) * kMaxOrder> m_colRows{};
    std::array<int, kMaxOrder + 1> m_colLength{};
    // Pivot search: the active columns of each count (heads by count, links by column).
    std::array<int, kMaxOrder + 1> m_countHead{}, m_countNext{};
    double m_tolerance = 0.0;

    // Factors: step s pivots on row m_pivRow[s], column m_pivCol[s].
    std::array<int, kMaxOrder + 1> m_pivRow{}, m_pivCol{};
    std::array<int, kMaxOrder + 2> m_lStart{}, m_uStart{};
    std::array<int, kMaxFactorEntries + 1> m_lIndex{}, m_uIndex{};
    std::array<double, kMaxFactorEntries + 1> m_lValue{}, m_uValue{};
    int m_lCount = 0, m_uCount = 0;

    // Product-form updates: update u replaced position m_etaPos[u] with pivot m_etaPivot[u];
    // its column is held whole (the solve of a column is seldom sparse), the pivot's
    // place a zero: entries eta(u)[1..n].
    const double* eta(int u) const {
        return m_etaValue.data() + static_cast<std::size_t>(u - 1) * m_n;
    }
    int m_updates = 0;
    std::array<int, kMaxUpdates + 1> m_etaPos{};
    std::array<double, kMaxUpdates + 1> m_etaPivot{};
    std::array<double, kMaxUpdateEntries + 1> m_etaValue{};
    std::array<double, kMaxOrder + 1> m_vec{}, m_vec2{}, m_dvec{};
};

} // namespace tarvex::engine
