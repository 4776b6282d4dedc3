/*
 * Factors a square sparse matrix, given as 1-based coordinate entries (rows[e], cols[e]), into
 * pivots, unscaled L columns and unit U rows. The work is split into a structure with a compiled
 * program and a numeric replay. prepare builds the structure by appending fill-in, either for a
 * minimum-degree ordering of a symmetric pattern or for a CSparseMatrix's pivot sequence, and
 * records per step the U entries, the L entries and the entry each product updates. capture
 * instead takes a factored CSparseMatrix as it stands. refactor replays the program on new values,
 * then solve does forward and back substitution; after capture, solve may follow directly.
 */
#include "engine/estimation/GainFactor.h"

#include <cmath>

namespace tarvex::engine {

// Entry 0 is a placeholder so entries are numbered from 1. Input e is appended as entry e, which
// refactor relies on when it copies values[e] into a[e].
void CGainFactor::Chains::start(const int* rows, const int* cols, int inputs, int n) {
    row.assign(1, 0);
    col.assign(1, 0);
    rowChain.resize(n + 1);
    colChain.resize(n + 1);
    for (int i = 0; i <= n; ++i) {
        rowChain[i].clear();
        colChain[i].clear();
    }
    for (int e = 1; e <= inputs; ++e) append(rows[e], cols[e]);
}

int CGainFactor::Chains::append(int i, int j) {
    // The new entry's number is the vector size before the push, and it goes to the end of its row
    // and column chains, so chains keep append order.
    const int e = static_cast<int>(row.size());
    row.push_back(i);
    col.push_back(j);
    rowChain[i].push_back(e);
    colChain[j].push_back(e);
    return e;
}

// The solver's ordering (ORDER with the lowest index winning ties and degrees lowered):
// degree-one nodes first in index order, then least degree, every pair of a pivot's
// unnumbered neighbours joined by fill-in both ways, (u, w) then (w, u). The pattern is
// symmetric, so (w, u) is new exactly when (u, w) is.
bool CGainFactor::minimumDegree(int n, int maxEntries) {
    Chains& c = m_chains;
    std::vector<int>& degree = m_work;
    // degree[i] counts row i's off-diagonal entries. For the symmetric pattern prepare admits,
    // that is the number of neighbours of node i.
    degree.assign(n + 1, 0);
    for (int e = 1; e < static_cast<int>(c.row.size()); ++e)
        if (c.row[e] != c.col[e]) ++degree[c.row[e]];
    m_rowStep.assign(n + 1, 0);
    int step = 0;
    // One pass by index numbers every node that has degree one when it is reached and lowers the
    // degree of its first unnumbered neighbour. A neighbour later in index whose degree falls to
    // one is taken in the same pass; an earlier one is not.
    for (int i = 1; i <= n; ++i) {
        if (degree[i] != 1) continue;
        m_rowStep[i] = ++step;
        for (int e : c.rowChain[i]) {
            const int k = c.col[e];
            if (k == i || m_rowStep[k] != 0) continue;
            degree[k] -= 1;
            break;
        }
    }
    std::vector<int> list;
    const bool dense = usePositionMap(n);
    m_stamp.assign(n + 1, 0); // stamp[k] == u + 1: (u, k) exists (while u is looked at)
    std::vector<int> listed(n + 1, 0);
    while (step < n) {
        int pivot = 0;
        // Takes the unnumbered node of least degree, the lowest index on ties since the comparison
        // is strict: degrees 2, 1, 1 at nodes 4, 6, 9 pick node 6.
        for (int i = 1; i <= n; ++i)
            if (m_rowStep[i] == 0 && (pivot == 0 || degree[i] < degree[pivot])) pivot = i;
        m_rowStep[pivot] = ++step;
        list.clear();
        for (int e : c.rowChain[pivot]) {
            const int k = c.col[e];
            // listed[k] == step keeps a neighbour from being listed twice in one step; each listed
            // neighbour loses the pivot from its degree.
            if (k == pivot || m_rowStep[k] != 0 || listed[k] == step) continue;
            listed[k] = step;
            list.push_back(k);
            degree[k] -= 1;
        }
        const int count = static_cast<int>(list.size());
        if (dense) {
            for (int a = 0; a < count; ++a) {
                const int u = list[a];
                for (int b = a + 1; b < count; ++b) {
                    const int w = list[b];
                    // The position map tells whether (u, w) exists; the pattern stays symmetric,
                    // so checking one way suffices.
                    if (m_at[static_cast<std::size_t>(u) * (n + 1) + w] != 0) continue;
                    // row.size() counts the placeholder, so this refuses when the two new entries
                    // would make more than maxEntries: with maxEntries 10 and 9 entries (size 10),
                    // 11 > 10 fails. The map is cleared first because it must be all zero between
                    // uses.
                    if (static_cast<int>(c.row.size()) + 1 > maxEntries) {
                        clearPositionMap(n);
                        return false;
                    }
                    m_at[static_cast<std::size_t>(u) * (n + 1) + w] = c.append(u, w);
                    m_at[static_cast<std::size_t>(w) * (n + 1) + u] = c.append(w, u);
                    degree[u] += 1;
                    degree[w] += 1;
                }
            }
            continue;
        }
        for (int a = 0; a < count; ++a) {
            const int u = list[a];
            // The stamp u + 1 + n * step differs for every (u, step) pair with u in 1..n, so
            // stamps left by earlier steps or other neighbours never match and the array needs no
            // clearing.
            for (int e : c.rowChain[u]) m_stamp[c.col[e]] = u + 1 + n * step;
            for (int b = a + 1; b < count; ++b) {
                const int w = list[b];
                if (m_stamp[w] == u + 1 + n * step) continue;
                if (static_cast<int>(c.row.size()) + 1 > maxEntries) return false;
                c.append(u, w);
                c.append(w, u);
                m_stamp[w] = u + 1 + n * step;
                degree[u] += 1;
                degree[w] += 1;
            }
        }
    }
    if (dense) clearPositionMap(n);
    // Pivots stay on the diagonal, so the column order equals the row order; m_pivotRow inverts
    // m_rowStep into step -> node.
    m_colStep = m_rowStep;
    m_pivotRow.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) m_pivotRow[m_rowStep[i]] = i;
    m_pivotColumn = m_pivotRow;
    return true;
}

