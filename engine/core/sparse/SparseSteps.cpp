/*
 * Turns the row and column chains and the pivot sequence into flat per-step lists: each step's
 * pivot entry and its duplicates, the pivot row's U entries, the pivot column's L entries, and
 * per-column entry lists ordered by step. factor() lays these out when they are missing or built
 * for another order, then marks the factors ready; solve() is reached from FBSUB only once
 * readyFor and factoredFor both hold. adopt() lets a matrix with identical positions and sequence
 * reuse the lists.
 */
#include "engine/core/sparse/SparseSteps.h"

#include "engine/core/sparse/Sparse.h"

#include <cmath>

namespace tarvex::engine {

namespace {

// Room for n elements (kept from call to call, so a run allocates only when a larger
// matrix comes).
void fit(std::vector<int>& v, int n) {
    if (v.size() < static_cast<std::size_t>(n)) v.resize(static_cast<std::size_t>(n));
}

} // namespace

void CSparseSteps::layOut(const CSparseMatrix& M, int N) {
    // Node-sized lists get N+2 slots so that index N+1 can close the last step's range.
    const int entries = M.NZ + 1;
    for (auto* v : {&m_pivot, &m_copyStart, &m_uStart, &m_lStart, &m_colStart, &m_active})
        fit(*v, N + 2);
    for (auto* v :
         {&m_copies, &m_uEntry, &m_uColumn, &m_lEntry, &m_lRow, &m_colEntry, &m_colRow, &m_colStep})
        fit(*v, entries);

    int copies = 0, u = 0, l = 0;
    // m_colStart[c+1] first counts column c's entries and later becomes the prefix sum giving each
    // column's start.
    for (int c = 1; c <= N + 1; ++c) m_colStart[c] = 0;
    for (int k = 1; k <= N; ++k) {
        const int i = M.PIVROW[k];
        const int j = M.PIVCOL[k];
        m_copyStart[k] = copies;
        m_uStart[k] = u;
        int pivot = 0;
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) {
            const int c = M.JC[e];
            m_colStart[c + 1] += 1;
            // The first entry met in the pivot column is the pivot; later duplicates become copies
            // that factor() folds into it.
            if (c == j) {
                if (pivot == 0)
                    pivot = e;
                else
                    m_copies[copies++] = e;
            } else if (M.COLPOS[c] > k) {
                m_uEntry[u] = e;
                m_uColumn[u++] = c;
            }
        }
        m_pivot[k] = pivot;
        m_lStart[k] = l;
        for (int e = M.COLHD[j]; e > 0; e = M.NXTC[e]) {
            const int t = M.IR[e];
            // Only rows eliminated after step k form the L part; earlier rows and the pivot row
            // itself are skipped.
            if (M.ROWPOS[t] > k) {
                m_lEntry[l] = e;
                m_lRow[l++] = t;
            }
        }
    }
    m_laidOut = true;
    m_laidOutOrder = N;
    m_copyStart[N + 1] = copies;
    m_uStart[N + 1] = u;
    m_lStart[N + 1] = l;

    // Column lists by counting: rows visited in step order leave each column ordered by step.
    m_colStart[1] = 0;
    for (int c = 1; c <= N; ++c) m_colStart[c + 1] += m_colStart[c];
    for (int c = 1; c <= N; ++c) m_active[c] = m_colStart[c];
    // Second pass: m_active acts as each column's fill cursor here, and factor() reuses it later
    // as a scan position.
    for (int k = 1; k <= N; ++k) {
        const int i = M.PIVROW[k];
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) {
            const int at = m_active[M.JC[e]]++;
            m_colEntry[at] = e;
            m_colRow[at] = i;
            m_colStep[at] = k;
        }
    }
}

