#include "engine/core/BranchFlows.h"
#include "engine/core/PowerFlow.h"

#include <cmath>

// PFOUT: the result files of a solved case and the body of the report pfoutput.dat.
//
// busotp.dat: the status record, then per bus in file order
//   "  " I4 bus, "  " F6.4 V (p.u.), "  " F7.2 angle (deg), then "  " F10.5 each of
//   generation MW, generation MVAR, PGEN - PLOAD (p.u.), QGEN - QLOAD (p.u.)
// branchotp.dat: per branch end (every branch twice, once from each end)
//   col 1 blank, 2-5 bus, 6 blank, 7-10 other bus, 11 blank, 12-21 P (p.u., 5 dec),
//   22 blank, 23-32 Q, 33-34 blanks, 35-44 current (p.u.), 45-46 blanks,
//   47-48 overload flag (1 / 0)
// The report lists, after the heading, each bus with its generation and load and below
// it the flows leaving it, then the area interchange section.
namespace tarvex::engine {

namespace {

// Radians to degrees with pi held in single precision, as the original program did.
const double kDegreesPerRadian = 180.0 / static_cast<double>(3.14159f);
const double kInterchangeFloor = static_cast<double>(0.001f); // MW

void heading(EngineFile& report) {
    Record r;
    report.writeEmpty();
    r.blanks(2).text("**************************** POWER FLOW REPORT ");
    r.text("***************************");
    report.write(r);
    report.writeEmpty();
    r.clear();
    r.blanks(2).text("BUS ").blanks(2).text("VOLTAGE").blanks(2).text(" ANGLE");
    r.text("        GENERATION          ").text("     LOAD  ");
    report.write(r);
    r.clear();
    r.blanks(2).text("NO. ").blanks(2).text(" (PU)  ").blanks(2).text(" (DEG)");
    r.text("      (MW)      ").text(" (MVAR)     ").text("  (MW)      ").text("  (MVAR)  ");
    report.write(r);
    report.writeEmpty();
}

// Everything the result writers read, and the area tables they fill.
struct Report {
    PowerFlowRun& run;
    const PowerFlowNetwork& net;
    const PowerFlowBranches& br;
    const PowerFlowAdmittance& y;
    PowerFlowSolution& sol;
};

// busotp.dat and the report share a bus's first columns: the bus, voltage and angle, then
// generation MW and MVAR (width 10, 5 decimals). They are formatted once; each file then
// takes its own last two values of the same width.
void writeBus(const Report& rep, int i) {
    const PowerFlowNetwork& net = rep.net;
    const PowerFlowSolution& sol = rep.sol;
    const double base = net.BASEMVA;
    Record r;
    r.blanks(2).integer(net.EXTNUM[i], 4).blanks(2).real(sol.VMAG[i], 6, 4);
    r.blanks(2).real(sol.VANG[i] * kDegreesPerRadian, 7, 2);
    r.blanks(2).real(sol.PGEN[i] * base, 10, 5).blanks(2).real(sol.QGEN[i] * base, 10, 5);
    const std::size_t shared = r.size();

    r.blanks(2).real(sol.PGEN[i] - net.PLOAD[i], 10, 5);
    r.blanks(2).real(sol.QGEN[i] - net.QLOAD[i], 10, 5);
    rep.run.files.bus.write(r);

    r.cut(shared);
    r.blanks(2).real(net.PLOAD[i] * base, 10, 5).blanks(2).real(net.QLOAD[i] * base, 10, 5);
    rep.run.files.report.writeEmpty();
    rep.run.files.report.write(r);
}

void writeFlow(const Report& rep, int l, bool fromEnd, const double* cosine, const double* sine) {
    const PowerFlowNetwork& net = rep.net;
    PowerFlowSolution& sol = rep.sol;
    const BranchEndFlow f = branchEndFlow(net, rep.br, rep.y, sol, l, fromEnd, cosine[l], sine[l]);
    const double base = net.BASEMVA;
    Record r;
    r.blanks(1).integer(net.EXTNUM[f.bus], 4).blanks(1).integer(net.EXTNUM[f.other], 4);
    r.blanks(1).real(f.p, 10, 5).blanks(1).real(f.q, 10, 5);
    r.blanks(2).real(f.current, 10, 5).blanks(2).integer(f.overloaded ? 1 : 0, 2);
    rep.run.files.branch.write(r);

    r.clear();
    r.blanks(4).text("TO-BUS").blanks(2).integer(net.EXTNUM[f.other], 4).blanks(4);
    r.real(f.p * base, 10, 5).text(" MW").blanks(2).real(f.q * base, 10, 5).text(" MVAR");
    r.blanks(3);
    if (f.overloaded)
        r.text("OVERLOAD");
    else
        r.blanks(8);
    rep.run.files.report.write(r);

    const int ai = net.BUSAREA[f.bus];
    const int aj = net.BUSAREA[f.other];
    if (ai == aj) {
        sol.AREALOSS[ai] += f.p * base;
    } else {
        sol.PINT[ai][aj] += f.p * base;
        sol.QINT[ai][aj] += f.q * base;
    }
}

void areaSection(EngineFile& report, const PowerFlowNetwork& net, const PowerFlowSolution& sol) {
    for (int k = 0; k < 3; ++k) report.writeEmpty();
    Record r;
    r.blanks(2).text("*********************** AREA INTERCHANGE REPORT ");
    r.text("***************************");
    report.write(r);
    report.writeEmpty();
    r.clear();
    r.blanks(2).text("FROM AREA");
    report.write(r);
    report.writeEmpty();
    r.clear();
    r.blanks(16).text("TO   AREA").blanks(2).text(" MW FLOW ").text(" MVAR FLOW");
    report.write(r);
    report.writeEmpty();
    for (int a = 1; a <= net.NAREA; ++a) {
        report.writeEmpty();
        r.clear();
        r.blanks(4).integer(a, 4).blanks(3).text("AREA LOSS = ").real(sol.AREALOSS[a], 8, 2);
        r.blanks(2).text("MW");
        report.write(r);
        for (int b = 1; b <= net.NAREA; ++b) {
            if (b == a || !(std::fabs(sol.PINT[a][b]) > kInterchangeFloor)) continue;
            r.clear();
            r.blanks(18).integer(b, 4).blanks(1).real(sol.PINT[a][b], 10, 2);
            r.blanks(2).real(sol.QINT[a][b], 10, 2);
            report.write(r);
        }
    }
}

// BRCHN: for every bus, the branches whose from bus it is and, apart, those whose to bus
// it is, in file order; head per bus, next per branch, -1 at the end.
struct BranchChains {
    BranchChains(int buses, int branches) {
        FRHEAD.resize(buses);
        TOHEAD.resize(buses);
        FRNEXT.resize(branches);
        TONEXT.resize(branches);
        COSD.resize(branches);
        SIND.resize(branches);
    }
    Table<int, kMaxBuses> FRHEAD{kUnsized}, TOHEAD{kUnsized};
    Table<int, kMaxBranches> FRNEXT{kUnsized}, TONEXT{kUnsized};
    // Cosine and sine of each branch's from-bus angle less its to-bus angle, computed
    // once for both ends.
    Table<double, kMaxBranches> COSD{kUnsized}, SIND{kUnsized};
};

void BRCHN(const PowerFlowNetwork& net, const PowerFlowBranches& br, BranchChains& ch) {
    for (int i = 1; i <= net.NB; ++i) ch.FRHEAD[i] = ch.TOHEAD[i] = -1;
    // Walk backwards so that inserting at the head leaves each chain in file order.
    for (int l = br.NBR; l >= 1; --l) {
        ch.FRNEXT[l] = ch.FRHEAD[br.FROMB[l]];
        ch.FRHEAD[br.FROMB[l]] = l;
        ch.TONEXT[l] = ch.TOHEAD[br.TOB[l]];
        ch.TOHEAD[br.TOB[l]] = l;
    }
}

} // namespace

void PFOUT(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
           const PowerFlowAdmittance& admittance, PowerFlowSolution& solution) {
    if (run.status.failed()) return;
    for (auto& row : solution.PINT) row.fill(0.0);
    for (auto& row : solution.QINT) row.fill(0.0);
    solution.AREALOSS.fill(0.0);
    BranchChains chains(network.NB, branches.NBR);
    BRCHN(network, branches, chains);
    for (int l = 1; l <= branches.NBR; ++l) {
        const double angle = solution.VANG[branches.FROMB[l]] - solution.VANG[branches.TOB[l]];
        chains.COSD[l] = std::cos(angle);
        chains.SIND[l] = std::sin(angle);
    }
    const double* cosine = chains.COSD.data();
    const double* sine = chains.SIND.data();

    const Report report{run, network, branches, admittance, solution};
    writeStatusRecord(run.files.bus, 0);
    heading(run.files.report);
    for (int i = 1; i <= network.NB; ++i) {
        writeBus(report, i);
        for (int l = chains.FRHEAD[i]; l > 0; l = chains.FRNEXT[l])
            writeFlow(report, l, true, cosine, sine);
        for (int l = chains.TOHEAD[i]; l > 0; l = chains.TONEXT[l])
            writeFlow(report, l, false, cosine, sine);
    }
    areaSection(run.files.report, network, solution);
}

} // namespace tarvex::engine