// The fill-in the solver's factorization appends with a kept sequence: at step k, for
// every U entry (i, l) in row chain order and every L entry (t, j) in column chain order,
// (t, l) unless row t already has it. The program comes out alongside: at step k row i's
// chain and column j's chain are final (later fill-in lands in later rows and columns).
bool CGainFactor::keptSequenceFill(int n, int maxEntries) {
    // refactor reads the program laid down here in order: per step, the L entries of column j in
    // rows not yet eliminated, the U entries of row i in columns not yet eliminated, and, for each
    // U entry, one target per L entry in L order.
    Chains& c = m_chains;
    startProgram(n);
    const bool dense = usePositionMap(n);
    std::vector<int>& slot = m_work;
    slot.assign(n + 1, 0);
    bool fits = true;
    for (int k = 1; k <= n && fits; ++k) {
        const int i = m_pivotRow[k];
        const int j = m_pivotColumn[k];
        m_uStart[k] = static_cast<int>(m_uEntry.size());
        m_lStart[k] = static_cast<int>(m_lEntry.size());
        for (int s : c.colChain[j]) {
            if (m_rowStep[c.row[s]] <= k) continue;
            m_lEntry.push_back(s);
            m_lRow.push_back(c.row[s]);
        }
        const int l0 = m_lStart[k], l1 = static_cast<int>(m_lEntry.size());
        // Row i's chain does not grow during its own step (every new entry is in a row
        // not yet eliminated), so indices stay valid.
        const std::vector<int>& upper = c.rowChain[i];
        for (std::size_t u = 0; u < upper.size() && fits; ++u) {
            const int q = upper[u];
            const int l = c.col[q];
            // The pivot is the first entry of row i in column j; it is found even though that
            // column is eliminated at this step and so skipped below.
            if (l == j && m_pivot[k] == 0) m_pivot[k] = q;
            if (m_colStep[l] <= k) continue;
            m_uEntry.push_back(q);
            m_uColumn.push_back(l);
            if (dense) {
                for (int s = l0; s < l1; ++s) {
                    int& at = m_at[static_cast<std::size_t>(m_lRow[s]) * (n + 1) + l];
                    if (at == 0) {
                        // row.size() equals the entry count plus one, so a new entry is refused
                        // once it would exceed maxEntries; fits then stops the remaining loops.
                        if (static_cast<int>(c.row.size()) > maxEntries) {
                            fits = false;
                            break;
                        }
                        at = c.append(m_lRow[s], l);
                    }
                    m_target.push_back(at);
                }
                continue;
            }
            // slot maps each row to the first entry of column l, the entry the position map would
            // give. New fill is written into slot as well, and the reset below clears it too,
            // since append put it in column l's chain.
            for (int e : c.colChain[l])
                if (slot[c.row[e]] == 0) slot[c.row[e]] = e;
            for (int s = l0; s < l1; ++s) {
                const int t = m_lRow[s];
                if (slot[t] == 0) {
                    if (static_cast<int>(c.row.size()) > maxEntries) {
                        fits = false;
                        break;
                    }
                    slot[t] = c.append(t, l);
                }
                m_target.push_back(slot[t]);
            }
            for (int e : c.colChain[l]) slot[c.row[e]] = 0;
        }
        // A step with no entry at its pivot position makes the whole structure fail.
        if (m_pivot[k] == 0) fits = false;
    }
    if (dense) clearPositionMap(n);
    return fits;
}

