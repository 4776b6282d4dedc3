#include "engine/core/EngineLogStream.h"
#include "engine/core/PowerFlow.h"
#include "engine/core/PowerFlowTrace.h"
#include "engine/core/sparse/Sparse.h"

#include <algorithm>
#include <cmath>

// FDLF: the fast decoupled power flow in its XB form. Each iteration is a P-theta
// half-iteration on B' (reactances only) and a Q-V half-iteration on B'' (-B of the
// admittance matrix), both with right-hand sides mismatch / V. B' is factored once per
// run; B'' once plus once per iteration in which a generator changed type. Voltage-
// controlled buses carry 1.0E22 on their B'' diagonal, which holds their voltage.
//
// One iteration, in this order:
//   P half: mismatch and summary line; divergence test; when both mismatches have
//     converged, stop if the limits were checked, else check them and skip the P solve;
//     otherwise solve for the angles, compute Q, and check the limits once the P
//     mismatch is small (limits enforced, voltage-controlled buses present).
//   Q half (not at all when the case has no load bus at this point): mismatch and summary
//     line; when both have converged, stop if the limits were checked, else check them
//     and take the Q mismatch again; otherwise solve for the voltages (refactoring B''
//     when a bus changed type in this iteration).
// The reactive-limit check itself runs at one place, at the head of the Q half.
namespace tarvex::engine {

namespace {

constexpr double kPivotTolerance = 1.0E-8;
constexpr double kPinnedDiagonal = 1.0E22;
// The limit check starts once the P mismatch is this small (single precision, as the
// original program held it).
const double kLimitCheckMismatch = static_cast<double>(0.01f);
constexpr int kRisesToFail = 3; // a fourth consecutive rise of the P mismatch fails

// The iterations of one run: the parts of the run they work on, and their own state,
// which nothing outside FDLF sees.
struct Iteration {
    PowerFlowRun& run;
    const PowerFlowNetwork& net;
    const PowerFlowBranches& br;
    const PowerFlowAdmittance& y;
    PowerFlowFactors& f;
    const PowerFlowSettings& set;
    PowerFlowSolution& sol;

