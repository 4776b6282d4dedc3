#pragma once

#include "engine/core/sparse/SparseMatrix.h"

#include <vector>

// The factors of the weighted least squares gain matrix as a fixed program. The pattern
// of the gain matrix does not change from one Gauss-Newton iteration to the next, and the
// sparse solver (Sparse.h) then makes the same fill-in and the same updates every time;
// only the values differ. This class finds that structure once - the pivot sequence, the
// U rows and L columns in the solver's chain order and the entry every update lands on -
// and repeats the solver's numeric factorization and its forward and back substitution
// on new values, operation for operation: the results are the solver's to the last bit,
// without the chains, the fill-in search or the position tests.
//
// The structure comes either from the pattern alone (prepare: the solver's minimum-degree
// ordering for a first factoring, or the fill-in its factorization makes with a kept
// pivot sequence) or from a matrix the solver has just factored (capture). A structure
// prepared for a first factoring also serves the later ones (keepSequence). Entries are
// numbered as the solver numbers them: 1..inputCount the loaded entries in load order,
// then fill-in. Vectors are 1-based.
namespace tarvex::engine {

class CGainFactor {
public:
    // Forgets the structure.
    void clear() { m_n = 0; }
    // Entries are found by position in a table of order^2 entries up to this order
    // (kLargestMappedOrder unless set), along the columns above it.
    static constexpr int kLargestMappedOrder = 600;
    void setLargestMappedOrder(int order) { m_mappedOrder = order; }
    // The structure of a factoring call on the pattern rows[1..inputs], cols[1..inputs] of
    // order n with at most maxEntries entries and fill-in. With sequence == nullptr the
    // call orders (the solver's minimum degree, lowest index among equal degrees); the
    // sequence found is then pivotRow(), and solves sum as the solver's first factoring
    // does until keepSequence(). Otherwise it keeps the pivot sequence of that
    // matrix (sequence->pivotRow(k), pivotColumn(k)). False (nothing prepared) for a
    // pattern with two entries at one position, one that is not symmetric or lacks a
    // diagonal entry, or fill-in beyond maxEntries: the solver itself handles those.
    // A call without a sequence on the very pattern of the last such call whose structure
    // is still held (no other prepare or capture since) takes that structure again
    // instead of making it anew: it is a function of the pattern alone.
    bool prepare(const int* rows, const int* cols, int inputs, int n, int maxEntries,
                 const CSparseMatrix* sequence);
    // Takes the structure and the factors of M, factored by the solver for order n after
    // loading inputCount entries. False (nothing captured) when the matrix holds two
    // entries at one position or is not factored for n.
    bool capture(const CSparseMatrix& M, int n, int inputCount);
    bool captured() const { return m_n > 0; }
    int order() const { return m_n; }
    int inputCount() const { return m_inputs; }
    // Pivot sequence: step k pivots on row pivotRow(k), column pivotColumn(k).
    int pivotRow(int k) const { return m_pivotRow[k]; }
    int pivotColumn(int k) const { return m_pivotColumn[k]; }

    // Factors new values of the loaded entries (values[1..inputCount()], in load order).
    // False, with the structure forgotten, when a pivot fails the solver's tolerance test
    // (single precision |pivot| >= tol); the caller then lets the solver report it.
    bool refactor(const double* values, double tol);
    // Solves with the factors in place: b[1..order()].
    void solve(double* b);
    // After a first factoring prepared without a sequence: the later factorings keep its
    // sequence, and solve() sums as their factors do.
    void keepSequence() { m_firstOrder = false; }
    // Whether solve() sums as the first factoring does (prepared without a sequence).
    bool firstFactoring() const { return m_firstOrder; }

    // The entries of the inverse Z of the factored matrix on the pattern of its factors
    // (the sparse inverse subset, by the Takahashi equations): z[i][j] for every position
    // (i, j) of the factors, diagonal included; other positions are left as they are.
    // With G = U^T D U (U unit upper triangular in step order), Z = D^-1 U^-T + (I - U) Z
    // gives, from the last step back, Z(k, j) = -sum_l U(k, l) Z(l, j) for every j of U
    // row k and Z(k, k) = 1/D(k) - sum_l U(k, l) Z(l, k), reading only entries already
    // found (the pattern of the factors is closed under elimination). The inverse of a
    // symmetric matrix is symmetric; z is written both ways. False (z untouched) when the
    // factors are not symmetric in structure (a pivot off the diagonal, or an L column
    // unlike its U row).
    template <class Square> bool inverseOnPattern(Square& z);

private:
    bool symmetricStructure();
    // The solver's chains: entries with their row and column, every row's and column's
    // entries in the order they were appended.
    struct Chains {
        std::vector<int> row, col;
        std::vector<std::vector<int>> rowChain, colChain;
        void start(const int* rows, const int* cols, int inputs, int n);
        int append(int i, int j);
    };
    bool minimumDegree(int n, int maxEntries);
    bool keptSequenceFill(int n, int maxEntries);
    bool compile(int n, int inputs);
    void startProgram(int n);
    void finishProgram(int n, int inputs);
    bool usePositionMap(int n);
    // The factors in step order for the substitutions (pack: all, from the entries).
    void pack();
    void packFirst();
    void clearPositionMap(int n);

    bool samePattern(const int* rows, const int* cols, int inputs, int n, int maxEntries) const;
    void keepPattern(const int* rows, const int* cols, int inputs, int n, int maxEntries);

    // The pattern the structure held was prepared for without a sequence (empty: none).
    std::vector<int> m_heldRows, m_heldCols;
    int m_heldOrder = 0, m_heldMaxEntries = 0, m_heldMappedOrder = 0;

    Chains m_chains;
    std::vector<int> m_rowStep, m_colStep, m_work, m_stamp;
    std::vector<int> m_at; // entry by position (row (n + 1) + column), 0 between uses
    int m_mappedOrder = kLargestMappedOrder;

    int m_n = 0;
    int m_inputs = 0;
    std::vector<double> m_a;                             // entry values, then factors
    std::vector<int> m_pivot, m_pivotRow, m_pivotColumn; // by step
    std::vector<int> m_uStart, m_uEntry, m_uColumn;      // U row of step k, chain order
    std::vector<int> m_lStart, m_lEntry, m_lRow;         // L column of step k, chain order
    std::vector<int> m_target;                           // update targets, U-major per step
    std::vector<double> m_copy; // back substitution copy of the right-hand side
    std::vector<double> m_pivotValue, m_lValue, m_uValue, m_firstValue; // packed factors
    // The U rows in the order of the ordering's chains, for the first factoring's solves.
    bool m_firstOrder = false;
    std::vector<int> m_firstStart, m_firstEntry, m_firstColumn;
};

template <class Square> bool CGainFactor::inverseOnPattern(Square& z) {
    if (m_n == 0 || !symmetricStructure()) return false;
    const double* upper = m_uValue.data();
    const int* column = m_uColumn.data();
    for (int k = m_n; k >= 1; --k) {
        const int i = m_pivotRow[k];
        const int u0 = m_uStart[k], u1 = m_uStart[k + 1];
        for (int a = u0; a < u1; ++a) {
            const int j = column[a];
            double s = 0.0;
            for (int b = u0; b < u1; ++b) s -= upper[b] * z[column[b]][j];
            z[i][j] = s;
            z[j][i] = s;
        }
        double d = 1.0 / m_pivotValue[k];
        for (int a = u0; a < u1; ++a) d -= upper[a] * z[column[a]][i];
        z[i][i] = d;
    }
    return true;
}

} // namespace tarvex::engine
