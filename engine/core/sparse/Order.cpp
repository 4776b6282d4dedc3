// Minimum-degree ordering with symbolic fill-in. The matrix is treated as structurally
// symmetric: only row chains are walked, and every fill position is created both ways.
#include "engine/core/sparse/Sparse.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tarvex::engine {

namespace {

// Neighbours of node i already given a step number.
int eliminatedNeighbours(const CSparseMatrix& M, int i) {
    int count = 0;
    for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) {
        const int c = M.JC[e];
        if (c != i && M.ROWPOS[c] != 0) ++count;
    }
    return count;
}

// Whether candidate i beats the best node so far (0 when none yet) under the tie rule.
// The scan runs by index, so "keeps the node found first" means a strict comparison.
bool better(const CSparseMatrix& M, int i, int best, TieRule tie) {
    if (best == 0) return true;
    const int d = M.DEG[i];
    const int bestDeg = M.DEG[best];
    if (d != bestDeg) return d < bestDeg;
    switch (tie) {
    case TieRule::LowestIndex:
        return false;
    case TieRule::HighestIndex:
        return true;
    case TieRule::FewestEliminated:
        return eliminatedNeighbours(M, i) < eliminatedNeighbours(M, best);
    case TieRule::LeastRecent:
        return M.MARK[i] < M.MARK[best];
    }
    return false;
}

// The unnumbered node of least degree, ties to the lowest (or highest) index, found
// without a scan of every node: a heap of (degree, index) keys, pushed again whenever a
// degree changes, whose stale keys are dropped when they come to the top. It picks the
// node the scan by index picks under these two tie rules. A key is one 64-bit number,
// the degree above the index (or its complement for the highest index first).
class DegreeHeap {
public:
    DegreeHeap(const CSparseMatrix& M, bool highest) : m_M(M), m_highest(highest) {
        m_heap.clear();
    }
    void push(int i) {
        const auto index = static_cast<std::uint32_t>(i);
        // The sign bit flipped keeps the order of signed degrees.
        const std::uint32_t degree = static_cast<std::uint32_t>(m_M.DEG[i]) ^ kSignBit;
        m_heap.push_back((static_cast<std::uint64_t>(degree) << 32) | (m_highest ? ~index : index));
        std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
    }
    int pop() {
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
            const std::uint64_t key = m_heap.back();
            m_heap.pop_back();
            const auto low = static_cast<std::uint32_t>(key);
            const int i = static_cast<int>(m_highest ? ~low : low);
            const int degree = static_cast<int>(static_cast<std::uint32_t>(key >> 32) ^ kSignBit);
            if (m_M.ROWPOS[i] == 0 && m_M.DEG[i] == degree) return i;
        }
        return 0;
    }

private:
    static constexpr std::uint32_t kSignBit = 0x80000000u;
    const CSparseMatrix& m_M;
    bool m_highest;
    // Kept between calls, so a run allocates only when a larger matrix comes.
    static thread_local std::vector<std::uint64_t> m_heap;
};

thread_local std::vector<std::uint64_t> DegreeHeap::m_heap;

// Whether every row has its diagonal entry.
bool diagonalComplete(const CSparseMatrix& M, int N) {
    for (int i = 1; i <= N; ++i) {
        bool found = false;
        for (int e = M.ROWHD[i]; e > 0 && !found; e = M.NXTR[e]) found = M.JC[e] == i;
        if (!found) return false;
    }
    return true;
}

// Whether every off-diagonal entry (i, j) has an entry (j, i): row i and column i hold
// the same set of nodes. SLOT, the factorization's work array, holds the stamps.
bool structurallySymmetric(CSparseMatrix& M, int N) {
    for (int i = 1; i <= N; ++i) M.SLOT[i] = 0;
    for (int i = 1; i <= N; ++i) {
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) M.SLOT[M.JC[e]] = i;
        for (int e = M.COLHD[i]; e > 0; e = M.NXTC[e])
            if (M.SLOT[M.IR[e]] != i) return false;
        for (int e = M.COLHD[i]; e > 0; e = M.NXTC[e]) M.SLOT[M.IR[e]] = -i;
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e])
            if (M.SLOT[M.JC[e]] != -i) return false;
    }
    return true;
}

} // namespace

