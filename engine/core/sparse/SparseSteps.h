#pragma once

#include <ostream>
#include <span>
#include <vector>

// The elimination of one sparse matrix laid out step by step in flat arrays, for a
// factorization whose fill-in positions all exist before it starts (the minimum-degree
// ordering of a structurally symmetric matrix with every diagonal present creates them
// all). It factors and substitutes with exactly the arithmetic of FACTORP and FBSUB,
// in the same order wherever the order can change a rounding:
//  - the updates of one position within a step come in chain order (duplicate entries
//    of the pivot row, then of the pivot column, as FACTORP meets them);
//  - each row of the back substitution is summed along its chain, in entry order;
// but walks flat lists of the entries that take part in each step instead of the whole
// row and column chains. The lists are built from the chains and the pivot sequence
// when the matrix is factored and serve its substitutions until it is reloaded.
namespace tarvex::engine {

class CSparseMatrix;
struct SparseOptions;

class CSparseSteps {
public:
    // Lays out the steps of M (chains linked, pivot sequence set) and factors it in place
    // like FACTORP without pivot search. Returns 0, -2 (storage) or -3 (small pivot, with
    // FACTORP's message). The caller guarantees that every fill-in position exists.
    int factor(CSparseMatrix& M, int N, int NSTORE, double TOL, const SparseOptions& options,
               std::ostream& log);
    // Forward and back substitution, as FBSUB with forward and back (not transposed).
    void solve(CSparseMatrix& M, std::span<double> B, bool forward, bool back) const;

    bool readyFor(int n) const { return m_ready && m_order == n; }
    // The lists stand for the matrix's positions in a sequence of order n.
    bool laidOutFor(int n) const { return m_laidOut && m_laidOutOrder == n; }
    // New values: the factors are gone, the lists stay for the same positions.
    void invalidate() { m_ready = false; }
    // New positions or a new pivot sequence: the lists are laid out again.
    void forget() {
        m_ready = false;
        m_laidOut = false;
    }
    // Takes the lists of a matrix with the same entries in the same order and the same
    // pivot sequence (B'' after B'), instead of laying them out from the chains again.
    void adopt(const CSparseSteps& other);

private:
    void layOut(const CSparseMatrix& M, int N);

    bool m_ready = false;
    bool m_laidOut = false;
    int m_laidOutOrder = 0;
    int m_order = 0;
    // Per step k (1-based): the pivot entry and its later copies in the pivot row.
    std::vector<int> m_pivot, m_copyStart, m_copies;
    // Per step k: the pivot row's entries right of the pivot, in row-chain order.
    std::vector<int> m_uStart, m_uEntry, m_uColumn;
    // Per step k: the pivot column's entries below the pivot, in column-chain order.
    std::vector<int> m_lStart, m_lEntry, m_lRow;
    // Per column: every entry with its row and that row's step, ordered by the step (row
    // chains in step order), and how far the factorization has passed in each.
    std::vector<int> m_colStart, m_colEntry, m_colRow, m_colStep, m_active;
};

} // namespace tarvex::engine