void CGainFactor::startProgram(int n) {
    m_pivot.assign(n + 1, 0);
    // The start arrays have n + 2 slots so that start[k + 1] bounds step k's range for every k up
    // to n; finishProgram writes the n + 1 sentinels.
    m_uStart.assign(n + 2, 0);
    m_lStart.assign(n + 2, 0);
    m_uEntry.clear();
    m_uColumn.clear();
    m_lEntry.clear();
    m_lRow.clear();
    m_target.clear();
}

void CGainFactor::finishProgram(int n, int inputs) {
    // Sizes the value arrays to the program just built and records n and the input count, which
    // refactor and solve use as their bounds.
    m_uStart[n + 1] = static_cast<int>(m_uEntry.size());
    m_lStart[n + 1] = static_cast<int>(m_lEntry.size());
    m_copy.assign(n + 1, 0.0);
    m_pivotValue.assign(n + 1, 0.0);
    m_lValue.assign(m_lEntry.size(), 0.0);
    m_uValue.assign(m_uEntry.size(), 0.0);
    m_inputs = inputs;
    m_n = n;
}

// A table of the entry at every position, for orders small enough to hold it (kept all
// zero between uses); larger ones look entries up along their columns, the same entries.
bool CGainFactor::usePositionMap(int n) {
    // The map is indexed row * (n + 1) + column and keeps the lowest-numbered entry at each
    // position. clearPositionMap must get the same n; every entry appended while the map is in use
    // is written into it, so clearing the chains' positions restores all zeros.
    if (n > m_mappedOrder) return false;
    const std::size_t size = static_cast<std::size_t>(n + 1) * (n + 1);
    if (m_at.size() < size) m_at.assign(size, 0);
    const Chains& c = m_chains;
    for (std::size_t e = 1; e < c.row.size(); ++e) {
        int& at = m_at[static_cast<std::size_t>(c.row[e]) * (n + 1) + c.col[e]];
        if (at == 0) at = static_cast<int>(e);
    }
    return true;
}

