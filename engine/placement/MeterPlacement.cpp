/*
 * Runs one meter placement over the shared PlacementModule: MPLMAIN resets it and runs the steps
 * in order (case, meters, matrix, costs, basis, a second set-up on the basis alone, covering
 * pairs, cover). It then writes the proposals, puts back the measurement file after a failure and
 * records the status. Each step reports failure through m.status, and run checks it after every
 * step that can fail, so no later step starts from a failed state. The query functions read the
 * same static module afterwards, and placementRowNames resets and refills it, replacing the
 * results of an earlier MPLMAIN.
 */
#include "engine/placement/MeterPlacement.h"

#include "engine/core/EngineFile.h"
#include "engine/core/EngineLogStream.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/Record.h"
#include "engine/core/sparse/SparseOptions.h"
#include "engine/placement/PlacementModule.h"
#include "engine/placement/PlacementSteps.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

namespace tarvex::engine {

namespace {

constexpr const char* kAddedMetersTemporary = "addmeas.out.tmp";

// Only the counts and the status are cleared; the arrays keep their old contents, and the counts
// bound how much of them is read.
void reset(PlacementModule& m) {
    m.status.reset();
    m.NB = m.NBR = 0;
    m.NFLOW = m.NINJ = 0;
    m.M0 = m.NR = m.NZ = 0;
    m.NCAND = 0;
    m.basisFlowCount = m.basisInjectionCount = 0;
    m.proposalCount = 0;
    m.NROW = m.NCOL = 0;
}

bool writeProposals(const PlacementModule& m) {
    std::FILE* out = std::fopen(kAddedMetersTemporary, "w");
    if (out == nullptr) return false;
    bool ok = true;
    // Proposals are indexed from 1; type 2 is written as an injection at proposalFrom, and any
    // other type as a flow from, to.
    for (int k = 1; k <= m.proposalCount; ++k) {
        if (m.proposalType[k] == 2)
            ok = std::fprintf(out, " 2 %d\n", m.proposalFrom[k]) > 0 && ok;
        else
            ok = std::fprintf(out, " 4 %d %d\n", m.proposalFrom[k], m.proposalTo[k]) > 0 && ok;
    }
    // ok collects every write and the close, so one failed write leaves the temporary file, which
    // is removed instead of being renamed.
    ok = std::fprintf(out, " 0\n") > 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (ok) ok = std::rename(kAddedMetersTemporary, files::kAddedMeters) == 0;
    if (!ok) std::remove(kAddedMetersTemporary);
    return ok;
}

void writeStatus(int code) {
    EngineFile file;
    file.open(files::kPlacementStatus);
    Record r;
    file.write(r.item(static_cast<long long>(code)));
    file.close();
}

std::string readWhole(const char* name) {
    std::string text;
    if (std::FILE* f = std::fopen(name, "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// The measurement file as it was before the basis step replaced it, for a failed run to
// put back.
struct SavedMeasurements {
    bool replaced = false;
    std::string text;
};

void run(PlacementModule& m, std::ostream& log, std::ostream& console, SavedMeasurements& saved) {
    readPlacementCase(m, log);
    if (m.status.failed()) return;
    readPlacementMeters(m, log, files::kMeasurements);
    if (m.status.failed()) return;
    buildPlacementMatrix(m);
    writePlacementMatrix(m);
    readPlacementCosts(m, log);
    if (m.status.failed()) return;
    // A network of one bus has no angle to observe: nothing to propose.
    if (m.NB < 2) return;
    // Saved just before choosePlacementBasis rewrites the file, and replaced is set only here, so
    // a failure in an earlier step leaves measure.dat as it was and MPLMAIN does not rewrite it.
    saved.text = readWhole(files::kMeasurements);
    saved.replaced = true;
    choosePlacementBasis(m, log);
    if (m.status.failed()) return;

    // Second set-up on the basis alone: its rows come first, every other flow and
    // injection (existing meters included) is a candidate spare.
    readPlacementMeters(m, log, files::kMeasurements);
    if (m.status.failed()) return;
    buildPlacementMatrix(m);
    writePlacementMatrix(m);
    writePlacementBranches(m);
    findCoveringPairs(m, log);
    if (m.status.failed()) return;
    solvePlacementCover(m, log, console);
}

} // namespace

void MPLMAIN() {
    PlacementModule& m = placementModule();
    reset(m);
    EngineFile logFile;
    logFile.open(files::kErrorLog);
    EngineLogStream log(logFile);
    // The old proposal goes first: after this run addmeas.out is either complete or absent.
    std::remove(files::kAddedMeters);
    SavedMeasurements saved;
    run(m, log, SparseOptions::consoleStream(), saved);
    // A failed write turns the run into a failure, which also makes the block below put the saved
    // measurement file back.
    if (!m.status.failed() && !writeProposals(m)) {
        log << " CANNOT WRITE ADDMEAS.OUT\n";
        m.status.fail(kPlacementCaseError);
    }
    // measure.dat holds the basis only after a run that succeeded.
    if (m.status.failed() && saved.replaced) {
        // Writes back the saved bytes; if the file cannot be opened, the basis version stays.
        std::FILE* f = std::fopen(files::kMeasurements, "wb");
        if (f != nullptr) {
            std::fwrite(saved.text.data(), 1, saved.text.size(), f);
            std::fclose(f);
        }
    }
    // The status is written on success and failure alike.
    writeStatus(m.status.code());
    log.flush();
    logFile.close();
}

int placementProposalCount() {
    const PlacementModule& m = placementModule();
    // Zero after a failed run, so the cost and existing queries refuse every k as well.
    return m.status.failed() ? 0 : m.proposalCount;
}

int placementProposalCost(int k) {
    const PlacementModule& m = placementModule();
    return k >= 1 && k <= placementProposalCount() ? m.proposalCost[k] : 0;
}

bool placementRowNames(std::vector<std::string>& names, int& existing) {
    names.clear();
    existing = 0;
    PlacementModule& m = placementModule();
    reset(m);
    std::ostringstream quiet;
    readPlacementCase(m, quiet);
    if (!m.status.failed()) readPlacementMeters(m, quiet, files::kMeasurements);
    if (m.status.failed()) return false;
    buildPlacementMatrix(m);
    char name[32];
    // Rows count from 1; a non-zero rowPosition marks an injection, otherwise rowBranch holds a
    // signed branch whose absolute value names it, always printed in its stored from-to direction.
    for (int r = 1; r <= m.NR; ++r) {
        if (const int p = m.rowPosition[r]) {
            std::snprintf(name, sizeof name, "Inj %4d    ", m.busNumber[p]);
        } else {
            const int b = m.rowBranch[r];
            const int l = b < 0 ? -b : b;
            std::snprintf(name, sizeof name, "Flow %3d-%3d", m.fromBus[l], m.toBus[l]);
        }
        names.emplace_back(name);
    }
    existing = m.M0;
    return true;
}

bool placementProposalExisting(int k) {
    const PlacementModule& m = placementModule();
    return k >= 1 && k <= placementProposalCount() && m.proposalExisting[k];
}

PlacementModule& placementModule() {
    // A function-local static: one module is shared by every call and built on first use.
    static PlacementModule module;
    return module;
}

} // namespace tarvex::engine
