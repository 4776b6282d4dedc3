#include "engine/core/NewtonRaphson.h"

#include "engine/core/PowerFlow.h"
#include "engine/core/PowerFlowTrace.h"
#include "engine/core/sparse/Sparse.h"
#include "engine/core/sparse/SparseStorage.h"

#include <cmath>
#include <sstream>

// The branch terms of the injections (see Injections.cpp), with d = t_i - t_j, v = V_i V_j,
// Gf + jBf the branch's element in the from bus's row and Gt + jBt in the to bus's row
// (G + jB both, unless a phase shift turns them apart):
//   P_i += v (Gf cos d + Bf sin d)     P_j += v (Gt cos d - Bt sin d)
//   Q_i += v (Gf sin d - Bf cos d)     Q_j += v (-Gt sin d - Bt cos d)
// and the diagonal terms P_i += V_i^2 G_ii, Q_i -= V_i^2 B_ii. The Jacobian is their
// derivative, term by term: each branch adds a 2 x 2 block at (i, j) and (j, i) and to
// the diagonal blocks of both ends; the voltage derivative of a branch term is the term
// divided by that voltage.
//
// Variables interleave by bus position p = 2..NB: the angle in row 2p - 3, the voltage
// in row 2p - 2. A voltage-controlled bus keeps its voltage row with a unit diagonal
// and a zero right-hand side, so the order stays 2 (NB - 1) whatever the bus types.
namespace tarvex::engine {

namespace {

constexpr double kPivotTolerance = 1.0E-10;
// The reactive-limit check starts once the P mismatch is this small, as in the fast
// decoupled iterations.
const double kLimitCheckMismatch = static_cast<double>(0.01f);
// A largest mismatch beyond this (p.u.) has diverged.
constexpr double kDivergedMismatch = 1.0E10;

constexpr int kOrder = 2 * kMaxBuses;
// Entries as assembled (four per bus, eight per branch) with room for the fill-in.
constexpr int kEntries = 4 * kMaxMatrixEntries;
using JacobianStorage = CSparseStorage<kEntries, kOrder>;

int angleRow(int p) {
    return 2 * p - 3;
}
int voltageRow(int p) {
    return 2 * p - 2;
}

// A 2 x 2 block: rows P, Q; columns angle, voltage.
struct Block {
    double pt = 0.0, pv = 0.0, qt = 0.0, qv = 0.0;
};

// The Jacobian's storage and the work vectors: too large for the stack at full capacity;
// one for the process, reloaded before every factorization.
struct Work {
    JacobianStorage jacobian;
    Table<double, kOrder> rhs{}; // mismatches, then corrections, by row
    Table<Block, kMaxBuses> diagonal{};
    std::ostringstream messages; // the solver's messages of one factorization
};

Work& work() {
    static Work w;
    return w;
}

struct Iteration {
    PowerFlowRun& run;
    const PowerFlowNetwork& net;
    const PowerFlowBranches& br;
    const PowerFlowAdmittance& y;
    const PowerFlowSettings& set;
    PowerFlowSolution& sol;
    CSparseMatrix& jacobian;
    Table<double, kOrder>& rhs;
    Table<Block, kMaxBuses>& diagonal;
    std::ostringstream& messages;
    double dp = 0.0, dq = 0.0; // largest P and Q mismatch
};

double largestMismatch(double largest, double mismatch) {
    if (!std::isfinite(mismatch)) return HUGE_VAL;
    return std::fmax(largest, std::fabs(mismatch));
}

// The swing bus and the generators under voltage control produce whatever reactive
// power the network asks of them.
void followGenerators(const PowerFlowNetwork& net, PowerFlowSolution& sol) {
    sol.QGEN[net.SLACK] = sol.QCALC[net.SLACK] + net.QLOAD[net.SLACK];
    for (int k = 1; k <= net.NGEN; ++k) {
        const int b = net.GENBUS[k];
        if (sol.BTYPE[b] == 3) sol.QGEN[b] = sol.QCALC[b] + net.QLOAD[b];
    }
}

// Injections of the current state and the right-hand side; voltage rows of voltage-
// controlled buses get none.
void mismatches(Iteration& it) {
    PowerFlowSolution& sol = it.sol;
    CALCQ(it.net, it.br, it.y, sol); // refreshes the branch angle caches CALCP reads
    CALCP(it.net, it.br, it.y, sol);
    followGenerators(it.net, sol);
    it.dp = it.dq = 0.0;
    for (int p = 2; p <= it.net.NB; ++p) {
        const int i = it.y.PERM[p];
        const double dp = it.y.PSCH[i] - sol.PCALC[i];
        it.rhs[angleRow(p)] = dp;
        it.dp = largestMismatch(it.dp, dp);
        it.rhs[voltageRow(p)] = 0.0;
        if (sol.BTYPE[i] == 3) continue;
        const double dq = sol.QGEN[i] - it.net.QLOAD[i] - sol.QCALC[i];
        it.rhs[voltageRow(p)] = dq;
        it.dq = largestMismatch(it.dq, dq);
    }
}

bool isVariableVoltage(const Iteration& it, int p) {
    return p >= 2 && it.sol.BTYPE[it.y.PERM[p]] != 3;
}

// Adds block b at rows of position p and columns of position q (p != q): rows and
// columns that are no variable are left out.
void addBlock(Iteration& it, int p, int q, const Block& b) {
    if (p < 2 || q < 2) return;
    CSparseMatrix& m = it.jacobian;
    const bool vRow = isVariableVoltage(it, p);
    const bool vCol = isVariableVoltage(it, q);
    m.add(angleRow(p), angleRow(q), b.pt);
    if (vCol) m.add(angleRow(p), voltageRow(q), b.pv);
    if (vRow) m.add(voltageRow(p), angleRow(q), b.qt);
    if (vRow && vCol) m.add(voltageRow(p), voltageRow(q), b.qv);
}

void addDiagonal(Iteration& it, int p) {
    CSparseMatrix& m = it.jacobian;
    const Block& b = it.diagonal[p];
    m.add(angleRow(p), angleRow(p), b.pt);
    if (!isVariableVoltage(it, p)) {
        m.add(voltageRow(p), voltageRow(p), 1.0);
        return;
    }
    m.add(angleRow(p), voltageRow(p), b.pv);
    m.add(voltageRow(p), angleRow(p), b.qt);
    m.add(voltageRow(p), voltageRow(p), b.qv);
}

void assemble(Iteration& it) {
    const PowerFlowSolution& sol = it.sol;
    it.jacobian.clear();
    for (int p = 1; p <= it.net.NB; ++p) {
        const int i = it.y.PERM[p];
        const double v = sol.VMAG[i];
        it.diagonal[p] = Block{0.0, 2.0 * v * it.y.GDIAG[p], 0.0, -2.0 * v * it.y.BDIAG[p]};
    }
    for (int l = 1; l <= it.br.NBR; ++l) {
        const int i = it.br.FROMB[l];
        const int j = it.br.TOB[l];
        const int pi = it.y.IPERM[i];
        const int pj = it.y.IPERM[j];
        const double vi = sol.VMAG[i];
        const double vj = sol.VMAG[j];
        const double v = vi * vj;
        const double d = sol.VANG[i] - sol.VANG[j];
        const double c = std::cos(d), s = std::sin(d);
        // The from bus's row takes Yft = gf + j bf, the to bus's row Ytf = gt + j bt: on a
        // phase shifter G + jB turned by +phi and -phi, otherwise both G + jB.
        const double gf = it.y.GFT[l], bf = it.y.BFT[l];
        const double gt = it.y.GTF[l], bt = it.y.BTF[l];
        // The four branch terms and their derivatives by t_i (by t_j: the negative).
        const double pi_ = v * (gf * c + bf * s), pj_ = v * (gt * c - bt * s);
        const double qi_ = v * (gf * s - bf * c), qj_ = v * (-gt * s - bt * c);
        const double dpi = v * (-gf * s + bf * c), dpj = v * (-gt * s - bt * c);
        const double dqi = v * (gf * c + bf * s), dqj = v * (-gt * c + bt * s);

        Block& di = it.diagonal[pi];
        di.pt += dpi;
        di.pv += pi_ / vi;
        di.qt += dqi;
        di.qv += qi_ / vi;
        Block& dj = it.diagonal[pj];
        dj.pt -= dpj;
        dj.pv += pj_ / vj;
        dj.qt -= dqj;
        dj.qv += qj_ / vj;
        addBlock(it, pi, pj, Block{-dpi, pi_ / vj, -dqi, qi_ / vj});
        addBlock(it, pj, pi, Block{dpj, pj_ / vi, dqj, qj_ / vi});
    }
    for (int p = 2; p <= it.net.NB; ++p) addDiagonal(it, p);
}

void summaryHeading(EngineFile& report) {
    Record r;
    r.blanks(2).text("          CONVERGENCE SUMMARY ");
    report.write(r);
    r.clear();
    r.blanks(2).text(" ITER").blanks(12).text("DELP").blanks(14).text("DELQ");
    report.write(r);
    report.writeEmpty();
}

// One P and one Q line per iteration, in the columns of the fast decoupled summary.
void summaryLines(Iteration& it, int iteration) {
    Record r;
    r.blanks(2).real(iteration, 5, 1).blanks(2).real(it.dp, 16, 6);
    it.run.files.report.write(r);
    r.clear();
    r.blanks(2).real(iteration, 5, 1).blanks(20).real(it.dq, 16, 6);
    it.run.files.report.write(r);
    if (it.run.trace) it.run.trace->newtonIteration(iteration, it.dp, it.dq, it.net, it.y, it.sol);
}

void methodLine(Iteration& it, int iterations) {
    EngineFile& report = it.run.files.report;
    report.writeEmpty();
    Record r;
    r.blanks(2).text("METHOD : NEWTON-RAPHSON, ").number(iterations);
    r.text(iterations == 1 ? " ITERATION" : " ITERATIONS");
    if (!it.sol.CONVERGED) r.text(", NOT CONVERGED");
    report.write(r);
}

void divergence(Iteration& it) {
    PowerFlowFiles& files = it.run.files;
    Record r;
    r.blanks(2).text("Power Flow Algorithm Failed to Converge !");
    files.log.writeEmpty();
    it.run.log(r);
    files.report.writeEmpty();
    files.report.write(r);
    it.run.fail(6);
}

// Whether the assembled Jacobian and the right-hand side of order n are numbers
// throughout: a pivot search is no remedy for a state that has overflowed.
bool finite(const Iteration& it, int n) {
    for (int r = 1; r <= n; ++r)
        if (!std::isfinite(it.rhs[r])) return false;
    const CSparseMatrix& m = it.jacobian;
    for (int e = 1; e <= m.entryCount(); ++e)
        if (!std::isfinite(m.value(e))) return false;
    return true;
}

// Factors the assembled Jacobian and solves for the corrections (in rhs). Unsymmetric
// values on a symmetric pattern: factored in minimum-degree order without a pivot search.
// That static order can meet a zero pivot on a Jacobian that is regular: a bus whose
// branch susceptances cancel (a series capacitor against the line that feeds the bus)
// has a zero dP/dtheta diagonal at a flat start, and another variable must pivot first.
// Then the Jacobian is assembled again and factored with partial pivoting; only when
// that too finds the matrix singular (or any other failure) does the step fail. Returns
// IERR; the solver's messages of the first attempt reach the log unless the second
// attempt succeeds.
int solve(Iteration& it, int n) {
    const int nstore = 4 * kStoragePerBus * it.net.NB;
    SparseOptions options;
    options.order = PivotOrder::MinimumDegree;
    std::ostringstream& messages = it.messages;
    messages.str("");
    int ierr = SPARSE(it.jacobian, it.rhs, n, nstore, kPivotTolerance, 1, options, messages);
    if (ierr == -3) {
        // The factorization overwrote the entries; a failed one leaves the right-hand side
        // as it was.
        assemble(it);
        if (finite(it, n)) {
            options.pivotSearch = true;
            std::ostringstream searched;
            const int retry =
                SPARSE(it.jacobian, it.rhs, n, nstore, kPivotTolerance, 1, options, searched);
            if (retry == 0 && it.jacobian.zeroPivotCount() == 0) return 0;
            if (retry < 0) {
                messages << searched.str();
                ierr = retry;
            }
        }
    }
    if (!messages.str().empty()) it.run.solverLog << messages.str();
    return ierr;
}

// Assembles, factors and solves, then moves the state. False after a failure.
bool step(Iteration& it) {
    assemble(it);
    const int n = 2 * (it.net.NB - 1);
    const int ierr = solve(it, n);
    if (ierr < 0) {
        Record r;
        r.item(" Error in J-SPARSE : IERR =").item(static_cast<long long>(ierr));
        it.run.log(r);
        it.run.fail(4);
        return false;
    }
    for (int p = 2; p <= it.net.NB; ++p) {
        const int i = it.y.PERM[p];
        it.sol.VANG[i] += it.rhs[angleRow(p)];
        if (isVariableVoltage(it, p)) it.sol.VMAG[i] += it.rhs[voltageRow(p)];
    }
    return true;
}

} // namespace

void NEWTON(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
            const PowerFlowAdmittance& admittance, const PowerFlowSettings& settings,
            PowerFlowSolution& solution) {
    if (run.status.failed()) return;
    summaryHeading(run.files.report);
    Work& w = work();
    Iteration it{run,      network,    branches, admittance, settings,
                 solution, w.jacobian, w.rhs,    w.diagonal, w.messages};
    const bool enforce = settings.IQLIM != 0;
    bool limitsChecked = !enforce;
    int iterations = 0;
    for (;;) {
        mismatches(it);
        bool converged = it.dp < settings.TOLP && it.dq < settings.TOLQ;
        if (enforce && (converged || (network.NPV > 0 && it.dp <= kLimitCheckMismatch))) {
            if (QLIMIT(network, solution)) {
                mismatches(it);
                converged = it.dp < settings.TOLP && it.dq < settings.TOLQ;
            }
            limitsChecked = true;
        }
        summaryLines(it, iterations);
        if (!(std::fmax(it.dp, it.dq) <= kDivergedMismatch)) {
            divergence(it);
            return;
        }
        if (converged && limitsChecked) {
            solution.CONVERGED = true;
            break;
        }
        if (iterations >= settings.MAXIT) break;
        if (!step(it)) return;
        ++iterations;
    }
    solution.ITERATIONS = iterations;
    methodLine(it, iterations);
    PFLOSS(run, network, branches, admittance, solution);
}

void NEWTON(PowerFlowModule& m) {
    NEWTON(m, m.network, m.branches, m.admittance, m.settings, m.solution);
}

} // namespace tarvex::engine