void CGainFactor::clearPositionMap(int n) {
    const Chains& c = m_chains;
    for (std::size_t e = 1; e < c.row.size(); ++e)
        m_at[static_cast<std::size_t>(c.row[e]) * (n + 1) + c.col[e]] = 0;
}

bool CGainFactor::samePattern(const int* rows, const int* cols, int inputs, int n,
                              int maxEntries) const {
    // A held pattern matches only with the same order, entry limit, map threshold and entry count,
    // and then only if every input entry has the same row and column in the same place.
    if (m_heldRows.empty() || n != m_heldOrder || maxEntries != m_heldMaxEntries ||
        m_mappedOrder != m_heldMappedOrder || inputs + 1 != static_cast<int>(m_heldRows.size()))
        return false;
    for (int e = 1; e <= inputs; ++e)
        if (rows[e] != m_heldRows[e] || cols[e] != m_heldCols[e]) return false;
    return true;
}

void CGainFactor::keepPattern(const int* rows, const int* cols, int inputs, int n, int maxEntries) {
    // Slot 0 is copied too, so m_heldRows.size() is inputs + 1, as samePattern expects.
    m_heldRows.assign(rows, rows + inputs + 1);
    m_heldCols.assign(cols, cols + inputs + 1);
    m_heldOrder = n;
    m_heldMaxEntries = maxEntries;
    m_heldMappedOrder = m_mappedOrder;
}

bool CGainFactor::prepare(const int* rows, const int* cols, int inputs, int n, int maxEntries,
                          const CSparseMatrix* sequence) {
    // m_n is zeroed first, so any failure below leaves a factor of order zero.
    m_n = 0;
    if (n < 1 || inputs < 1) return false;
    // Only a successful prepare without a sequence keeps a pattern, and capture and every rebuild
    // clear it, so the structure found here is the one built for this pattern; refactor must still
    // run for the new values.
    if (sequence == nullptr && samePattern(rows, cols, inputs, n, maxEntries)) {
        // The structure of the first factoring, as made for this pattern before.
        m_firstOrder = true;
        m_inputs = inputs;
        m_n = n;
        return true;
    }
    m_heldRows.clear();
    m_chains.start(rows, cols, inputs, n);
    // One entry per position, a symmetric pattern and every diagonal.
    std::vector<int>& seen = m_work;
    // Checks that no position appears twice in a row, that every row has its diagonal, and that
    // the pattern is symmetric: row i and column i have equally many entries, and every row of
    // column i's entries is a column of row i. An entry (2, 5) without (5, 2) is refused.
    seen.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        bool diagonal = false;
        for (int e : m_chains.rowChain[i]) {
            const int j = m_chains.col[e];
            if (seen[j] == i) return false;
            seen[j] = i;
            diagonal = diagonal || j == i;
        }
        if (!diagonal || m_chains.rowChain[i].size() != m_chains.colChain[i].size()) return false;
        for (int e : m_chains.colChain[i])
            if (seen[m_chains.row[e]] != i) return false;
    }
    m_firstOrder = false;
    if (sequence == nullptr) {
        if (!minimumDegree(n, maxEntries)) return false;
        // The ordering's fill-in sits in other places of the rows' chains than the fill-in
        // of a factoring with the kept sequence; only the back substitution sees that (its
        // sums run along the U rows). Keep the U rows in the ordering's order, then make
        // the structure of the kept sequence, which serves both.
        m_firstStart.assign(n + 2, 0);
        m_firstColumn.clear();
        for (int k = 1; k <= n; ++k) {
            m_firstStart[k] = static_cast<int>(m_firstColumn.size());
            for (int e : m_chains.rowChain[m_pivotRow[k]])
                if (m_colStep[m_chains.col[e]] > k) m_firstColumn.push_back(m_chains.col[e]);
        }
        m_firstStart[n + 1] = static_cast<int>(m_firstColumn.size());
        m_chains.start(rows, cols, inputs, n);
        if (!keptSequenceFill(n, maxEntries)) return false;
        finishProgram(n, inputs);
        // The entries of the ordering's U rows in the structure made.
        std::vector<int>& slot = m_work;
        slot.assign(n + 1, 0);
        m_firstEntry.resize(m_firstColumn.size());
        // Each recorded column is looked up among step k's U entries in the kept structure. A step
        // with a different count, or a column with no entry, makes prepare fail with m_n reset to
        // 0.
        for (int k = 1; k <= n; ++k) {
            for (int u = m_uStart[k]; u < m_uStart[k + 1]; ++u) slot[m_uColumn[u]] = m_uEntry[u];
            for (int f = m_firstStart[k]; f < m_firstStart[k + 1]; ++f)
                m_firstEntry[f] = slot[m_firstColumn[f]];
            for (int u = m_uStart[k]; u < m_uStart[k + 1]; ++u) slot[m_uColumn[u]] = 0;
            if (m_uStart[k + 1] - m_uStart[k] != m_firstStart[k + 1] - m_firstStart[k]) {
                m_n = 0;
                return false;
            }
        }
        for (int entry : m_firstEntry) {
            if (entry == 0) {
                m_n = 0;
                return false;
            }
        }
        m_firstOrder = true;
        keepPattern(rows, cols, inputs, n, maxEntries);
    } else {
        m_pivotRow.assign(n + 1, 0);
        m_pivotColumn.assign(n + 1, 0);
        m_rowStep.assign(n + 1, 0);
        m_colStep.assign(n + 1, 0);
        for (int k = 1; k <= n; ++k) {
            m_pivotRow[k] = sequence->pivotRow(k);
            m_pivotColumn[k] = sequence->pivotColumn(k);
            m_rowStep[m_pivotRow[k]] = k;
            m_colStep[m_pivotColumn[k]] = k;
        }
        if (!keptSequenceFill(n, maxEntries)) return false;
        finishProgram(n, inputs);
    }
    // One value slot per entry, placeholder and fill-in included.
    m_a.assign(m_chains.row.size(), 0.0);
    return true;
}