int CSparseSteps::factor(CSparseMatrix& M, int N, int NSTORE, double TOL,
                         const SparseOptions& options, std::ostream& log) {
    m_ready = false;
    M.factored = false;
    M.NZPIV = 0;
    // Changes to positions are expected to call forget() first, since a layout for the same N is
    // reused.
    if (!m_laidOut || m_laidOutOrder != N) layOut(M, N);
    double* A = M.A;
    int* slot = M.SLOT;
    // slot[] must be 0 for every row at the start of each update; the loop after each update
    // restores that.
    for (int i = 1; i <= N; ++i) slot[i] = 0;
    for (int c = 1; c <= N; ++c) m_active[c] = m_colStart[c];
    for (int k = 1; k <= N; ++k) {
        const int p = m_pivot[k];
        if (p == 0) {
            logDimensionTooSmall(options, log);
            return -2;
        }
        for (int c = m_copyStart[k]; c < m_copyStart[k + 1]; ++c) {
            A[p] += A[m_copies[c]];
            A[m_copies[c]] = 0.0;
        }
        // The tolerance test is made in single precision, as FACTORP makes it.
        const float magnitude = static_cast<float>(std::fabs(A[p]));
        // Written as a negated >= so that a NaN pivot fails as well.
        if (!(magnitude >= static_cast<float>(TOL))) {
            logSmallPivot(options, log);
            return -3;
        }
        // The U row is scaled by the reciprocal, e.g. pivot 4 and U entry 2 give 0.5; L entries
        // keep their values, so the forward pass divides by the pivot.
        const double r = 1.0 / A[p];
        M.PIVENT[k] = p;
        const int lFirst = m_lStart[k];
        const int lEnd = m_lStart[k + 1];
        for (int x = m_uStart[k]; x < m_uStart[k + 1]; ++x) {
            const int q = m_uEntry[x];
            const int l = m_uColumn[x];
            A[q] *= r;
            // The first entry of each row still to come in column l (rows of earlier steps
            // are passed once and for all).
            int a = m_active[l];
            const int end = m_colStart[l + 1];
            while (a < end && m_colStep[a] <= k) ++a;
            m_active[l] = a;
            for (int b = a; b < end; ++b) {
                // Only the first entry of each row in column l takes the update, matching chain
                // order when positions are duplicated.
                if (slot[m_colRow[b]] == 0) slot[m_colRow[b]] = m_colEntry[b];
            }
            const double aq = A[q];
            bool missing = false;
            for (int s = lFirst; s < lEnd; ++s) {
                const int f = slot[m_lRow[s]];
                if (f == 0) {
                    missing = true;
                    break;
                }
                // e.g. aq 0.5 and an L value of 3 subtract 1.5 from row t's entry in column l.
                A[f] -= aq * A[m_lEntry[s]];
            }
            for (int b = a; b < end; ++b) slot[m_colRow[b]] = 0;
            if (missing) { // cannot happen when the caller's guarantee holds
                logDimensionTooSmall(options, log);
                return -2;
            }
        }
    }
    // NZ already includes the ordering's fill-in, so this can fail even when all the arithmetic
    // succeeded.
    if (M.NZ > NSTORE) {
        logDimensionTooSmall(options, log);
        return -2;
    }
    M.factored = true;
    M.factoredOrder = N;
    m_ready = true;
    m_order = N;
    return 0;
}

void CSparseSteps::adopt(const CSparseSteps& other) {
    // Only the lists are copied; this matrix's factors stay not ready until factor() runs, and
    // m_order is left as it was.
    m_ready = false;
    m_laidOut = other.m_laidOut;
    m_laidOutOrder = other.m_laidOutOrder;
    m_pivot = other.m_pivot;
    m_copyStart = other.m_copyStart;
    m_copies = other.m_copies;
    m_uStart = other.m_uStart;
    m_uEntry = other.m_uEntry;
    m_uColumn = other.m_uColumn;
    m_lStart = other.m_lStart;
    m_lEntry = other.m_lEntry;
    m_lRow = other.m_lRow;
    m_colStart = other.m_colStart;
    m_colEntry = other.m_colEntry;
    m_colRow = other.m_colRow;
    m_colStep = other.m_colStep;
    m_active = other.m_active;
}

void CSparseSteps::solve(CSparseMatrix& M, std::span<double> B, bool forward, bool back) const {
    const int N = m_order;
    const double* A = M.A;
    if (forward) {
        for (int k = 1; k <= N; ++k) {
            const int i = M.PIVROW[k];
            B[i] /= A[M.PIVENT[k]];
            const double y = B[i];
            for (int s = m_lStart[k]; s < m_lStart[k + 1]; ++s) B[m_lRow[s]] -= A[m_lEntry[s]] * y;
        }
    }
    if (back) {
        // Reading y by pivot row from W while writing x by pivot column into B stops a write from
        // clobbering a row not yet used.
        for (int i = 1; i <= N; ++i) M.W[i] = B[i];
        for (int k = N; k >= 1; --k) {
            double y = M.W[M.PIVROW[k]];
            for (int x = m_uStart[k]; x < m_uStart[k + 1]; ++x)
                y -= A[m_uEntry[x]] * B[m_uColumn[x]];
            B[M.PIVCOL[k]] = y;
        }
    }
}

} // namespace tarvex::engine
