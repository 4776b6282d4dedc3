// OBSERV's numerical core: flow bookkeeping, columns, rows, factorization with zero-pivot
// replacement and the search for the flows that move with the free unknowns.
#include "engine/estimation/ObservabilityAnalysis.h"

#include "engine/core/sparse/Sparse.h"

#include <cmath>
#include <cstdio>

namespace tarvex::engine {

namespace {
constexpr double kCurrentProbe = 10.0; // right-hand side of the current row tests
} // namespace

// Clears every per-run array and count so that run can be called again on the same object;
// m_currentOf needs no clearing because m_NI is reset and only its first m_NI entries are read.
void CObservability::reset() {
    m_activeMeasured.fill(false);
    m_reactiveMeasured.fill(false);
    m_currentBranch.fill(false);
    m_activeColumn.fill(0);
    m_reactiveColumn.fill(0);
    m_columnBranch.fill(0);
    m_branchUnobservable.fill(false);
    m_b.fill(0.0);
    m_NPF = m_NQF = m_NI = m_NCOL = 0;
    m_rows = m_row = m_order = m_zeroCount = 0;
    m_rowOverflow = false;
    m_unobservableCount = 0;
    m_matrix.clear();
}

// Maps each metered bus pair to a branch of the adjacency list and marks which flows are known.
// Failure is logged with the external bus numbers, or 0 for a bus outside 1..NB.
bool CObservability::bookkeeping(const ObservabilityNetwork& net, std::ostream& log) {
    auto branchOf = [&](const ObservabilityBusPair& pair, int& branch) {
        branch = m_adjacency.SEARCH(pair.from, pair.to);
        if (branch > 0) return true;
        const int i = pair.from >= 1 && pair.from <= net.NB ? net.EXTNUM[pair.from] : 0;
        const int j = pair.to >= 1 && pair.to <= net.NB ? net.EXTNUM[pair.to] : 0;
        log << "  Error in subroutine ORDER/SEARCH: \n";
        log << "  BRANCH " << i << "-" << j << " IS NOT IN THE BRANCH LIST  !\n";
        log << " LINE SEARCH FAILED IN PREP\n";
        return false;
    };
    int l = 0;
    // Two meters on one branch mark it once, so m_NPF and m_NQF below count distinct metered
    // branches, not meters.
    for (int k = 1; k <= net.NPF; ++k) {
        if (!branchOf(net.activeFlow[k], l)) return false;
        m_activeMeasured[l] = true;
    }
    for (int k = 1; k <= net.NQF; ++k) {
        if (!branchOf(net.reactiveFlow[k], l)) return false;
        m_reactiveMeasured[l] = true;
    }
    // A current on a branch that already has an active or reactive flow meter is dropped. A second
    // current on the same branch is still appended, so m_NI counts currents, not branches.
    for (int k = 1; k <= net.NI; ++k) {
        if (!branchOf(net.current[k], l)) return false;
        if (m_activeMeasured[l] || m_reactiveMeasured[l]) continue; // the flow says more
        m_currentOf[++m_NI] = l;
        m_currentBranch[l] = true;
    }
    for (int b = 1; b <= net.NBR; ++b) {
        if (m_activeMeasured[b]) ++m_NPF;
        if (m_reactiveMeasured[b]) ++m_NQF;
    }
    return true;
}

// Numbers the unknown flows as matrix columns, active before reactive, and records the branch of
// each column, negated for a reactive one. Example: with three branches, branch 1 active-metered
// and branch 2 current-metered, the active columns are branch 3 → 1 and branch 2 → 2, and the
// reactive columns are 1 → 3, 3 → 4 and 2 → 5, giving NCOL = 5 and column 6 for the reference
// voltage.
void CObservability::numberColumns(const ObservabilityNetwork& net) {
    int col = 0;
    for (int l = 1; l <= net.NBR; ++l) {
        if (m_activeMeasured[l] || m_currentBranch[l]) continue;
        m_activeColumn[l] = ++col;
        m_columnBranch[col] = l;
    }
    // Two currents on one branch share its columns.
    for (int k = 1; k <= m_NI; ++k) {
        const int l = m_currentOf[k];
        if (m_activeColumn[l] != 0) continue;
        m_activeColumn[l] = ++col;
        m_columnBranch[col] = l;
    }
    for (int l = 1; l <= net.NBR; ++l) {
        if (m_reactiveMeasured[l] || m_currentBranch[l]) continue;
        m_reactiveColumn[l] = ++col;
        m_columnBranch[col] = -l;
    }
    for (int k = 1; k <= m_NI; ++k) {
        const int l = m_currentOf[k];
        if (m_reactiveColumn[l] != 0) continue;
        m_reactiveColumn[l] = ++col;
        m_columnBranch[col] = -l;
    }
    m_NCOL = col;
    // Column NCOL+1 has branch 0, which factorAndSolve uses to skip it when marking branches.
    m_columnBranch[col + 1] = 0; // the reference voltage
}

// Column 0 is a known (metered) flow, so it contributes nothing to the row. An overflow is sticky:
// once set, every later put reports failure.
bool CObservability::put(int column, double value) {
    if (column == 0) return true;
    if (!m_matrix.add(m_row, column, value)) m_rowOverflow = true;
    return !m_rowOverflow;
}

bool CObservability::buildRows(const ObservabilityNetwork& net, CUniformSource& random) {
    // Coefficients are randomised so that injection and current rows do not cancel by chance.
    auto draw = [&random]() { return 1.0 + 0.5 * random.uniform(); };
    auto column = [this](int l, bool reactive) {
        return reactive ? m_reactiveColumn[l] : m_activeColumn[l];
    };
    // Adds the tree branch between bus and its parent to the current row, with +sign when the
    // branch's to-bus is this bus, and returns the parent so callers can climb toward the root.
    auto treeStep = [&](int bus, double sign, bool reactive) {
        const int t = m_tree.parentBranch(bus);
        put(column(t, reactive), net.TOB[t] == bus ? sign : -sign);
        return m_tree.parent(bus);
    };
    // One row per link (non-tree branch): the link's own column plus the tree path between its
    // ends. The deeper end climbs first, then both climb together until they meet at their common
    // ancestor.
    auto loopRows = [&](bool reactive) {
        for (int l = 1; l <= net.NBR; ++l) {
            if (m_tree.inTree(l)) continue;
            ++m_row;
            put(column(l, reactive), 1.0);
            int a = net.FROMB[l], b = net.TOB[l];
            while (m_tree.depth(a) > m_tree.depth(b)) a = treeStep(a, 1.0, reactive);
            while (m_tree.depth(b) > m_tree.depth(a)) b = treeStep(b, -1.0, reactive);
            while (a != b) {
                a = treeStep(a, 1.0, reactive);
                b = treeStep(b, -1.0, reactive);
            }
        }
    };
    // One row per metered bus, holding every incident branch whose flow is unknown. The sign
    // follows the orientation given by signedBranch.
    auto injectionRows = [&](const auto& buses, int count, bool reactive) {
        for (int k = 1; k <= count; ++k) {
            ++m_row;
            for (int e = m_adjacency.first(buses[k]); e > 0; e = m_adjacency.next(e)) {
                const int signedBranch = m_adjacency.signedBranch(e);
                const int l = signedBranch > 0 ? signedBranch : -signedBranch;
                if (column(l, reactive) == 0) continue;
                put(column(l, reactive), signedBranch > 0 ? draw() : -draw());
            }
        }
    };
    // Current rows come first, so the current k sits in row k. factorAndSolve relies on this when
    // it probes row k and asks for its step.
    for (int k = 1; k <= m_NI; ++k) {
        ++m_row;
        put(m_activeColumn[m_currentOf[k]], draw());
        put(m_reactiveColumn[m_currentOf[k]], draw());
    }
    loopRows(false);
    injectionRows(net.activeInjectionBus, net.NPI, false);
    loopRows(true);
    injectionRows(net.reactiveInjectionBus, net.NQI, true);
    // A voltage row is the reactive tree path from the bus to the root plus the reference voltage
    // column.
    for (int k = 1; k <= net.NV; ++k) {
        ++m_row;
        for (int bus = net.voltageBus[k]; m_tree.parent(bus) != 0;) bus = treeStep(bus, 1.0, true);
        put(m_NCOL + 1, 1.0);
    }
    return !m_rowOverflow;
}

// One line per entry: row, column, value and, once the chains exist, the next entry of
// the same row and of the same column (-1 at a chain's end).
void CObservability::traceMatrix(const char* title, bool chains, std::ostream& log) const {
    log << title << "\n";
    log << (chains ? " row col      value  next-in-row next-in-col\n" : " row col      value\n");
    char line[96];
    for (int e = 1; e <= m_matrix.NZ; ++e) {
        if (chains) {
            std::snprintf(line, sizeof line, "%4d%4d%12.2E%12d%12d\n", m_matrix.IR[e],
                          m_matrix.JC[e], m_matrix.A[e], m_matrix.NXTR[e], m_matrix.NXTC[e]);
        } else {
            std::snprintf(line, sizeof line, "%4d%4d%12.2E\n", m_matrix.IR[e], m_matrix.JC[e],
                          m_matrix.A[e]);
        }
        log << line;
    }
}

void CObservability::traceVector(std::ostream& log) const {
    char line[48];
    for (int i = 1; i <= m_order; ++i) {
        std::snprintf(line, sizeof line, "%6d%14.5E\n", i, m_b[i]);
        log << line;
    }
}

// Factors first without any solve, mapping solver errors to statuses 23–25. It then looks for free
// unknowns (zero pivots, plus redundant current rows) and marks every branch whose flow moves with
// any of them.
int CObservability::factorAndSolve(std::ostream& log) {
    const int N = m_order;
    SparseOptions options = SparseOptions::observability(4, true);
    options.forward = options.back = false;
    const std::span<double> b(m_b.data(), m_b.size());
    if (N <= kObsMaxOrder) traceMatrix(" Observability matrix before factorization", false, log);
    const int ierr =
        SPARSE(m_matrix, b, N, m_matrix.entryCapacity(), kObsTolerance, 1, options, log);
    if (ierr == -1) return 23;
    if (ierr == -2 || ierr == -6) return 24;
    if (ierr < 0) return 25;
    log << " After factorization \n";
    traceMatrix(" Factors (U rows with unit diagonal, L columns with the pivot)", true, log);

    m_zeroCount = 0;
    for (int z = 1; z <= m_matrix.zeroPivotCount(); ++z)
        m_zeroSteps[++m_zeroCount] = m_matrix.zeroPivotStep(z);
    // No zero pivot and no current means nothing is free: the network is observable.
    if (m_zeroCount == 0 && m_NI == 0) return 0;

    // A current row whose forward solution leaves nothing in the rows beyond the
    // unknowns adds no information of its own: its step is treated as a free unknown.
    options.forward = true;
    options.back = false;
    for (int k = 1; k <= m_NI; ++k) {
        m_b.fill(0.0);
        m_b[k] = kCurrentProbe;
        SPARSE(m_matrix, b, N, m_matrix.entryCapacity(), kObsTolerance, 0, options, log);
        log << " Processing Current No: " << k << "\n";
        log << " After forward solution \n";
        traceVector(log);
        bool empty = true;
        // Steps beyond NCOL+1 are the surplus rows. Only their pivot rows are checked for a trace
        // of the probe.
        for (int s = m_NCOL + 2; s <= N; ++s)
            if (std::fabs(m_b[m_matrix.pivotRow(s)]) > kObsTolerance) empty = false;
        if (empty && m_zeroCount < kObsMaxOrder) m_zeroSteps[++m_zeroCount] = m_matrix.rowStep(k);
    }

    // One solve per free unknown: a single solve with all of them set to 1, 2, 3, ...
    // at once can cancel (1 + 2 - 3 = 0 on a path of unit entries) and hide a flow that
    // moves with them.
    options.forward = m_NI > 0;
    options.back = true;
    for (int z = 1; z <= m_zeroCount; ++z) {
        const int d = m_zeroSteps[z];
        // Only free unknowns inside the flow columns and the reference can move flows; surplus-row
        // steps are skipped.
        if (d > m_NCOL + 1) continue;
        m_b.fill(0.0);
        m_b[m_matrix.pivotRow(d)] = 1.0;
        SPARSE(m_matrix, b, N, m_matrix.entryCapacity(), kObsTolerance, 0, options, log);
        for (int p = 1; p <= m_NCOL + 1; ++p) {
            if (std::fabs(m_b[p]) <= kObsTolerance) continue;
            const int signedBranch = m_columnBranch[p];
            if (signedBranch == 0) continue; // the reference voltage
            const int l = signedBranch > 0 ? signedBranch : -signedBranch;
            // Counted only on the first mark, so m_unobservableCount is the number of distinct
            // branches.
            if (!m_branchUnobservable[l]) ++m_unobservableCount;
            m_branchUnobservable[l] = true;
        }
    }
    return 0;
}

// Validates the meter buses, maps flow and current meters to branches, builds the rooted tree,
// numbers the columns and sizes the square matrix. It then builds the rows and analyses the
// factors, returning 0 or a status code.
int CObservability::run(const ObservabilityNetwork& net, CUniformSource& random,
                        std::ostream& log) {
    reset();
    bool busesKnown = true;
    auto check = [&](const auto& buses, int count) {
        for (int k = 1; k <= count; ++k)
            if (buses[k] < 1 || buses[k] > net.NB) busesKnown = false;
    };
    check(net.voltageBus, net.NV);
    check(net.activeInjectionBus, net.NPI);
    check(net.reactiveInjectionBus, net.NQI);
    if (!busesKnown) {
        log << " ERROR: A VOLTAGE OR INJECTION METER IS AT A BUS WITHOUT A BUS CARD\n";
        return kUnknownBusStatus;
    }

    m_adjacency.build(net);
    if (!bookkeeping(net, log)) return kNoBranchStatus;
    // Negative means more metered quantities than branches, which leaves a negative number of
    // unknowns.
    if (net.NBR - m_NI - m_NPF < 0 || net.NBR - m_NI - m_NQF < 0) {
        log << " ERROR in factorc: NU < 0 !\n";
        return kSizeStatus;
    }
    if (!m_tree.RADIUS(net, m_adjacency)) {
        log << " ROOTED LEVEL STRUCTURE NOT FOUND: ERROR IN RADIUS\n";
        return kSplitStatus;
    }
    numberColumns(net);
    // For a connected network with a spanning tree, NBR − NB + 1 is the number of links. Example:
    // 4 buses and 5 branches give 2 links, hence 4 loop rows, one active and one reactive per
    // link.
    const int links = net.NBR - net.NB + 1;
    // m_rows matches exactly the rows buildRows appends, in the same groups.
    m_rows = m_NI + 2 * links + net.NPI + net.NQI + net.NV;
    // The matrix is made square, padded to whichever is larger: the number of rows or the columns
    // plus the reference.
    m_order = m_rows > m_NCOL + 1 ? m_rows : m_NCOL + 1;
    // A matrix beyond the capacity is refused by the solver, naming its order.
    if (m_order <= kObsMaxOrder)
        m_matrix.reserve(observabilityStorage(m_order, net.NBR), m_order);
    else
        m_matrix.reserve(1, kObsMaxOrder);
    // An oversized matrix gets no rows; factorAndSolve is still called so the solver can reject
    // it.
    if (m_order <= kObsMaxOrder && !buildRows(net, random)) {
        log << " ERROR RETURN: DIMENSION OF [A] IS TOO SMALL\n";
        return 24;
    }
    const int status = factorAndSolve(log);
    if (status != 0) return status;
    log << "\n    "
        << (observable() ? "*** Network is found fully observable ***"
                         : "*** Network is found unobservable ***")
        << "\n";
    return 0;
}

} // namespace tarvex::engine
