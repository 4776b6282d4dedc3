#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/opf/FreeFormatReader.h"
#include "engine/opf/Opf.h"

#include <cmath>
#include <cstdio>

// OPFMAIN, the optimal power flow entry point.
//
// 1. Economic dispatch with losses: a power flow gives the losses, the dispatch program
//    spreads load plus losses over the cost segments at least cost, and the next power
//    flow runs with that dispatch, until the cost changes by no more than CTOL (or the
//    dispatch repeats itself, or OMAXIT programs were solved).
// 2. Without limit constraints one reporting power flow with the dispatch ends the run.
//    With them, each reporting power flow is checked for violated branch ratings and bus
//    voltages; their sensitivities to the generator outputs give rows of a constrained
//    program, and its dispatch is run again, until nothing is violated (status 0) or
//    OMAXIT programs were solved (status 71).
// The generator buses stay voltage-controlled at their dispatched real outputs, so the
// report reproduces the dispatch; a voltage limit moves their voltage set points.
// With "Minimise losses" each program of the economic dispatch weighs the generators'
// outputs by their incremental losses at the last power flow, and the moves of the
// outputs are bounded by a step that halves whenever a generator turns back.
//
// opfpass.out lists the programs of the run, one line each, so that the losses loop can be
// watched converging:
//   columns  1-4   pass (1, 2, ... over the whole run)
//            6     phase (1 economic dispatch with losses, 2 limit-constrained dispatch)
//            8-19  cost of the program's dispatch, $/hr (the report's TOTAL COST)
//           21-32  losses of the power flow the program started from, MW
//           34-45  incremental cost of the marginal generator, $/MWh (0 when none)
//           47-51  bus of the marginal generator (0 when every generator ends on a
//                  breakpoint of its cost curve)
//           53-56  violated branch ratings and bus voltages the program was given (0 in
//                  phase 1)
namespace tarvex::engine {

namespace {

constexpr int kUnreadableSettings = 3;
constexpr int kLpFailed = 70;
constexpr int kConstrainedLimitReached = 71;
constexpr double kStartingCostChange = 100.0;
// First bound on a generator's move with "Minimise losses", p.u.
constexpr double kFirstLossStep = 0.5;

bool readParameters(OpfModule& s) {
    FreeFormatReader in(files::kPowerFlowParameters);
    if (in.readInt(s.set.MAXIT) && in.readReal(s.set.TOLP) && in.readReal(s.set.TOLQ) &&
        in.readInt(s.set.IQLIM))
        return true;
    s.fail(kUnreadableSettings);
    s.log(" DATA ERROR : pfparam.dat DOES NOT HOLD MAXIT, TOLP, TOLQ AND IQLIM");
    OPFSTATUS(kUnreadableSettings);
    return false;
}

// With "Minimise losses", the incremental losses at the last power flow.
bool lossSensitivities(OpfModule& s) {
    if (s.set.MINLOSS == 0 || OPFLOSS(s)) return true;
    s.fail(kLpFailed);
    s.log(" OPF ERROR : THE POWER FLOW JACOBIAN IS SINGULAR AT THE CURRENT DISPATCH");
    OPFSTATUS(kLpFailed);
    return false;
}

void writePass(OpfModule& s, int phase) {
    const int g = s.disp.MARGINAL;
    const double base = s.pf.network.BASEMVA;
    Record r;
    r.integer(++s.disp.PASS, 4).blanks(1).integer(phase, 1).blanks(1);
    r.real(s.disp.COST, 12, 2).blanks(1).real(s.pf.solution.PLOSS, 12, 4).blanks(1);
    r.real(g > 0 ? s.disp.LAMBDA[g] / base : 0.0, 12, 4).blanks(1);
    r.integer(g > 0 ? s.cost.OGBUS[g] : 0, 5).blanks(1);
    r.integer(phase == 2 ? s.viol.NVL + s.viol.NVV : 0, 4);
    s.passes.write(r);
}

void economicDispatch(OpfModule& s) {
    s.disp.DCOST = kStartingCostChange;
    s.disp.FPREV = 0.0;
    s.disp.OITER = 0;
    Table<double, kMaxOpfGenerators> lastMove{};
    while (s.disp.DCOST > s.set.CTOL && s.disp.OITER < s.set.OMAXIT) {
        if (!OPFPF(s, false)) return;
        if (!lossSensitivities(s)) return;
        if (!OPFLP(s, false)) return;
        writePass(s, 1);
        if (s.set.MINLOSS != 0) {
            // A generator that turns back halves the step of every later program.
            bool turned = false;
            for (int g = 1; g <= s.cost.NOPG; ++g) {
                const double move = s.disp.PDISP[g] - s.disp.PNOW[g];
                if (move * lastMove[g] < 0.0) turned = true;
                lastMove[g] = move;
            }
            if (s.disp.PSTEP == 0.0) s.disp.PSTEP = kFirstLossStep;
            if (turned) s.disp.PSTEP *= 0.5;
        }
        const bool converged = OPFSAVE(s);
        ++s.disp.OITER;
        s.disp.DCOST = converged ? 0.0 : std::fabs(s.disp.F - s.disp.FPREV);
        s.disp.FPREV = s.disp.F;
    }
}

// The swing bus holds its voltage whatever the dispatch: limits that exclude it cannot
// be met.
bool swingWithinLimits(OpfModule& s) {
    const PowerFlowModule& m = s.pf;
    const double v = m.network.VDES[m.network.SLACK];
    if (v <= s.set.VMAXO && v >= s.set.VMINO) return true;
    s.fail(kLpFailed);
    char text[200];
    std::snprintf(text, sizeof text,
                  " OPF ERROR : THE SWING BUS %d HOLDS %.3f P.U., OUTSIDE THE VOLTAGE LIMITS "
                  "%.3f TO %.3f P.U.; NO DISPATCH CAN MEET THEM",
                  m.network.EXTNUM[m.network.SLACK], v, s.set.VMINO, s.set.VMAXO - 0.001);
    s.log(text);
    OPFSTATUS(kLpFailed);
    return false;
}

void constrainedDispatch(OpfModule& s) {
    if (!swingWithinLimits(s)) return;
    s.disp.OITER = 0;
    s.viol.NVL = s.viol.NVV = 1;
    while (s.disp.OITER < s.set.OMAXIT && (s.viol.NVL > 0 || s.viol.NVV > 0)) {
        if (!OPFPF(s, true)) return;
        OPFLIM(s);
        if (s.status.failed()) return;
        if (s.viol.NVL == 0 && s.viol.NVV == 0) return;
        if (!OPFSENS(s)) return;
        if (!lossSensitivities(s)) return;
        if (!OPFLP(s, true)) return;
        writePass(s, 2);
        OPFSAVE(s);
        ++s.disp.OITER;
    }
    if (s.disp.OITER >= s.set.OMAXIT) {
        s.fail(kConstrainedLimitReached);
        s.log(" OPF ERROR : LIMIT-CONSTRAINED DISPATCH REACHED ITS ITERATION LIMIT");
        OPFSTATUS(kConstrainedLimitReached);
    }
}

void run(OpfModule& s) {
    s.reset();
    PowerFlowModule& m = s.pf;
    m.reset();
    m.files.log.open(files::kErrorLog);
    s.passes.open(files::kOptimalPowerFlowPasses);
    if (readParameters(s)) {
        // The case once, for the generator mapping and the base.
        READPF(m);
        if (m.status.failed()) {
            s.fail(m.status.code());
            OPFSTATUS(m.status.code());
        } else if (m.network.NB > kMaxOpfBuses) {
            constexpr int kNetworkTooLarge = 76; // as a dispatch program too large
            s.fail(kNetworkTooLarge);
            char text[96];
            std::snprintf(text, sizeof text, " OPF ERROR : %d BUSES EXCEED THE %d OF THE TABLES",
                          m.network.NB, kMaxOpfBuses);
            s.log(text);
            OPFSTATUS(kNetworkTooLarge);
        }
    }
    if (!s.status.failed()) {
        OPFREAD(s);
        if (s.status.failed()) OPFSTATUS(s.status.code());
    }
    if (!s.status.failed()) economicDispatch(s);
    if (!s.status.failed()) {
        if (s.set.ICONS < 1)
            OPFPF(s, true);
        else
            constrainedDispatch(s);
    }
    m.files.closeAll();
    OPFPRICE(s);
    // A run that failed before its first program still replaces an earlier run's passes.
    if (!s.passes.written()) s.passes.writeRaw("", 0);
    s.passes.close();
}

} // namespace

OpfModule& opfModule() {
    static OpfModule module;
    return module;
}

void OPFMAIN() {
    OpfModule& s = opfModule();
    try {
        run(s);
    } catch (...) {
        // Nothing may cross the boundary to the editor.
        s.pf.files.closeAll();
        s.passes.close();
    }
}

} // namespace tarvex::engine