    // Right-hand sides, then corrections, by row; sized for the network by FDLF.
    Table<double, kMaxBuses> rhsP{kUnsized}, rhsQ{kUnsized};
    bool pConverged = false, qConverged = false;
    bool limitsChecked = false; // the reactive-limit check has run
    int rises = 0;              // consecutive iterations with a growing P mismatch
    double previousDp = 1.0E6;  // largest P mismatch of the previous iteration
    bool switched = false;      // a bus changed type in this iteration
    bool bpFactored = false, bppFactored = false;
    bool bppTookBp = false; // B'' was loaded with B''s positions, fill-in and steps
};

enum class Step { Next, Converged, Failed };

void summaryHeading(EngineFile& report) {
    Record r;
    r.blanks(2).text("          CONVERGENCE SUMMARY ");
    report.write(r);
    r.clear();
    r.blanks(2).text(" ITER").blanks(12).text("DELP").blanks(14).text("DELQ");
    report.write(r);
    report.writeEmpty();
}

void summaryLine(Iteration& it, double mismatch, bool reactive) {
    Record r;
    r.blanks(2).real(it.sol.HALFIT, 5, 1).blanks(reactive ? 20 : 2).real(mismatch, 16, 6);
    it.run.files.report.write(r);
    if (it.run.trace) it.run.trace->halfIteration(reactive, mismatch, it.net, it.y, it.sol);
}

Step sparseError(Iteration& it, const char* which, int ierr) {
    Record r;
    r.item(which).item(static_cast<long long>(ierr));
    it.run.log(r);
    it.run.fail(4);
    return Step::Failed;
}

Step divergence(Iteration& it) {
    PowerFlowFiles& files = it.run.files;
    Record r;
    r.blanks(2).text("Power Flow Algorithm Failed to Converge !");
    files.log.writeEmpty();
    it.run.log(r);
    files.report.writeEmpty();
    files.report.write(r);
    it.run.fail(6);
    return Step::Failed;
}

// Loads B' into its solver (the solver overwrites values with factors, so every
// factoring call starts from the assembled entries).
void loadBp(PowerFlowFactors& f) {
    f.BPSOLVER.clear();
    for (int e = 1; e <= f.NZ; ++e) f.BPSOLVER.add(f.IROW[e], f.JCOL[e], f.VALBP[e]);
}

// Whether B'' has the entries of B' in the same order, so that the ordering of B' (a
// function of the positions alone) is the ordering of B'' too.
bool samePattern(const PowerFlowFactors& f, int n) {
    const CSparseMatrix& bp = f.BPSOLVER;
    if (!bp.factoredFor(n) || bp.NZ < f.NZ) return false;
    for (int e = 1; e <= f.NZ; ++e)
        if (f.IROW0[e] != bp.IR[e] || f.JCOL0[e] != bp.JC[e]) return false;
    return true;
}

// B'' from the untreated values with 1.0E22 on the diagonal of every bus that is voltage
// controlled now. Returns the solver options of its factoring call: once B' is factored,
// B'' takes B''s entries as the ordering left them (its fill-in positions appended, with
// zero values) and B''s pivot sequence, which is what the ordering would find again on
// the same positions, and the factorization runs without ordering anew.
SparseOptions loadBpp(Iteration& it) {
    PowerFlowFactors& f = it.f;
    for (int e = 1; e <= f.NZ; ++e) {
        const bool pinned =
            f.IROW0[e] == f.JCOL0[e] && it.sol.BTYPE[it.y.PERM[f.IROW0[e] + 1]] == 3;
        f.VALBPP[e] = pinned ? kPinnedDiagonal : f.VALBPP0[e];
    }
    CSparseMatrix& bpp = f.BPPSOLVER;
    SparseOptions options = SparseOptions::powerFlow();
    const int n = it.net.NB - 1;
    // Again after a change of bus types: the entries in place still have B''s positions,
    // fill-in and steps, which loading them anew would take over once more; only the
    // values change (the fill-in's back to zero).
    if (it.bppTookBp && bpp.refillableFor(n)) {
        for (int e = 1; e <= f.NZ; ++e) bpp.value(e) = f.VALBPP[e];
        for (int e = f.NZ + 1; e <= bpp.entryCount(); ++e) bpp.value(e) = 0.0;
        options.refill = true;
        return options;
    }
    bpp.clear();
    for (int e = 1; e <= f.NZ; ++e) bpp.add(f.IROW0[e], f.JCOL0[e], f.VALBPP[e]);
    if (!it.bpFactored || !samePattern(f, n)) return options;
    const CSparseMatrix& bp = f.BPSOLVER;
    for (int e = f.NZ + 1; e <= bp.NZ; ++e) bpp.add(bp.IR[e], bp.JC[e], 0.0);
    for (int k = 1; k <= n; ++k) {
        bpp.PIVROW[k] = bp.PIVROW[k];
        bpp.PIVCOL[k] = bp.PIVCOL[k];
        bpp.ROWPOS[k] = bp.ROWPOS[k];
        bpp.COLPOS[k] = bp.COLPOS[k];
    }
    bpp.sequenced = true;
    bpp.sequenceOrder = n;
    bpp.fillComplete = bp.fillComplete; // the same positions in the same sequence
    bpp.steps.adopt(bp.steps);
    it.bppTookBp = true;
    options.order = PivotOrder::KeepPrevious;
    return options;
}

// A solve that leaves an angle or a voltage that is not a finite number has diverged.
bool stateFinite(const Iteration& it) {
    for (int p = 2; p <= it.net.NB; ++p) {
        const int i = it.y.PERM[p];
        if (!std::isfinite(it.sol.VANG[i]) || !std::isfinite(it.sol.VMAG[i])) return false;
    }
    return true;
}

bool solveP(Iteration& it) {
    const int nb = it.net.NB;
    const int factor = it.bpFactored ? 0 : 1;
    if (factor == 1) loadBp(it.f);
    const int ierr = SPARSE(it.f.BPSOLVER, it.rhsP, nb - 1, kStoragePerBus * nb, kPivotTolerance,
                            factor, SparseOptions::powerFlow(), it.run.solverLog);
    if (ierr < 0) {
        sparseError(it, " Error in P-SPARSE : IERR =", ierr);
        return false;
    }
    it.bpFactored = true;
    it.sol.HALFIT += 0.5;
    for (int p = 2; p <= nb; ++p) it.sol.VANG[it.y.PERM[p]] += it.rhsP[p - 1];
    if (!stateFinite(it)) {
        divergence(it);
        return false;
    }
    return true;
}

bool solveQ(Iteration& it) {
    const int nb = it.net.NB;
    const int factor = (!it.bppFactored || it.switched) ? 1 : 0;
    const SparseOptions options = factor == 1 ? loadBpp(it) : SparseOptions::powerFlow();
    const int ierr = SPARSE(it.f.BPPSOLVER, it.rhsQ, nb - 1, kStoragePerBus * nb, kPivotTolerance,
                            factor, options, it.run.solverLog);
    if (ierr < 0) {
        sparseError(it, " Error in Q-SPARSE : IERR =", ierr);
        return false;
    }
    it.bppFactored = true;
    it.sol.HALFIT += 0.5;
    for (int p = 2; p <= nb; ++p) it.sol.VMAG[it.y.PERM[p]] += it.rhsQ[p - 1];
    if (!stateFinite(it)) {
        divergence(it);
        return false;
    }
    return true;
}

// std::fmax passes over a NaN, which would let a diverged state pass for converged: a
// mismatch that is not a finite number is the largest of all. (Past that test neither
// value is a NaN, so std::max picks what std::fmax would, without the library call.)
double largestMismatch(double largest, double mismatch) {
    if (!std::isfinite(mismatch)) return HUGE_VAL;
    return std::max(largest, std::fabs(mismatch));
}

double pMismatch(Iteration& it) {
    PowerFlowSolution& sol = it.sol;
    CALCP(it.net, it.br, it.y, sol);
    double largest = 0.0;
    for (int p = 2; p <= it.net.NB; ++p) {
        const int i = it.y.PERM[p];
        const double dp = it.y.PSCH[i] - sol.PCALC[i];
        it.rhsP[p - 1] = dp / sol.VMAG[i];
        largest = largestMismatch(largest, dp);
    }
    return largest;
}

// Rows of voltage-controlled buses get no mismatch: their correction is held at zero.
double qMismatch(Iteration& it) {
    const PowerFlowSolution& sol = it.sol;
    double largest = 0.0;
    for (int p = 2; p <= it.net.NB; ++p) {
        const int i = it.y.PERM[p];
        it.rhsQ[p - 1] = 0.0;
        if (sol.BTYPE[i] == 3) continue;
        const double dq = sol.QGEN[i] - it.net.QLOAD[i] - sol.QCALC[i];
        it.rhsQ[p - 1] = dq / sol.VMAG[i];
        largest = largestMismatch(largest, dq);
    }
    return largest;
}

// The swing bus and the generators still under voltage control produce whatever
// reactive power the network asks of them.
void updateGeneratorQ(const PowerFlowNetwork& net, PowerFlowSolution& sol) {
    sol.QGEN[net.SLACK] = sol.QCALC[net.SLACK] + net.QLOAD[net.SLACK];
    for (int k = 1; k <= net.NGEN; ++k) {
        const int b = net.GENBUS[k];
        if (sol.BTYPE[b] == 3) sol.QGEN[b] = sol.QCALC[b] + net.QLOAD[b];
    }
}

// Q of the state just reached: the injections with refreshed branch caches, and the
// generators that follow them.
void computeQ(Iteration& it) {
    CALCQ(it.net, it.br, it.y, it.sol);
    updateGeneratorQ(it.net, it.sol);
}

bool hasLoadBus(const PowerFlowNetwork& net, const PowerFlowSolution& sol) {
    if (net.NPQ > 0) return true;
    for (int k = 1; k <= net.NGEN; ++k)
        if (sol.BTYPE[net.GENBUS[k]] == 2) return true;
    return false;
}

Step iterate(Iteration& it) {
    it.switched = false;

    // P half-iteration.
    const double dp = pMismatch(it);
    summaryLine(it, dp, false);
    it.pConverged = dp < it.set.TOLP;
    if (!std::isfinite(dp)) return divergence(it);
    it.rises = dp - it.previousDp > 0.0 ? it.rises + 1 : 0;
    it.previousDp = dp;
    if (it.rises > kRisesToFail) return divergence(it);
    bool checkLimits = false;
    if (it.pConverged && it.qConverged) {
        if (it.limitsChecked) return Step::Converged;
        checkLimits = true; // first convergence with limits enforced: no P solve
    } else {
        if (!solveP(it)) return Step::Failed;
        computeQ(it);
        checkLimits = it.net.NPV > 0 && it.set.IQLIM != 0 && dp <= kLimitCheckMismatch;
    }

    // Q half-iteration; taken again when the limit check follows its convergence.
    for (bool first = true;; first = false) {
        if (checkLimits) {
            it.switched = QLIMIT(it.net, it.sol) || it.switched;
            it.limitsChecked = true;
            checkLimits = false;
        }
        // The Q half follows the current bus types: a case without load buses gets one
        // as soon as a generator is held at a reactive limit.
        if (first && !hasLoadBus(it.net, it.sol)) {
            it.qConverged = true;
            return Step::Next;
        }
        it.qConverged = false;
        // A generator returned to voltage control has just been put back at its set
        // point, so the injections computed before the check no longer describe the
        // state; a mismatch taken from them could declare convergence on voltages that
        // were never solved. Recompute them first (a move to load bus changes no voltage
        // and gives the same values again).
        if (it.switched) computeQ(it);
        const double dq = qMismatch(it);
        summaryLine(it, dq, true);
        if (!std::isfinite(dq)) return divergence(it);
        it.qConverged = dq < it.set.TOLQ;
        if (!(it.pConverged && it.qConverged)) break;
        if (it.limitsChecked) return Step::Converged;
        checkLimits = true;
    }
    return solveQ(it) ? Step::Next : Step::Failed;
}

} // namespace

void FDLF(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
          const PowerFlowAdmittance& admittance, PowerFlowFactors& factors,
          const PowerFlowSettings& settings, PowerFlowSolution& solution) {
    if (run.status.failed()) return;
    summaryHeading(run.files.report);
    Iteration it{run, network, branches, admittance, factors, settings, solution};
    it.rhsP.resize(network.NB);
    it.rhsQ.resize(network.NB);
    solution.HALFIT = 0.0;
    it.qConverged = network.NPQ == 0;
    it.limitsChecked = settings.IQLIM == 0;
    for (int k = 1; k <= settings.MAXIT; ++k) {
        const Step step = iterate(it);
        if (step == Step::Failed) return;
        if (step == Step::Converged) {
            solution.CONVERGED = true;
            break;
        }
    }
    // Without a single iteration (MAXIT = 0) the injections were never computed: take
    // them at the flat start, so the swing and generator outputs describe that state
    // rather than zeros.
    if (settings.MAXIT < 1) {
        computeQ(it);
        CALCP(network, branches, admittance, solution);
    }
    PFLOSS(run, network, branches, admittance, solution);
}

} // namespace tarvex::engine