int ORDER(CSparseMatrix& M, int N, int NSTORE, const SparseOptions& options, std::ostream& log) {
    M.sequenced = false;
    M.fillComplete = false;
    M.steps.forget();
    M.NFILL = 0;
    for (int i = 1; i <= N; ++i) {
        M.ROWPOS[i] = 0;
        M.COLPOS[i] = 0;
        M.MARK[i] = 0; // step at which the node last became a neighbour of a pivot
    }
    int step = 0;

    // Pre-pass: nodes of degree one eliminate without fill, in index order. A node that
    // drops to degree one is taken only if the pass has not gone by it yet.
    for (int i = 1; i <= N; ++i) {
        if (M.DEG[i] != 1) continue;
        M.ROWPOS[i] = ++step;
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) {
            const int c = M.JC[e];
            if (c == i || M.ROWPOS[c] != 0) continue;
            if (options.lowerDegrees) M.DEG[c] -= 1;
            M.MARK[c] = step;
            break;
        }
    }

    bool symmetric = structurallySymmetric(M, N);
    for (int i = 1; i <= N; ++i) M.SLOT[i] = 0;
    int stamp = 0;

    const bool byHeap = options.tie == TieRule::LowestIndex || options.tie == TieRule::HighestIndex;
    DegreeHeap heap(M, options.tie == TieRule::HighestIndex);
    if (byHeap)
        for (int i = 1; i <= N; ++i)
            if (M.ROWPOS[i] == 0) heap.push(i);

    while (step < N) {
        int pivot = 0;
        if (byHeap) {
            pivot = heap.pop();
        } else {
            for (int i = 1; i <= N; ++i) {
                if (M.ROWPOS[i] == 0 && better(M, i, pivot, options.tie)) pivot = i;
            }
        }
        M.ROWPOS[pivot] = ++step;

        // Its unnumbered neighbours, each once, in row-chain order (a node listed in this
        // step carries the step's mark).
        int count = 0;
        for (int e = M.ROWHD[pivot]; e > 0; e = M.NXTR[e]) {
            const int c = M.JC[e];
            if (c == pivot || M.ROWPOS[c] != 0 || M.MARK[c] == step) continue;
            M.LIST[++count] = c;
            if (options.lowerDegrees) M.DEG[c] -= 1;
            M.MARK[c] = step;
        }
        if (byHeap && options.lowerDegrees)
            for (int a = 1; a <= count; ++a) heap.push(M.LIST[a]);

        // Eliminating the pivot couples every pair of its neighbours. On a symmetric
        // pattern the row of u is stamped once instead of searched for every w, and (w, u)
        // exists exactly when (u, w) does; after a storage overflow (which leaves the
        // pattern unsymmetric) every position is searched again.
        for (int a = 1; a <= count; ++a) {
            const int u = M.LIST[a];
            if (symmetric) {
                ++stamp;
                for (int e = M.ROWHD[u]; e > 0; e = M.NXTR[e]) M.SLOT[M.JC[e]] = stamp;
            }
            for (int b = a + 1; b <= count; ++b) {
                const int w = M.LIST[b];
                if (symmetric) {
                    if (M.SLOT[w] == stamp) continue; // both positions exist
                    const int made = appendFill(M, u, w, NSTORE, log);
                    if (made > 0) {
                        M.DEG[u] += 1;
                        M.DEG[w] += 1;
                        M.NFILL += 1;
                        if (byHeap) {
                            heap.push(u);
                            heap.push(w);
                        }
                    } else if (options.stopOnOverflow) {
                        return -6;
                    }
                    const int mirror = appendFill(M, w, u, NSTORE, log);
                    if (made < 0 || mirror < 0) symmetric = false;
                    if (mirror < 0 && options.stopOnOverflow) return -6;
                    continue;
                }
                const int made = ADDFIL(M, u, w, NSTORE, log);
                if (made < 0 && options.stopOnOverflow) return -6;
                if (made > 0) {
                    M.DEG[u] += 1;
                    M.DEG[w] += 1;
                    M.NFILL += 1;
                    if (byHeap) {
                        heap.push(u);
                        heap.push(w);
                    }
                }
                if (ADDFIL(M, w, u, NSTORE, log) < 0 && options.stopOnOverflow) return -6;
            }
        }
    }

    for (int i = 1; i <= N; ++i) {
        M.COLPOS[i] = M.ROWPOS[i];
        M.PIVROW[M.ROWPOS[i]] = i;
        M.PIVCOL[M.ROWPOS[i]] = i;
    }
    M.sequenced = true;
    M.sequenceOrder = N;
    // On a symmetric pattern (kept so to the end) every pair of a pivot's neighbours now
    // has both its positions; with every diagonal present the factorization in this
    // sequence meets no position that does not exist.
    M.fillComplete = symmetric && diagonalComplete(M, N);
    return 0;
}

} // namespace tarvex::engine