bool CGainFactor::capture(const CSparseMatrix& M, int n, int inputCount) {
    m_n = 0;
    m_heldRows.clear();
    m_firstOrder = false;
    // Only a matrix reported as factored for order n, with no more inputs than entries, is taken;
    // the held pattern and first order are dropped so the next prepare rebuilds.
    if (n < 1 || !M.factoredFor(n) || inputCount < 0 || inputCount > M.NZ) return false;
    Chains& c = m_chains;
    // Positions, and values below, are copied with slot 0 so entry numbers stay M's. The chains
    // follow M's linked lists, so their order is M's link order, not entry number.
    c.row.assign(M.IR, M.IR + M.NZ + 1);
    c.col.assign(M.JC, M.JC + M.NZ + 1);
    c.rowChain.resize(n + 1);
    c.colChain.resize(n + 1);
    m_pivotRow.assign(n + 1, 0);
    m_pivotColumn.assign(n + 1, 0);
    m_rowStep.assign(n + 1, 0);
    m_colStep.assign(n + 1, 0);
    std::vector<int>& seen = m_work;
    seen.assign(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        c.rowChain[i].clear();
        c.colChain[i].clear();
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) {
            if (seen[M.JC[e]] == i) return false; // two entries at one position
            seen[M.JC[e]] = i;
            c.rowChain[i].push_back(e);
        }
        for (int e = M.COLHD[i]; e > 0; e = M.NXTC[e]) c.colChain[i].push_back(e);
        m_pivotRow[i] = M.PIVROW[i];
        m_pivotColumn[i] = M.PIVCOL[i];
        m_rowStep[i] = M.ROWPOS[i];
        m_colStep[i] = M.COLPOS[i];
    }
    // compile checks that M's structure already holds every update of the elimination. pack then
    // takes M's factored values as they are, so solve can follow without refactor.
    if (!compile(n, inputCount)) return false;
    m_a.assign(M.A, M.A + M.NZ + 1);
    pack();
    return true;
}

