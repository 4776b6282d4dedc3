#include "engine/core/EngineFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/Record.h"
#include "engine/placement/PlacementModule.h"
#include "engine/placement/PlacementSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace tarvex::engine {

namespace {

// A row whose remainder, after the rows already taken are eliminated from it, is no
// larger than this part of its own largest entry lies in their span.
constexpr double kDependentTolerance = 1.0E-9;
// The value and deviation the rewritten measurement file gives every basis meter: only
// the meters' places matter to the second set-up.
constexpr double kPlaceholderValue = 1.0E-5;
constexpr double kPlaceholderDeviation = 0.01;

void propose(PlacementModule& m, int type, int from, int to, int cost) {
    const int n = ++m.proposalCount;
    m.proposalCost[n] = cost;
    m.proposalExisting[n] = false;
    m.proposalType[n] = type;
    m.proposalFrom[n] = from;
    m.proposalTo[n] = to;
}

void writeLine(EngineFile& file, const char* text) {
    file.writeRaw(text, std::char_traits<char>::length(text));
}

void writeCount(EngineFile& file, int count) {
    Record r;
    file.write(r.item(static_cast<long long>(count)));
}

// measure.dat with exactly the basis: one voltage record at bus 1, the basis injections
// (real and reactive groups alike) and the basis flows, no current meters.
void writeBasisMeasurements(const PlacementModule& m) {
    EngineFile file;
    file.open(files::kMeasurements);
    char line[96];
    writeCount(file, 1);
    std::snprintf(line, sizeof line, "%4d%12.5f%12.6f  %3d\n", 1, kPlaceholderValue,
                  kPlaceholderDeviation, 0);
    writeLine(file, line);
    for (int group = 0; group < 2; ++group) {
        writeCount(file, m.basisInjectionCount);
        for (int k = 1; k <= m.basisInjectionCount; ++k) {
            std::snprintf(line, sizeof line, "%3d%12.5f%12.5f%3d\n",
                          m.busNumber[m.basisInjection[k]], kPlaceholderValue,
                          kPlaceholderDeviation, 0);
            writeLine(file, line);
        }
    }
    for (int group = 0; group < 2; ++group) {
        writeCount(file, m.basisFlowCount);
        for (int k = 1; k <= m.basisFlowCount; ++k) {
            const int s = m.basisFlow[k];
            const int l = s < 0 ? -s : s;
            const int from = s > 0 ? m.fromBus[l] : m.toBus[l];
            const int to = s > 0 ? m.toBus[l] : m.fromBus[l];
            // A to bus of three digits or more gets a blank before it ("%3d%3d" would run
            // 105 and 106 together).
            std::snprintf(line, sizeof line, "%3d%s%3d%12.5f%12.5f%3d\n", from,
                          to > 99 || to < -9 ? " " : "", to, kPlaceholderValue,
                          kPlaceholderDeviation, 0);
            writeLine(file, line);
        }
    }
    writeCount(file, 0);
    file.close();
}

// The bus number of the first bus that no chain of branches with non-zero reactance links
// to the reference bus (position 1); 0 when every bus is linked.
int unlinkedBus(const PlacementModule& m) {
    bool linked[kPlacementMaxBuses + 1] = {};
    int queue[kPlacementMaxBuses];
    int head = 0;
    int tail = 0;
    linked[1] = true;
    queue[tail++] = 1;
    while (head < tail) {
        const int p = queue[head++];
        for (int k = m.adjacentStart[p]; k < m.adjacentStart[p + 1]; ++k) {
            const int l = m.adjacent[k];
            const int q = m.fromPos[l] == p ? m.toPos[l] : m.fromPos[l];
            if (m.susceptance[l] == 0.0 || linked[q]) continue;
            linked[q] = true;
            queue[tail++] = q;
        }
    }
    for (int p = 1; p <= m.NB; ++p)
        if (!linked[p]) return m.busNumber[p];
    return 0;
}

// Takes rows in increasing cost, an existing meter counting as cost 0 and ties in row
// order, keeping every row independent of those already kept: the rows of least total
// cost among all bases (a basis of a linear matroid chosen greedily by weight). Returns
// how many rows were kept.
int takeCheapestBasis(PlacementModule& m) {
    const int n = m.NB - 1;
    // The matrix holds its rows one after the other: row r's entries start at
    // rowStart[r].
    int rowStart[kPlacementMaxRows + 2];
    for (int r = 1, e = 1; r <= m.NR + 1; ++r) {
        while (e <= m.NZ && m.entryRow[e] < r) ++e;
        rowStart[r] = e;
    }
    for (int r = 1; r <= m.NR; ++r) m.costOrder[r - 1] = r;
    auto cost = [&m](int r) { return r <= m.M0 ? 0 : m.rowCost[r]; };
    // Among equal costs an injection goes first: it measures more angles than a flow
    // does, so the basis needs fewer spares to protect it.
    auto injection = [&m](int r) { return m.rowPosition[r] != 0; };
    std::stable_sort(m.costOrder, m.costOrder + m.NR, [&](int a, int b) {
        if (cost(a) != cost(b)) return cost(a) < cost(b);
        return injection(a) && !injection(b);
    });

    int taken = 0;
    double v[kPlacementMaxBuses];
    for (int k = 0; k < m.NR && taken < n; ++k) {
        const int r = m.costOrder[k];
        for (int c = 0; c < n; ++c) v[c] = 0.0;
        for (int e = rowStart[r]; e < rowStart[r + 1]; ++e)
            v[m.entryColumn[e] - 1] += m.entryValue[e];
        double scale = 0.0;
        for (int c = 0; c < n; ++c) scale = std::fmax(scale, std::fabs(v[c]));
        if (scale == 0.0) continue;
        for (int t = 0; t < taken; ++t) {
            const double f = v[m.echelonColumn[t]];
            if (f == 0.0) continue;
            const double* e = m.echelon[t];
            for (int c = 0; c < n; ++c) v[c] -= f * e[c];
            v[m.echelonColumn[t]] = 0.0;
        }
        int pivot = -1;
        double largest = kDependentTolerance * scale;
        for (int c = 0; c < n; ++c)
            if (std::fabs(v[c]) > largest) {
                largest = std::fabs(v[c]);
                pivot = c;
            }
        if (pivot < 0) continue;
        const double d = v[pivot];
        for (int c = 0; c < n; ++c) m.echelon[taken][c] = v[c] / d;
        m.echelon[taken][pivot] = 1.0;
        m.echelonColumn[taken++] = pivot;
        m.inBasis[r] = true;
    }
    return taken;
}

int columnCost(int cost) {
    const int charged = cost * 10;
    return charged == 0 ? 1 : charged;
}

} // namespace

