// Minimum-degree ordering with symbolic fill-in. The matrix is treated as structurally
// symmetric: only row chains are walked, and every fill position is created both ways.
#include "engine/core/sparse/Sparse.h"

#include <algorithm>
#include <bit>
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
// without a scan of every node: per degree, a bit set of the unnumbered nodes that have
// it, and the lowest degree that may have any. The node the scan by index picks under
// these two tie rules is the lowest (highest) bit of the lowest non-empty degree. push(i)
// files node i under its degree now (after any change); pop() takes the node. Degrees
// never fall below zero (a node's degree is at least the number of its unnumbered
// neighbours).
class DegreeBuckets {
public:
    DegreeBuckets(const CSparseMatrix& M, int N, bool highest)
        : m_M(M), m_highest(highest), m_words((N >> 6) + 1) {
        Store& s = store();
        s.level.assign(static_cast<std::size_t>(N) + 1, -1);
    }
    void push(int i) {
        Store& s = store();
        const int d = m_M.DEG[i] < 0 ? 0 : m_M.DEG[i];
        const int old = s.level[i];
        if (old == d) return;
        if (old >= 0) erase(s, i, old);
        insert(s, i, d);
    }
    int pop() {
        Store& s = store();
        while (m_min < m_levels && s.count[m_min] == 0) ++m_min;
        if (m_min >= m_levels) return 0;
        const int d = m_min;
        const std::uint64_t* row = s.bits.data() + static_cast<std::size_t>(d) * m_words;
        int i = 0;
        if (m_highest) {
            int w = s.last[d];
            while (row[w] == 0) --w;
            s.last[d] = w;
            i = w * 64 + 63 - std::countl_zero(row[w]);
        } else {
            int w = s.first[d];
            while (row[w] == 0) ++w;
            s.first[d] = w;
            i = w * 64 + std::countr_zero(row[w]);
        }
        erase(s, i, d);
        s.level[i] = -1;
        return i;
    }

private:
    struct Store {
        std::vector<std::uint64_t> bits; // degree d: words d * m_words ...
        std::vector<int> count, first, last, level;
    };
    // Kept between calls, so a run allocates only when a larger matrix comes.
    static Store& store() {
        static thread_local Store s;
        return s;
    }
    void insert(Store& s, int i, int d) {
        if (d >= m_levels) grow(s, d + 1);
        const int w = i >> 6;
        s.bits[static_cast<std::size_t>(d) * m_words + w] |= std::uint64_t{1} << (i & 63);
        s.count[d] += 1;
        s.level[i] = d;
        if (w < s.first[d]) s.first[d] = w;
        if (w > s.last[d]) s.last[d] = w;
        if (d < m_min) m_min = d;
    }
    void erase(Store& s, int i, int d) {
        s.bits[static_cast<std::size_t>(d) * m_words + (i >> 6)] &= ~(std::uint64_t{1} << (i & 63));
        s.count[d] -= 1;
    }
    void grow(Store& s, int levels) {
        const auto words = static_cast<std::size_t>(levels) * m_words;
        if (s.bits.size() < words) s.bits.resize(words);
        std::fill(s.bits.begin() + static_cast<std::ptrdiff_t>(m_levels) * m_words,
                  s.bits.begin() + static_cast<std::ptrdiff_t>(words), 0);
        for (auto* v : {&s.count, &s.first, &s.last})
            if (v->size() < static_cast<std::size_t>(levels)) v->resize(levels);
        for (int d = m_levels; d < levels; ++d) {
            s.count[d] = 0;
            s.first[d] = m_words;
            s.last[d] = -1;
        }
        m_levels = levels;
    }

    const CSparseMatrix& m_M;
    bool m_highest;
    int m_words;
    int m_levels = 0;
    int m_min = 0;
};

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

    const bool byDegree =
        options.tie == TieRule::LowestIndex || options.tie == TieRule::HighestIndex;
    DegreeBuckets degrees(M, N, options.tie == TieRule::HighestIndex);
    if (byDegree)
        for (int i = 1; i <= N; ++i)
            if (M.ROWPOS[i] == 0) degrees.push(i);

    while (step < N) {
        int pivot = 0;
        if (byDegree) {
            pivot = degrees.pop();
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
        if (byDegree && options.lowerDegrees)
            for (int a = 1; a <= count; ++a) degrees.push(M.LIST[a]);

        // Eliminating the pivot couples every pair of its neighbours. On a symmetric
        // pattern the row of u is stamped once instead of searched for every w, and (w, u)
        // exists exactly when (u, w) does; after a storage overflow (which leaves the
        // pattern unsymmetric) every position is searched again.
        for (int a = 1; a <= count; ++a) {
            const int u = M.LIST[a];
            // (The last neighbour has no pair left to test: its row is not stamped.)
            if (symmetric && a < count) {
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
                        if (byDegree) {
                            degrees.push(u);
                            degrees.push(w);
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
                    if (byDegree) {
                        degrees.push(u);
                        degrees.push(w);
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