// The program of the structure in m_chains for the pivot sequence.
bool CGainFactor::compile(int n, int inputs) {
    // Unlike keptSequenceFill, nothing is appended: a missing pivot or update target makes the
    // structure fail, and the map is cleared on each return.
    const Chains& c = m_chains;
    startProgram(n);
    std::vector<int>& slot = m_work;
    slot.assign(n + 1, 0);
    const bool dense = usePositionMap(n);
    for (int k = 1; k <= n; ++k) {
        const int i = m_pivotRow[k];
        const int j = m_pivotColumn[k];
        m_uStart[k] = static_cast<int>(m_uEntry.size());
        m_lStart[k] = static_cast<int>(m_lEntry.size());
        for (int q : c.rowChain[i]) {
            if (c.col[q] == j && m_pivot[k] == 0) m_pivot[k] = q;
            if (m_colStep[c.col[q]] <= k) continue;
            m_uEntry.push_back(q);
            m_uColumn.push_back(c.col[q]);
        }
        if (m_pivot[k] == 0) {
            if (dense) clearPositionMap(n);
            return false;
        }
        for (int s : c.colChain[j]) {
            if (m_rowStep[c.row[s]] <= k) continue;
            m_lEntry.push_back(s);
            m_lRow.push_back(c.row[s]);
        }
        for (int u = m_uStart[k]; u < static_cast<int>(m_uEntry.size()); ++u) {
            const int l = m_uColumn[u];
            bool complete = true;
            if (dense) {
                for (int s = m_lStart[k]; s < static_cast<int>(m_lEntry.size()); ++s) {
                    const int f = m_at[static_cast<std::size_t>(m_lRow[s]) * (n + 1) + l];
                    complete = complete && f != 0;
                    m_target.push_back(f);
                }
            } else {
                for (int e : c.colChain[l]) slot[c.row[e]] = e;
                for (int s = m_lStart[k]; s < static_cast<int>(m_lEntry.size()); ++s) {
                    const int f = slot[m_lRow[s]];
                    complete = complete && f != 0;
                    m_target.push_back(f);
                }
                for (int e : c.colChain[l]) slot[c.row[e]] = 0;
            }
            if (!complete) {
                if (dense) clearPositionMap(n);
                return false;
            }
        }
    }
    if (dense) clearPositionMap(n);
    finishProgram(n, inputs);
    return true;
}

bool CGainFactor::refactor(const double* values, double tol) {
    double* a = m_a.data();
    // Each call starts from raw values: inputs 1..m_inputs are copied and fill-in is zeroed. Step
    // k then takes its pivot, copies its L column, scales its U row by 1 / pivot back into a, and
    // subtracts each U value times each L value from the target entries, walking m_target in
    // program order.
    for (int e = 1; e <= m_inputs; ++e) a[e] = values[e];
    const int nz = static_cast<int>(m_a.size()) - 1;
    for (int e = m_inputs + 1; e <= nz; ++e) a[e] = 0.0;
    const int* target = m_target.data();
    double* lower = m_lValue.data();
    double* upper = m_uValue.data();
    // tol is compared in single precision: with tol 1e-6 a pivot of -2.5 passes, while a NaN pivot
    // fails because every comparison with it is false.
    const float floor = static_cast<float>(tol);
    for (int k = 1; k <= m_n; ++k) {
        const double pivot = a[m_pivot[k]];
        // The solver's test: single precision, and a pivot that is not a number fails.
        const float magnitude = static_cast<float>(std::fabs(pivot));
        if (!(magnitude >= floor)) {
            // A failed pivot leaves a factor of order zero, so later refactor and solve calls
            // touch no step until prepare or capture runs again.
            m_n = 0;
            return false;
        }
        m_pivotValue[k] = pivot;
        const double r = 1.0 / pivot;
        const int u0 = m_uStart[k], u1 = m_uStart[k + 1];
        const int l0 = m_lStart[k], l1 = m_lStart[k + 1];
        // The L column of the step is final now (later steps update only later columns).
        for (int s = l0; s < l1; ++s) lower[s] = a[m_lEntry[s]];
        for (int u = u0; u < u1; ++u) {
            double& q = a[m_uEntry[u]];
            q *= r;
            const double aq = q;
            upper[u] = aq;
            for (int s = l0; s < l1; ++s) a[*target++] -= aq * lower[s];
        }
    }
    // packFirst reads the scaled U values left in a, which is why each scaled U value is also
    // written back into a above.
    packFirst();
    return true;
}