void choosePlacementBasis(PlacementModule& m, std::ostream& log) {
    const int states = m.NB - 1;
    for (int r = 0; r <= m.NR; ++r) m.inBasis[r] = false;
    if (takeCheapestBasis(m) < states) {
        // With a flow on every branch the rows span every angle of a connected network:
        // a bus is cut off.
        if (!m.status.failed()) {
            log << " THE NETWORK IS NOT OBSERVABLE WITH EVERY CANDIDATE METER";
            if (const int bus = unlinkedBus(m))
                log << ": NO BRANCH WITH NON-ZERO REACTANCE LINKS BUS " << bus << " TO BUS "
                    << m.busNumber[1];
            log << '\n';
        }
        m.status.fail(kPlacementUnobservable);
        return;
    }

    m.basisFlowCount = m.basisInjectionCount = 0;
    for (int row = 1; row <= m.NR; ++row) {
        if (!m.inBasis[row]) continue;
        if (const int p = m.rowPosition[row]) {
            m.basisInjection[++m.basisInjectionCount] = p;
            if (row > m.M0) propose(m, 2, m.busNumber[p], 0, m.rowCost[row]);
        } else if (const int b = m.rowBranch[row]) {
            m.basisFlow[++m.basisFlowCount] = b;
            const int l = b < 0 ? -b : b;
            if (row > m.M0)
                propose(m, 4, b > 0 ? m.fromBus[l] : m.toBus[l], b > 0 ? m.toBus[l] : m.fromBus[l],
                        m.rowCost[row]);
        }
    }
    writeBasisMeasurements(m);

    // The covering columns, in the order of the second set-up's candidate rows: the
    // branches outside the basis, then the buses outside it.
    m.NCAND = 0;
    for (int l = 1; l <= m.NBR; ++l)
        if (!m.inBasis[m.flowRow[l]]) {
            m.candidateRawCost[++m.NCAND] = m.rowCost[m.flowRow[l]];
            m.candidateExisting[m.NCAND] = m.flowRow[l] <= m.M0;
            m.candidateCost[m.NCAND] = columnCost(m.rowCost[m.flowRow[l]]);
        }
    for (int p = 1; p <= m.NB; ++p)
        if (!m.inBasis[m.injectionRow[p]]) {
            m.candidateRawCost[++m.NCAND] = m.rowCost[m.injectionRow[p]];
            m.candidateExisting[m.NCAND] = m.injectionRow[p] <= m.M0;
            m.candidateCost[m.NCAND] = columnCost(m.rowCost[m.injectionRow[p]]);
        }
    EngineFile file;
    file.open(files::kCandidateCosts);
    Record r;
    for (int k = 1; k <= m.NCAND; ++k) {
        r.clear();
        file.write(r.integer(m.candidateCost[k], 5));
    }
    file.close();
}

} // namespace tarvex::engine
