/*
 * Turns the network and meters already read into the measurement matrix, kept as a list of (row,
 * column, value) entries, and writes it out with the maps from rows to buses and branches.
 * buildPlacementMatrix needs the case read, adjacency built and meters read. It lays out the rows
 * through addFlowRow and addInjectionRow, which append entries through addEntry and fill flowRow,
 * injectionRow, rowBranch and rowPosition. Both writers only read those tables, so they must
 * follow buildPlacementMatrix.
 */
#include "engine/core/EngineFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/Record.h"
#include "engine/placement/PlacementModule.h"
#include "engine/placement/PlacementSteps.h"

namespace tarvex::engine {

namespace {

// Adds value at (row, column of position p), merged with an entry of the row already
// there; the reference position 1 has no column.
void addEntry(PlacementModule& m, int row, int firstOfRow, int p, double value) {
    if (p <= 1) return;
    const int c = p - 1;
    // Only the current row's entries, from firstOfRow on, are searched, so parallel branches to
    // one neighbour merge: two branches of b = -10 to bus q give one entry of -20.
    for (int e = firstOfRow; e <= m.NZ; ++e) {
        if (m.entryColumn[e] == c) {
            m.entryValue[e] += value;
            return;
        }
    }
    if (m.NZ == kPlacementMaxEntries) return; // cannot happen within the row count
    ++m.NZ;
    m.entryRow[m.NZ] = row;
    m.entryColumn[m.NZ] = c;
    m.entryValue[m.NZ] = value;
}

void addFlowRow(PlacementModule& m, int row, int signedBranch) {
    const int l = signedBranch < 0 ? -signedBranch : signedBranch;
    // The sign picks the direction: for -l, i is the to end, so the row's +b falls on the from end
    // and the flow reads reversed.
    const int i = signedBranch > 0 ? m.fromPos[l] : m.toPos[l];
    const int j = signedBranch > 0 ? m.toPos[l] : m.fromPos[l];
    // Set before the self-loop return, so every branch has its row in the tables the writers
    // output.
    m.flowRow[l] = row;
    m.rowBranch[row] = signedBranch;
    m.rowPosition[row] = 0;
    if (i == j) return; // a branch from a bus to itself carries no flow in this model
    const int first = m.NZ + 1;
    addEntry(m, row, first, i, -m.susceptance[l]);
    addEntry(m, row, first, j, m.susceptance[l]);
}

void addInjectionRow(PlacementModule& m, int row, int p) {
    m.injectionRow[p] = row;
    m.rowPosition[row] = p;
    m.rowBranch[row] = 0;
    const int first = m.NZ + 1;
    double diagonal = 0.0;
    for (int k = m.adjacentStart[p]; k < m.adjacentStart[p + 1]; ++k) {
        const int l = m.adjacent[k];
        const int q = m.fromPos[l] == p ? m.toPos[l] : m.fromPos[l];
        if (q == p) continue;
        diagonal -= m.susceptance[l];
        addEntry(m, row, first, q, m.susceptance[l]);
    }
    // The diagonal goes in last, once every neighbour is summed; a single branch of b = -5 gives
    // +5 here against -5 at the neighbour.
    addEntry(m, row, first, p, diagonal);
}

} // namespace

void buildPlacementMatrix(PlacementModule& m) {
    bool meteredBus[kPlacementMaxBuses + 1] = {};
    bool meteredBranch[kPlacementMaxBranches + 1] = {};
    m.NZ = 0;
    int row = 0;
    // Existing meters come first, so rows 1..M0 are the measured ones. readPlacementMeters keeps
    // at most one meter per bus and per branch, so the candidate rows below give exactly one row
    // per bus and per branch.
    for (int k = 1; k <= m.NFLOW; ++k) {
        const int l = m.flowMeter[k];
        meteredBranch[l < 0 ? -l : l] = true;
        addFlowRow(m, ++row, l);
    }
    for (int k = 1; k <= m.NINJ; ++k) {
        meteredBus[m.injectionMeter[k]] = true;
        addInjectionRow(m, ++row, m.injectionMeter[k]);
    }
    m.M0 = row;
    for (int l = 1; l <= m.NBR; ++l)
        if (!meteredBranch[l]) addFlowRow(m, ++row, l);
    for (int p = 1; p <= m.NB; ++p)
        if (!meteredBus[p]) addInjectionRow(m, ++row, p);
    // Example: 3 buses, 3 branches, one flow meter and one injection meter give M0 = 2 and NR = 6.
    m.NR = row;
}

void writePlacementMatrix(const PlacementModule& m) {
    EngineFile file;
    file.open(files::kPlacementMatrix);
    Record r;
    // Header: entry count, existing rows, the NB - 1 angle columns, then the total row count NB +
    // NBR.
    file.write(r.item(static_cast<long long>(m.NZ))
                   .item(static_cast<long long>(m.M0))
                   .item(static_cast<long long>(m.NB - 1))
                   .item(static_cast<long long>(m.NB + m.NBR)));
    for (int e = 1; e <= m.NZ; ++e) {
        r.clear();
        // Each entry record ends with its own 1-based index e.
        file.write(r.item(static_cast<long long>(m.entryRow[e]))
                       .item(static_cast<long long>(m.entryColumn[e]))
                       .item(m.entryValue[e])
                       .item(static_cast<long long>(e)));
    }
    r.clear();
    file.write(r.item(static_cast<long long>(m.NBR)));
    for (int l = 1; l <= m.NBR; ++l) {
        r.clear();
        file.write(
            r.item(static_cast<long long>(m.fromBus[l])).item(static_cast<long long>(m.toBus[l])));
    }
    r.clear();
    file.write(r.item(static_cast<long long>(m.NB)));
    // injectionRow and flowRow let a reader find the matrix row of any bus or branch, whether
    // metered or a candidate.
    for (int p = 1; p <= m.NB; ++p) {
        r.clear();
        file.write(r.item(static_cast<long long>(m.injectionRow[p])));
    }
    r.clear();
    file.write(r.item(static_cast<long long>(m.NBR)));
    for (int l = 1; l <= m.NBR; ++l) {
        r.clear();
        file.write(r.item(static_cast<long long>(m.flowRow[l])));
    }
    file.close();
}

void writePlacementBranches(const PlacementModule& m) {
    EngineFile file;
    file.open(files::kCandidateBranches);
    Record r;
    // The same tables as the tail of the matrix file, written as integers three columns wide.
    file.write(r.integer(m.NBR, 3));
    for (int l = 1; l <= m.NBR; ++l) {
        r.clear();
        file.write(r.separatedInteger(m.fromBus[l], 3).separatedInteger(m.toBus[l], 3));
    }
    r.clear();
    file.write(r.integer(m.NB, 3));
    for (int p = 1; p <= m.NB; ++p) {
        r.clear();
        file.write(r.integer(m.injectionRow[p], 3));
    }
    r.clear();
    file.write(r.integer(m.NBR, 3));
    for (int l = 1; l <= m.NBR; ++l) {
        r.clear();
        file.write(r.integer(m.flowRow[l], 3));
    }
    // The branch-analysis pairs are not computed (nothing reads them): their count is 0.
    r.clear();
    file.write(r.integer(0, 3));
    file.close();
}

} // namespace tarvex::engine
