#include "engine/stability/Stability.h"

#include <cmath>
#include <utility>

// FAULTSW: a bolted three-phase fault is a very large shunt admittance on the faulted
// bus's diagonal; clearing restores the diagonal and, for a line fault, opens every
// branch card between the two ends: their off-diagonal elements leave the matrix and what
// their series admittances added to each end's diagonal leaves with them. Their charging
// stays in the diagonals unless the settings ask for it to go too: then half the charging
// of each card leaves each end's diagonal.
namespace tarvex::engine::stability {

namespace {

// The machine's internal voltage behind X'd in the network frame: E' on the q axis for
// the classical machine, E'd + jE'q turned by delta - pi/2 for the two-axis one (its
// saliency left out: this is only where Newton's method starts).
Complex internalVoltage(const StabilityMachineData& g, const StabilityState& st, int i) {
    const Complex e =
        g.MODEL == kModelTwoAxis ? Complex(st.EDP[i], st.EQP[i]) : Complex(0.0, st.EQP[i]);
    return e * std::polar(1.0, st.DELTA[i] - 1.57079632679489661923);
}

// Solves YWORK v = IWORK by Gaussian elimination with partial pivoting; false when
// the matrix is singular.
bool solveDense(StabilityNewton& w, int n) {
    auto& a = w.YWORK;
    auto& b = w.IWORK;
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
// Reads the network, the machines' reactances and internal voltages; writes VM and VA
// (and the dense work space).
void networkStart(const StabilityCaseData& c, const StabilityMachineData& g,
                  const StabilityNetwork& net, StabilityState& st, StabilityNewton& w) {
    const int n = c.NBUS;
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q) w.YWORK[p][q] = net.YB[p][q];
        w.YWORK[p][p] += net.YLOAD[p];
        w.IWORK[p] = Complex();
    }
    for (int i = 1; i <= c.NMAC; ++i) {
        const Complex y = 1.0 / Complex(g.RS[i], g.XDP[i]);
        w.YWORK[i][i] += y;
        w.IWORK[i] = internalVoltage(g, st, i) * y;
    }
    if (!solveDense(w, n)) return; // keep the starting point as it was
    for (int p = 1; p <= n; ++p) {
        if (!std::isfinite(std::abs(w.IWORK[p]))) return;
    }
    for (int p = 1; p <= n; ++p) {
        st.VM[p] = std::abs(w.IWORK[p]);
        st.VA[p] = std::arg(w.IWORK[p]);
    }
}

// The admittance G + jB = -y/t that the two elements of a branch from `a` (its tap bus)
// to `b` turn by the phase shift phi: Yab = (G + jB) e^(j phi) and Yba = (G + jB)
// e^(-j phi), so (G + jB)^2 = Yab Yba, and of the two roots the one within 90 degrees of
// Yab (no branch shifts the phase that far). Without a shift it is the element itself.
Complex unshifted(Complex yab, Complex yba) {
    if (yab == yba) return yab;
    const Complex root = std::sqrt(yab * yba);
    return (root * std::conj(yab)).real() < 0.0 ? -root : root;
}

// The element from position i to position j that the m-th branch card between the two
// listed: the listing holds each card's two elements in card order. A listing that holds
// the pair in the other direction only stands for both.
Complex listedElement(const StabilityCaseData& c, int i, int j, int m) {
    for (const bool reversed : {false, true}) {
        int seen = 0;
        for (int e = 1; e <= c.NY; ++e) {
            const bool pair =
                reversed ? (c.IY[e] == j && c.JY[e] == i) : (c.IY[e] == i && c.JY[e] == j);
            if (pair && ++seen == m) return c.YV[e];
        }
        if (seen > 0) break;
    }
    return Complex();
}

// Takes out what the series admittance y of a branch with turns ratio t at its tap bus
// `a` added to the diagonals: y/t^2 = -(G + jB)/t at `a` and y = -t (G + jB) at `b`.
void removeSeries(StabilityNetwork& net, int a, int b, double tap, Complex element) {
    if (tap == 1.0) {
        net.YB[a][a] += element;
        net.YB[b][b] += element;
    } else {
        net.YB[a][a] += element / tap;
        net.YB[b][b] += element * tap;
    }
}

// Opens every branch card between positions f and t: their off-diagonal elements leave
// the matrix and their series admittances the diagonals, with their charging when the
// settings ask for it.
void openBranch(const StabilityCaseData& c, const StabilitySettings& s, StabilityNetwork& net) {
    const int f = s.FBUS, t = s.TBUS;
    bool listed = false;
    for (int e = 1; e <= c.NY; ++e)
        listed = listed || (c.IY[e] == f && c.JY[e] == t) || (c.IY[e] == t && c.JY[e] == f);
    int cards = 0;
    for (int k = 1; k <= c.NBRANCH; ++k) {
        const int from = c.BRFROM[k], to = c.BRTO[k];
        if (from < 1 || from > c.NBUS || to < 1 || to > c.NBUS) continue;
        const int a = net.POS[from], b = net.POS[to];
        if (!((a == f && b == t) || (a == t && b == f))) continue;
        ++cards;
        if (s.RMCHARGE) {
            net.YB[f][f] -= Complex(0.0, c.BRHALFB[k]);
            net.YB[t][t] -= Complex(0.0, c.BRHALFB[k]);
        }
        if (listed)
            removeSeries(net, a, b, c.BRTAP[k],
                         unshifted(listedElement(c, a, b, cards), listedElement(c, b, a, cards)));
    }
    // Without a card or a listed element the two ends are joined by what the matrix
    // holds, taken as a line.
    if (cards == 0 || !listed) removeSeries(net, f, t, 1.0, unshifted(net.YB[f][t], net.YB[t][f]));
    for (int p : {f, t}) {
        if (std::abs(net.YB[p][p]) < kMinimumDiagonal)
            net.YB[p][p] = Complex(kMinimumDiagonal, 0.0);
    }
    net.YB[f][t] = Complex();
    net.YB[t][f] = Complex();
}

} // namespace

void FAULTSW(const StabilityCaseData& c, const StabilityMachineData& g, const StabilitySettings& s,
             StabilityNetwork& net, StabilityState& st, StabilityNewton& w) {
    bool changed = false;
    for (int p = 1; p <= c.NBUS; ++p) {
        if (net.FAULT[p] && !net.APPLIED[p]) {
            net.YSAVE[p] = net.YB[p][p];
            net.YB[p][p] = Complex(-0.0, -kFaultAdmittance);
            net.APPLIED[p] = true;
            changed = true;
        } else if (net.APPLIED[p] && !net.FAULT[p]) {
            net.APPLIED[p] = false;
            changed = true;
            net.FANY = false;
            net.YB[p][p] = net.YSAVE[p];
            // The post-fault solution starts from the pre-fault magnitudes.
            for (int q = 1; q <= c.NBUS; ++q) st.VM[q] = c.VM0[q];
        }
    }
    if (net.LTRIP) {
        openBranch(c, s, net);
        net.LTRIP = false;
        changed = true;
    }
    if (changed) networkStart(c, g, net, st, w);
}

} // namespace tarvex::engine::stability
