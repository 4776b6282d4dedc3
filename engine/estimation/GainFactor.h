#pragma once

#include "engine/core/sparse/SparseMatrix.h"

#include <vector>

// The factors of the weighted least squares gain matrix as a fixed program. The pattern
// of the gain matrix does not change from one Gauss-Newton iteration to the next, and
// with the pivot sequence kept the sparse solver makes the same fill-in and the same
// updates every time; only the values differ. capture() reads, once, the structure the
// solver left after a successful factoring call (the pivots, the U rows and L columns in
// chain order and the entry every update lands on) together with the factors.
// refactor() then repeats the solver's numeric factorization on new values and solve()
// its forward and back substitution, operation for operation, so the results are the
// solver's to the last bit, without the chains, the fill-in search or the position
// tests.
//
// Entries are the solver's entry numbers: 1..inputCount are the loaded entries in load
// order, the rest fill-in (zero before factoring). Vectors are 1-based.
namespace tarvex::engine {

class CGainFactor {
public:
    // Forgets the captured structure.
    void clear() { m_n = 0; }
    // Captures the structure and the factors of M, factored by the sparse solver for
    // order n after loading inputCount entries. False (and nothing captured) when the
    // matrix holds two entries at one position or is not factored for n.
    bool capture(const CSparseMatrix& M, int n, int inputCount);
    bool captured() const { return m_n > 0; }
    int order() const { return m_n; }
    int inputCount() const { return m_inputs; }

    // Factors new values of the loaded entries (values[1..inputCount()], in load order)
    // in the captured sequence. False, with the factors incomplete, when a pivot fails the
    // solver's tolerance test (single precision |pivot| >= tol); the caller then lets the
    // solver itself report it.
    bool refactor(const double* values, double tol);
    // Solves with the factors in place: b[1..order()].
    void solve(double* b);

private:
    int m_n = 0;
    int m_inputs = 0;
    std::vector<double> m_a;                             // entry values, then factors
    std::vector<int> m_pivot, m_pivotRow, m_pivotColumn; // by step
    std::vector<int> m_uStart, m_uEntry, m_uColumn;      // U row of step k, chain order
    std::vector<int> m_lStart, m_lEntry, m_lRow;         // L column of step k, chain order
    std::vector<int> m_target;                           // update targets, U-major per step
    std::vector<double> m_copy;                          // back substitution copy of the right side
};

} // namespace tarvex::engine