void CGainFactor::pack() {
    const double* a = m_a.data();
    // Gathers the pivots, L values and U values from a as they stand; after capture these are M's
    // factored values.
    for (int k = 1; k <= m_n; ++k) m_pivotValue[k] = a[m_pivot[k]];
    for (std::size_t s = 0; s < m_lEntry.size(); ++s) m_lValue[s] = a[m_lEntry[s]];
    for (std::size_t u = 0; u < m_uEntry.size(); ++u) m_uValue[u] = a[m_uEntry[u]];
    packFirst();
}

void CGainFactor::packFirst() {
    if (!m_firstOrder) return;
    m_firstValue.resize(m_firstEntry.size());
    // The first-order U rows are filled from the same entries as the kept structure's U rows, so
    // both hold the same scaled values.
    for (std::size_t f = 0; f < m_firstEntry.size(); ++f) m_firstValue[f] = m_a[m_firstEntry[f]];
}

void CGainFactor::solve(double* b) {
    const double* lower = m_lValue.data();
    // Forward pass over pivot rows: each row's value is divided by its pivot and, times each L
    // value of the step, taken from the rows below.
    for (int k = 1; k <= m_n; ++k) {
        const int i = m_pivotRow[k];
        b[i] /= m_pivotValue[k];
        const double y = b[i];
        for (int s = m_lStart[k]; s < m_lStart[k + 1]; ++s) b[m_lRow[s]] -= lower[s] * y;
    }
    // The back pass writes solution values by pivot column while reading forward results by pivot
    // row; the copy keeps those results intact where a row index and a column index coincide.
    double* w = m_copy.data();
    for (int i = 1; i <= m_n; ++i) w[i] = b[i];
    // With the first order set, the same U values are summed in the ordering's row order; only the
    // summation order differs.
    const int* start = m_firstOrder ? m_firstStart.data() : m_uStart.data();
    const double* value = m_firstOrder ? m_firstValue.data() : m_uValue.data();
    const int* column = m_firstOrder ? m_firstColumn.data() : m_uColumn.data();
    for (int k = m_n; k >= 1; --k) {
        double y = w[m_pivotRow[k]];
        for (int u = start[k]; u < start[k + 1]; ++u) y -= value[u] * b[column[u]];
        b[m_pivotColumn[k]] = y;
    }
}

// Every pivot on the diagonal and every L column with the rows of its U row's columns.
bool CGainFactor::symmetricStructure() {
    // Needs a built program. m_work is reused as the mark array, stamped with the step number so
    // it needs no clearing between steps.
    std::vector<int>& mark = m_work;
    mark.assign(m_n + 1, 0);
    for (int k = 1; k <= m_n; ++k) {
        if (m_pivotRow[k] != m_pivotColumn[k]) return false;
        if (m_uStart[k + 1] - m_uStart[k] != m_lStart[k + 1] - m_lStart[k]) return false;
        for (int u = m_uStart[k]; u < m_uStart[k + 1]; ++u) mark[m_uColumn[u]] = k;
        for (int s = m_lStart[k]; s < m_lStart[k + 1]; ++s)
            if (mark[m_lRow[s]] != k) return false;
    }
    return true;
}

} // namespace tarvex::engine
