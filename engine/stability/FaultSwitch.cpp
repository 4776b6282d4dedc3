#include "engine/stability/Stability.h"

#include <cmath>
#include <utility>

// FAULTSW: a bolted three-phase fault is a very large shunt admittance on the faulted
// bus's diagonal; clearing restores the diagonal and, for a line fault, removes the
// line's series admittance from the network (its charging stays in the diagonals).
namespace tarvex::engine::stability {

namespace {

// The machine's internal voltage behind X'd in the network frame: E' on the q axis for
// the classical machine, E'd + jE'q turned by delta - pi/2 for the two-axis one (its
// saliency left out: this is only where Newton's method starts).
Complex internalVoltage(const StabilityModule& m, int i) {
    const Complex e =
        m.MODEL == kModelTwoAxis ? Complex(m.EDP[i], m.EQP[i]) : Complex(0.0, m.EQP[i]);
    return e * std::polar(1.0, m.DELTA[i] - 1.57079632679489661923);
}

// Solves YWORK v = IWORK by Gaussian elimination with partial pivoting; false when
// the matrix is singular.
bool solveDense(StabilityModule& m, int n) {
    auto& a = m.YWORK;
    auto& b = m.IWORK;
    for (int k = 1; k <= n; ++k) {
        int pivot = k;
        for (int r = k + 1; r <= n; ++r)
            if (std::abs(a[r][k]) > std::abs(a[pivot][k])) pivot = r;
        if (std::abs(a[pivot][k]) == 0.0) return false;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        for (int r = k + 1; r <= n; ++r) {
            const Complex f = a[r][k] / a[k][k];
            if (f == Complex()) continue;
            for (int c = k; c <= n; ++c) a[r][c] -= f * a[k][c];
            b[r] -= f * b[k];
        }
    }
    for (int k = n; k >= 1; --k) {
        Complex sum = b[k];
        for (int c = k + 1; c <= n; ++c) sum -= a[k][c] * b[c];
        b[k] = sum / a[k][k];
    }
    return true;
}

// After the network changes, Newton's method starts from the voltages of the changed
// network with the loads as admittances and the machines held at their internal
// voltages. Starting from the old angles instead can lead it to a collapsed solution
// (a load bus at zero voltage satisfies its own constant-impedance equations), whose
// Jacobian is singular.
void networkStart(StabilityModule& m) {
    const int n = m.NBUS;
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q) m.YWORK[p][q] = m.YB[p][q];
        m.YWORK[p][p] += m.YLOAD[p];
        m.IWORK[p] = Complex();
    }
    for (int i = 1; i <= m.NMAC; ++i) {
        const Complex y = 1.0 / Complex(m.RS[i], m.XDP[i]);
        m.YWORK[i][i] += y;
        m.IWORK[i] = internalVoltage(m, i) * y;
    }
    if (!solveDense(m, n)) return; // keep the starting point as it was
    for (int p = 1; p <= n; ++p) {
        if (!std::isfinite(std::abs(m.IWORK[p]))) return;
    }
    for (int p = 1; p <= n; ++p) {
        m.VM[p] = std::abs(m.IWORK[p]);
        m.VA[p] = std::arg(m.IWORK[p]);
    }
}

} // namespace

void FAULTSW(StabilityModule& m) {
    bool changed = false;
    for (int p = 1; p <= m.NBUS; ++p) {
        if (m.FAULT[p] && !m.APPLIED[p]) {
            m.YSAVE[p] = m.YB[p][p];
            m.YB[p][p] = Complex(-0.0, -kFaultAdmittance);
            m.APPLIED[p] = true;
            changed = true;
        } else if (m.APPLIED[p] && !m.FAULT[p]) {
            m.APPLIED[p] = false;
            changed = true;
            m.FANY = false;
            m.YB[p][p] = m.YSAVE[p];
            // The post-fault solution starts from the pre-fault magnitudes.
            for (int q = 1; q <= m.NBUS; ++q) m.VM[q] = m.VM0[q];
        }
    }
    if (m.LTRIP) {
        const int f = m.FBUS, t = m.TBUS;
        const Complex series = m.YB[f][t];
        for (int p : {f, t}) {
            m.YB[p][p] += series;
            if (std::abs(m.YB[p][p]) < kMinimumDiagonal)
                m.YB[p][p] = Complex(kMinimumDiagonal, 0.0);
        }
        m.YB[f][t] = Complex();
        m.YB[t][f] = Complex();
        m.LTRIP = false;
        changed = true;
    }
    if (changed) networkStart(m);
}

} // namespace tarvex::engine::stability
