#include "engine/core/sparse/Sparse.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityStatus.h"

#include <cmath>
#include <ostream>
#include <span>

// TSSTEP: one time step. The machine differential equations are discretized by the
// trapezoidal rule and solved together with the stator and network equations by
// Newton's method; the Jacobian is built and factored afresh in every iteration.
namespace tarvex::engine::stability {

namespace {

double saturation(double efd) {
    return 0.0039 * std::exp(1.555 * efd);
}
// d/dE of (KE + SE(E)) E without KE.
double saturationSlope(double efd) {
    return 0.0039 * std::exp(1.555 * efd) * (1.0 + 1.555 * efd);
}

// Right-hand sides of the two-axis machine with its DC1 exciter, in state order
// E'q, E'd, delta, omega, Efd, Rf, VR; reads the machine and exciter data and the
// constants PM and VREF of the state.
void twoAxisDerivatives(const StabilityMachineData& g, const StabilityExciterData& ex,
                        const StabilityState& st, int i, const double* x, double id, double iq,
                        double v, double* f) {
    const double eqp = x[0], edp = x[1], omega = x[3], efd = x[4], rf = x[5], vr = x[6];
    const double k = kSynchronousSpeed / (2.0 * g.H[i]);
    f[0] = (-eqp - (g.XD[i] - g.XDP[i]) * id + efd) / g.TDOP[i];
    f[1] = (-edp + (g.XQ[i] - g.XQP[i]) * iq) / g.TQOP[i];
    f[2] = omega - kSynchronousSpeed;
    f[3] = (st.PM[i] - edp * id - eqp * iq - (g.XQP[i] - g.XDP[i]) * id * iq -
            g.D[i] * (omega - kSynchronousSpeed)) *
           k;
    f[4] = (-(ex.KE[i] + saturation(efd)) * efd + vr) / ex.TE[i];
    f[5] = (-rf + (ex.KF[i] / ex.TF[i]) * efd) / ex.TF[i];
    f[6] = (-vr + ex.KA[i] * rf - (ex.KA[i] * ex.KF[i] / ex.TF[i]) * efd +
            ex.KA[i] * (st.VREF[i] - v)) /
           ex.TA[i];
}

class Assembly {
public:
    explicit Assembly(StabilityNewton& w) : m_w(w) { w.JAC.clear(); }
    void entry(int row, int col, double value) {
        if (std::fabs(value) < kSmallEntry) return;
        if (!m_w.JAC.add(row, col, value)) m_full = true;
    }
    void residual(int row, double value) { m_w.F[row] = value; }
    bool full() const { return m_full; }

private:
    StabilityNewton& m_w;
    bool m_full = false;
};

// Reads the step, the machine data and the state; writes the machine's rows.
void classicalRows(const StabilitySettings& set, const StabilityMachineData& g,
                   const StabilityState& st, const StabilityNewton& w, Assembly& a, int i) {
    const double h = set.DT / 2.0;
    const double k = kSynchronousSpeed / (2.0 * g.H[i]);
    const int b = w.machineBase(g, i);
    const int vcol = w.busBase(i) + 1, tcol = vcol + 1;
    const double v = st.VM[i], s = std::sin(st.DELTA[i] - st.VA[i]),
                 c = std::cos(st.DELTA[i] - st.VA[i]);
    const double e = st.EQP[i];
    a.residual(b + 1,
               st.DELTA[i] - st.DELTA_N[i] -
                   h * ((st.OMEGA[i] - kSynchronousSpeed) + (st.OMEGA_N[i] - kSynchronousSpeed)));
    a.entry(b + 1, b + 1, 1.0);
    a.entry(b + 1, b + 2, -h);
    a.residual(b + 2, st.OMEGA[i] - st.OMEGA_N[i] -
                          h * k * ((st.PM[i] - e * st.IQ[i]) + (st.PM[i] - e * st.IQ_N[i])));
    a.entry(b + 2, b + 2, 1.0);
    a.entry(b + 2, b + 4, h * k * e);
    // Stator: V sin(delta - theta) - X'd Iq = 0, V cos(delta - theta) + X'd Id - E' = 0.
    a.residual(b + 3, v * s - g.XDP[i] * st.IQ[i]);
    a.entry(b + 3, b + 1, v * c);
    a.entry(b + 3, b + 4, -g.XDP[i]);
    a.entry(b + 3, vcol, s);
    a.entry(b + 3, tcol, -v * c);
    a.residual(b + 4, v * c + g.XDP[i] * st.ID[i] - e);
    a.entry(b + 4, b + 1, -v * s);
    a.entry(b + 4, b + 3, g.XDP[i]);
    a.entry(b + 4, vcol, c);
    a.entry(b + 4, tcol, v * s);
}

// Reads the step, the machine and exciter data and the state; writes the machine's rows.
void twoAxisRows(const StabilitySettings& set, const StabilityMachineData& g,
                 const StabilityExciterData& ex, const StabilityState& st, const StabilityNewton& w,
                 Assembly& a, int i) {
    const double h = set.DT / 2.0;
    const double k = kSynchronousSpeed / (2.0 * g.H[i]);
    const int b = w.machineBase(g, i);
    const int vcol = w.busBase(i) + 1, tcol = vcol + 1;
    const double v = st.VM[i], s = std::sin(st.DELTA[i] - st.VA[i]),
                 c = std::cos(st.DELTA[i] - st.VA[i]);
    const double id = st.ID[i], iq = st.IQ[i];
    const double x[7] = {st.EQP[i], st.EDP[i], st.DELTA[i], st.OMEGA[i],
                         st.EFD[i], st.RF[i],  st.VR[i]};
    const double xn[7] = {st.EQP_N[i], st.EDP_N[i], st.DELTA_N[i], st.OMEGA_N[i],
                          st.EFD_N[i], st.RF_N[i],  st.VR_N[i]};
    double f[7], fn[7];
    twoAxisDerivatives(g, ex, st, i, x, id, iq, v, f);
    // The old point with the saved states and the present currents and voltage.
    twoAxisDerivatives(g, ex, st, i, xn, id, iq, v, fn);
    for (int r = 0; r < 7; ++r) a.residual(b + 1 + r, x[r] - xn[r] - h * (f[r] + fn[r]));
    const int eq = b + 1, ed = b + 2, dl = b + 3, om = b + 4, ef = b + 5, rf = b + 6, vr = b + 7;
    const int cid = b + 8, ciq = b + 9;
    // Residual derivative: the identity minus h df/dx, one entry per position.
    a.entry(eq, eq, 1.0 + h / g.TDOP[i]);
    a.entry(dl, dl, 1.0);
    a.entry(eq, cid, h * (g.XD[i] - g.XDP[i]) / g.TDOP[i]);
    a.entry(eq, ef, -h / g.TDOP[i]);
    a.entry(ed, ed, 1.0 + h / g.TQOP[i]);
    a.entry(ed, ciq, -h * (g.XQ[i] - g.XQP[i]) / g.TQOP[i]);
    a.entry(dl, om, -h);
    a.entry(om, ed, h * k * id);
    a.entry(om, eq, h * k * iq);
    a.entry(om, cid, h * k * (x[1] + (g.XQP[i] - g.XDP[i]) * iq));
    a.entry(om, ciq, h * k * (x[0] + (g.XQP[i] - g.XDP[i]) * id));
    a.entry(om, om, 1.0 + h * k * g.D[i]);
    a.entry(ef, ef, 1.0 + h * (ex.KE[i] + saturationSlope(x[4])) / ex.TE[i]);
    a.entry(ef, vr, -h / ex.TE[i]);
    a.entry(rf, rf, 1.0 + h / ex.TF[i]);
    a.entry(rf, ef, -h * ex.KF[i] / (ex.TF[i] * ex.TF[i]));
    a.entry(vr, vr, 1.0 + h / ex.TA[i]);
    a.entry(vr, rf, -h * ex.KA[i] / ex.TA[i]);
    a.entry(vr, ef, h * ex.KA[i] * ex.KF[i] / (ex.TF[i] * ex.TA[i]));
    a.entry(vr, vcol, h * ex.KA[i] / ex.TA[i]);
    // Stator: E'd - V sin - Rs Id + X'q Iq = 0, E'q - V cos - Rs Iq - X'd Id = 0.
    a.residual(b + 8, x[1] - v * s - g.RS[i] * id + g.XQP[i] * iq);
    a.entry(b + 8, ed, 1.0);
    a.entry(b + 8, dl, -v * c);
    a.entry(b + 8, tcol, v * c);
    a.entry(b + 8, vcol, -s);
    a.entry(b + 8, cid, -g.RS[i]);
    a.entry(b + 8, ciq, g.XQP[i]);
    a.residual(b + 9, x[0] - v * c - g.RS[i] * iq - g.XDP[i] * id);
    a.entry(b + 9, eq, 1.0);
    a.entry(b + 9, dl, v * s);
    a.entry(b + 9, tcol, -v * s);
    a.entry(b + 9, vcol, -c);
    a.entry(b + 9, ciq, -g.RS[i]);
    a.entry(b + 9, cid, -g.XDP[i]);
}

bool significant(const Complex& y) {
    return std::fabs(y.real()) >= kSmallAdmittance || std::fabs(y.imag()) >= kSmallAdmittance;
}

// Reads the network, the machine currents and the network sums; writes the bus's rows.
void busRows(const StabilityCaseData& cs, const StabilityMachineData& g, const StabilityNetwork& n,
             const StabilityState& st, const StabilityNewton& w, Assembly& a, int p) {
    const int prow = w.busBase(p) + 1, qrow = prow + 1;
    const double vp = st.VM[p];
    double pRes = -st.PL[p] - vp * st.PS[p];
    double qRes = -st.QL[p] - vp * st.QS[p];
    double dPdV = -2.0 * vp * n.YLOAD[p].real() - st.PS[p];
    double dQdV = 2.0 * vp * n.YLOAD[p].imag() - st.QS[p];
    double dPdT = 0.0, dQdT = 0.0;
    if (p <= cs.NMAC) {
        // The machine's injection through its stator currents.
        const int i = p;
        const int b = w.machineBase(g, i);
        const int dl = b + (g.MODEL == kModelTwoAxis ? 3 : 1);
        const int cid = b + g.blockSize() - 1, ciq = cid + 1;
        const double s = std::sin(st.DELTA[i] - st.VA[p]), c = std::cos(st.DELTA[i] - st.VA[p]);
        const double id = st.ID[i], iq = st.IQ[i];
        pRes += id * vp * s + iq * vp * c;
        qRes += id * vp * c - iq * vp * s;
        const double dPdDelta = id * vp * c - iq * vp * s;
        const double dQdDelta = -id * vp * s - iq * vp * c;
        a.entry(prow, dl, dPdDelta);
        a.entry(qrow, dl, dQdDelta);
        dPdT -= dPdDelta;
        dQdT -= dQdDelta;
        dPdV += id * s + iq * c;
        dQdV += id * c - iq * s;
        a.entry(prow, cid, vp * s);
        a.entry(prow, ciq, vp * c);
        a.entry(qrow, cid, vp * c);
        a.entry(qrow, ciq, -vp * s);
    }
    const Complex ypp = n.YB[p][p];
    dPdV -= vp * ypp.real();
    dQdV += vp * ypp.imag();
    for (int q = 1; q <= cs.NBUS; ++q) {
        if (q == p) continue;
        const Complex y = n.YB[p][q];
        if (!significant(y)) continue;
        const double gq = y.real(), bq = y.imag();
        const double d = st.VA[p] - st.VA[q];
        const double s = std::sin(d), c = std::cos(d);
        const double vq = st.VM[q];
        const int vcol = w.busBase(q) + 1, tcol = vcol + 1;
        // Residual = -(network power); network P = Vp sum Vq (G cos + B sin).
        a.entry(prow, tcol, -vp * vq * (gq * s - bq * c));
        a.entry(prow, vcol, -vp * (gq * c + bq * s));
        a.entry(qrow, tcol, vp * vq * (gq * c + bq * s));
        a.entry(qrow, vcol, -vp * (gq * s - bq * c));
        dPdT += vp * vq * (gq * s - bq * c);
        dQdT -= vp * vq * (gq * c + bq * s);
    }
    a.residual(prow, pRes);
    a.residual(qrow, qRes);
    a.entry(prow, prow, dPdV);
    a.entry(prow, prow + 1, dPdT);
    a.entry(qrow, prow, dQdV);
    a.entry(qrow, prow + 1, dQdT);
}

// SAVEST: reads the states; writes the saved states.
void save(const StabilityCaseData& cs, StabilityState& st) {
    for (int i = 1; i <= cs.NMAC; ++i) {
        st.DELTA_N[i] = st.DELTA[i];
        st.OMEGA_N[i] = st.OMEGA[i];
        st.EQP_N[i] = st.EQP[i];
        st.EDP_N[i] = st.EDP[i];
        st.EFD_N[i] = st.EFD[i];
        st.RF_N[i] = st.RF[i];
        st.VR_N[i] = st.VR[i];
        st.ID_N[i] = st.ID[i];
        st.IQ_N[i] = st.IQ[i];
        st.PM_N[i] = st.PM[i];
    }
}

// Reads the Newton step; writes the states.
void update(const StabilityCaseData& cs, const StabilityMachineData& g, const StabilityNewton& w,
            StabilityState& st) {
    const double* dx = w.F.data();
    for (int i = 1; i <= cs.NMAC; ++i) {
        const int b = w.machineBase(g, i);
        if (g.MODEL == kModelTwoAxis) {
            st.EQP[i] += dx[b + 1];
            st.EDP[i] += dx[b + 2];
            st.DELTA[i] += dx[b + 3];
            st.OMEGA[i] += dx[b + 4];
            st.EFD[i] += dx[b + 5];
            st.RF[i] += dx[b + 6];
            st.VR[i] += dx[b + 7];
            st.ID[i] += dx[b + 8];
            st.IQ[i] += dx[b + 9];
        } else {
            st.DELTA[i] += dx[b + 1];
            st.OMEGA[i] += dx[b + 2];
            st.ID[i] += dx[b + 3];
            st.IQ[i] += dx[b + 4];
        }
    }
    for (int p = 1; p <= cs.NBUS; ++p) {
        st.VM[p] += dx[w.busBase(p) + 1];
        st.VA[p] += dx[w.busBase(p) + 2];
    }
}

bool finiteState(const StabilityCaseData& cs, const StabilityState& st) {
    for (int i = 1; i <= cs.NMAC; ++i) {
        if (!std::isfinite(st.DELTA[i]) || !std::isfinite(st.OMEGA[i]) ||
            !std::isfinite(st.EQP[i]) || !std::isfinite(st.EDP[i]) || !std::isfinite(st.EFD[i]) ||
            !std::isfinite(st.RF[i]) || !std::isfinite(st.VR[i]) || !std::isfinite(st.ID[i]) ||
            !std::isfinite(st.IQ[i]))
            return false;
    }
    for (int p = 1; p <= cs.NBUS; ++p) {
        if (!std::isfinite(st.VM[p]) || !std::isfinite(st.VA[p])) return false;
    }
    return true;
}

// The solver's own messages are not wanted here: a failure becomes the run's status.
std::ostream& quietStream() {
    static std::ostream discard(nullptr);
    return discard;
}

} // namespace

void NETINJ(const StabilityCaseData& cs, const StabilityNetwork& n, StabilityState& st) {
    for (int p = 1; p <= cs.NBUS; ++p) {
        const double v2 = st.VM[p] * st.VM[p];
        st.PL[p] = v2 * n.YLOAD[p].real();
        st.QL[p] = -v2 * n.YLOAD[p].imag();
        // sum |Y| Vq cos(theta_p - theta_q - alpha) with alpha the angle of Y (both parts
        // used, so a zero-resistance branch listed as -0.000000 keeps its quadrant).
        double ps = 0.0, qs = 0.0;
        for (int q = 1; q <= cs.NBUS; ++q) {
            const Complex y = n.YB[p][q];
            if (!significant(y)) continue;
            const double d = st.VA[p] - st.VA[q];
            const double s = std::sin(d), c = std::cos(d);
            ps += st.VM[q] * (y.real() * c + y.imag() * s);
            qs += st.VM[q] * (y.real() * s - y.imag() * c);
        }
        st.PS[p] = ps;
        st.QS[p] = qs;
    }
}

void TSSTEP(const StabilityCaseData& cs, const StabilityMachineData& g,
            const StabilityExciterData& ex, const StabilitySettings& set, const StabilityNetwork& n,
            StabilityState& st, StabilityNewton& w, StabilityRecords& rec, StabilityLog& run) {
    if (run.status.failed()) return;
    save(cs, st);
    w.ITER = 0;
    w.FMAX = 0.0;
    const SparseOptions options = SparseOptions::observability(4, true);
    while (w.ITER < 1 || (w.ITER < kMaxNewtonIterations && set.TOL < std::fabs(w.FMAX) &&
                          std::fabs(w.FMAX) < kDivergence)) {
        NETINJ(cs, n, st);
        Assembly a(w);
        for (int i = 1; i <= cs.NMAC; ++i) {
            if (g.MODEL == kModelTwoAxis) {
                twoAxisRows(set, g, ex, st, w, a, i);
            } else {
                classicalRows(set, g, st, w, a, i);
            }
        }
        for (int p = 1; p <= cs.NBUS; ++p) busRows(cs, g, n, st, w, a, p);
        if (a.full()) {
            run.fail(kCapacity, " CAPACITY : THE JACOBIAN NEEDS MORE THAN 3400 ENTRIES");
            return;
        }
        w.FMAX = 0.0;
        for (int r = 1; r <= w.NUNK; ++r) {
            if (std::fabs(w.F[r]) > std::fabs(w.FMAX)) w.FMAX = w.F[r];
            if (!std::isfinite(w.F[r])) {
                run.fail(kNonFinite, " SOLUTION ERROR : A RESIDUAL IS NOT A FINITE NUMBER");
                return;
            }
            w.F[r] = -w.F[r];
        }
        int ierr = SPARSE(w.JAC, std::span<double>(w.F.data(), w.NUNK + 1), w.NUNK,
                          kMaxJacobianEntries, kPivotTolerance, 1, options, quietStream());
        // A zero pivot is replaced by 1.0 and the iterations go on: while a machine slips
        // a pole, the voltage at the electrical centre of the system passes near zero and
        // the Jacobian of an iterate can be singular for a moment.
        if (ierr != 0) {
            Record r;
            r.text(" SOLUTION ERROR : THE SPARSE SOLUTION FAILED WITH IERR ").number(ierr);
            r.text(" IN STEP ")
                .number(rec.stepsRun + 1)
                .text(", NEWTON ITERATION ")
                .number(w.ITER + 1);
            run.fail(kSolutionFailed, r);
            return;
        }
        update(cs, g, w, st);
        ++w.ITER;
    }
    if (std::fabs(w.FMAX) >= kDivergence) {
        run.fail(kSolutionFailed, " SOLUTION ERROR : NEWTON'S METHOD DIVERGED");
        return;
    }
    if (w.ITER >= kMaxNewtonIterations && std::fabs(w.FMAX) > set.TOL) {
        ++rec.nonConvergedSteps;
        run.log.write(Record().item("THE NETWORK IS NOT CONVERGENCE!"));
    }
    if (!finiteState(cs, st)) {
        run.fail(kNonFinite, " SOLUTION ERROR : A MACHINE OR BUS STATE IS NOT A FINITE NUMBER");
    }
}

} // namespace tarvex::engine::stability
