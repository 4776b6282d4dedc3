#include "engine/estimation/Wls.h"

#include <cmath>

// WLSEVAL and WLSJACOB: the measurement functions h(x) and their Jacobian H, on the power
// flow's own branch model. With theta = theta_i - theta_j, v = V_i V_j and for a branch
// its off-diagonal G, B, the shunt leg g + j b_s of the measured end and the phase shift
// psi as seen from that end (-phi at the from end, +phi at the to end: the from end's
// off-diagonal element is (G + jB) e^(j phi), BranchPiModel):
//   active flow        v (G cos(theta + psi) + B sin(theta + psi)) - V_i^2 G + V_i^2 g
//   reactive flow      v (G sin(theta + psi) - B cos(theta + psi)) + V_i^2 (B - b_s)
//   active injection   V_i^2 G_ii + sum over incident branches of the flow's v term
//   reactive injection -V_i^2 B_ii + sum over incident branches of the flow's v term
//   voltage magnitude  V_i
//   current magnitude  sqrt(P^2 + Q^2) / V_i of the flow at the measured end; for a branch
//                      without leg conductance or phase shift, in closed form:
//                      sqrt(V_j^2 c + V_i^2 a - 2 v (d cos - e sin)) with
//                      a = (b_s - B)^2 + G^2, c = B^2 + G^2, d = G^2 - (b_s - B) B, e = -b_s G
// (g is non-zero for an off-nominal transformer with resistance; a line has g = 0 and
// psi = 0, and its terms are computed exactly as before the conductance and phase shift
// entered).
namespace tarvex::engine {

namespace {

// A current derivative smaller than this is taken as 0 (it only adds rounding noise).
constexpr double kCurrentDerivativeFloor = 1.0E-6;

// cosT, sinT of theta; cosB, sinB of theta + psi (the same values when psi = 0).
struct BranchTerms {
    double G = 0, B = 0, bs = 0, g = 0, psi = 0;
    double cosT = 1, sinT = 0, cosB = 1, sinB = 0, v = 0, Vi = 0, Vj = 0;
    // a = G sin - B cos, b = G cos + B sin, all of theta + psi.
    double a() const { return G * sinB - B * cosB; }
    double b() const { return G * cosB + B * sinB; }
};

BranchTerms terms(const WlsModule& m, int branch, int i, int j, bool atFrom) {
    BranchTerms t;
    t.G = m.net.G[branch];
    t.B = m.net.B[branch];
    t.bs = atFrom ? m.net.SHFR_B[branch] : m.net.SHTO_B[branch];
    t.g = atFrom ? m.net.SHFR_G[branch] : m.net.SHTO_G[branch];
    t.psi = atFrom ? -m.net.PHS[branch] : m.net.PHS[branch];
    const BranchAngle& angle = m.ANGLE[branch][atFrom ? 0 : 1];
    t.cosT = angle.cosT;
    t.sinT = angle.sinT;
    t.cosB = angle.cosB;
    t.sinB = angle.sinB;
    t.Vi = m.V[i];
    t.Vj = m.V[j];
    t.v = t.Vi * t.Vj;
    return t;
}

// The angles of every branch end at the current state, once per evaluation (the
// measured end i of a tie is the from bus exactly when the tie is at the from end).
void branchAngles(WlsModule& m) {
    const EstimationNetwork& net = m.net;
    for (int l = 1; l <= net.NBR; ++l) {
        for (int end = 0; end < 2; ++end) {
            const int i = end == 0 ? net.FROMB[l] : net.TOB[l];
            const int j = end == 0 ? net.TOB[l] : net.FROMB[l];
            const double psi = end == 0 ? -net.PHS[l] : net.PHS[l];
            const double theta = m.TH[i] - m.TH[j];
            BranchAngle& a = m.ANGLE[l][end];
            a.cosT = std::cos(theta);
            a.sinT = std::sin(theta);
            if (psi == 0.0) {
                a.cosB = a.cosT;
                a.sinB = a.sinT;
            } else {
                a.cosB = std::cos(theta + psi);
                a.sinB = std::sin(theta + psi);
            }
        }
    }
}

double activeFlow(const BranchTerms& t) {
    return t.v * t.b() - t.Vi * t.Vi * t.G + t.Vi * t.Vi * t.g;
}

double reactiveFlow(const BranchTerms& t) {
    return t.v * t.a() + t.Vi * t.Vi * (t.B - t.bs);
}

// The closed form of the current holds for a branch without leg conductance or phase
// shift; any other branch takes |S| / V_i.
bool closedFormCurrent(const BranchTerms& t) {
    return t.g == 0.0 && t.psi == 0.0;
}

struct CurrentTerms {
    double a, c, d, e, f, I;
};

CurrentTerms currentTerms(const BranchTerms& t) {
    CurrentTerms k;
    const double bsB = t.bs - t.B;
    k.a = bsB * bsB + t.G * t.G;
    k.c = t.B * t.B + t.G * t.G;
    k.d = t.G * t.G - bsB * t.B;
    k.e = -t.bs * t.G;
    k.f = k.d * t.cosT - k.e * t.sinT;
    const double square = t.Vj * t.Vj * k.c + t.Vi * t.Vi * k.a - 2.0 * t.v * k.f;
    k.I = std::sqrt(square > 0.0 ? square : 0.0);
    return k;
}

int angleColumn(const WlsModule& m, int bus) {
    return m.net.POS[bus] - 1;
}
int magnitudeColumn(const WlsModule& m, int bus) {
    return m.net.NB - 1 + m.net.POS[bus];
}

void injections(WlsModule& m) {
    const EstimationNetwork& net = m.net;
    for (int i = 1; i <= net.NB; ++i) {
        double p = m.V[i] * m.V[i] * net.GDIAG[i];
        double q = -m.V[i] * m.V[i] * net.BDIAG[i];
        for (int k = 1; k <= net.NADJ[i]; ++k) {
            const int l = net.ADJBR[i][k];
            const int j = net.ADJBUS[i][k];
            const double v = m.V[i] * m.V[j];
            const BranchAngle& angle = m.ANGLE[l][net.FROMB[l] == i ? 0 : 1];
            p += v * (net.G[l] * angle.cosB + net.B[l] * angle.sinB);
            q += v * (net.G[l] * angle.sinB - net.B[l] * angle.cosB);
        }
        m.PCALC[i] = p;
        m.QCALC[i] = q;
    }
}

double measurementFunction(const WlsModule& m, int z) {
    const MeasurementTie& tie = m.TIE[z];
    const int kind = m.set.items[m.SETIDX[z]].kind;
    switch (kind) {
    case kActiveInjection:
        return m.PCALC[tie.i];
    case kReactiveInjection:
        return m.QCALC[tie.i];
    case kVoltageMagnitude:
        return m.V[tie.i];
    default:
        break;
    }
    const BranchTerms t = terms(m, tie.branch, tie.i, tie.j, tie.atFrom);
    if (kind == kActiveFlow) return activeFlow(t);
    if (kind == kReactiveFlow) return reactiveFlow(t);
    if (closedFormCurrent(t)) return currentTerms(t).I;
    return std::hypot(activeFlow(t), reactiveFlow(t)) / t.Vi;
}

struct RowWriter {
    WlsModule& m;
    int next;
    void add(int column, double value) {
        if (column < 1 || next > kMaxJacobianEntries) return; // no angle state for the swing bus
        m.HCOL[next] = column;
        m.HVAL[next] = value;
        ++next;
    }
};

void jacobianRow(WlsModule& m, int z, RowWriter& row) {
    const MeasurementTie& tie = m.TIE[z];
    const int kind = m.set.items[m.SETIDX[z]].kind;
    const int i = tie.i;
    const EstimationNetwork& net = m.net;
    if (kind == kVoltageMagnitude) {
        row.add(magnitudeColumn(m, i), 1.0);
        return;
    }
    if (kind == kActiveInjection || kind == kReactiveInjection) {
        const double Vi = m.V[i];
        const double P = m.PCALC[i], Q = m.QCALC[i];
        if (kind == kActiveInjection) {
            row.add(angleColumn(m, i), -Q - Vi * Vi * net.BDIAG[i]);
            row.add(magnitudeColumn(m, i), net.GDIAG[i] * Vi + P / Vi);
        } else {
            row.add(angleColumn(m, i), P - Vi * Vi * net.GDIAG[i]);
            row.add(magnitudeColumn(m, i), Q / Vi - net.BDIAG[i] * Vi);
        }
        // Parallel branches give separate entries in the same column.
        for (int k = 1; k <= net.NADJ[i]; ++k) {
            const int l = net.ADJBR[i][k];
            const BranchTerms t = terms(m, l, i, net.ADJBUS[i][k], net.FROMB[l] == i);
            const double a = t.a();
            const double b = t.b();
            const int j = net.ADJBUS[i][k];
            if (kind == kActiveInjection) {
                row.add(angleColumn(m, j), t.v * a);
                row.add(magnitudeColumn(m, j), b * t.Vi);
            } else {
                row.add(angleColumn(m, j), -t.v * b);
                row.add(magnitudeColumn(m, j), a * t.Vi);
            }
        }
        return;
    }
    const int j = tie.j;
    const BranchTerms t = terms(m, tie.branch, i, j, tie.atFrom);
    const double a = t.a();
    const double b = t.b();
    // The flow derivatives (theta_i, theta_j, V_i, V_j), also for the general current.
    const double pThI = -t.v * a, pThJ = t.v * a;
    const double pVi = b * t.Vj - 2.0 * t.Vi * t.G + 2.0 * t.Vi * t.g, pVj = b * t.Vi;
    const double qThI = t.v * b, qThJ = -t.v * b;
    const double qVi = a * t.Vj + 2.0 * t.Vi * (t.B - t.bs), qVj = a * t.Vi;
    double dThI = 0, dThJ = 0, dVi = 0, dVj = 0;
    if (kind == kActiveFlow) {
        dThI = pThI;
        dThJ = pThJ;
        dVi = pVi;
        dVj = pVj;
    } else if (kind == kReactiveFlow) {
        dThI = qThI;
        dThJ = qThJ;
        dVi = qVi;
        dVj = qVj;
    } else if (!closedFormCurrent(t)) {
        // I = S / V_i with S = sqrt(P^2 + Q^2): dI = (P dP + Q dQ) / (S V_i) - S / V_i^2 dV_i.
        const double P = activeFlow(t), Q = reactiveFlow(t);
        const double S = std::hypot(P, Q);
        if (S > 0.0) {
            const double k = 1.0 / (S * t.Vi);
            dThI = (P * pThI + Q * qThI) * k;
            dThJ = (P * pThJ + Q * qThJ) * k;
            dVi = (P * pVi + Q * qVi) * k - S / (t.Vi * t.Vi);
            dVj = (P * pVj + Q * qVj) * k;
        }
        for (double* d : {&dThI, &dThJ, &dVi, &dVj})
            if (std::fabs(*d) < kCurrentDerivativeFloor) *d = 0.0;
    } else {
        const CurrentTerms k = currentTerms(t);
        if (k.I > 0.0) {
            dThI = t.v * (k.e * t.cosT + k.d * t.sinT) / k.I;
            dThJ = -dThI;
            dVi = (k.a * t.Vi - k.f * t.Vj) / k.I;
            dVj = (k.c * t.Vj - k.f * t.Vi) / k.I;
        }
        for (double* d : {&dThI, &dThJ, &dVi, &dVj})
            if (std::fabs(*d) < kCurrentDerivativeFloor) *d = 0.0;
    }
    row.add(angleColumn(m, i), dThI);
    row.add(angleColumn(m, j), dThJ);
    row.add(magnitudeColumn(m, i), dVi);
    row.add(magnitudeColumn(m, j), dVj);
}

} // namespace

void WLSEVAL(WlsModule& m) {
    branchAngles(m);
    injections(m);
    m.J = 0.0;
    for (int z = 1; z <= m.M; ++z) {
        m.HX[z] = measurementFunction(m, z);
        m.R[z] = m.Z[z] - m.HX[z];
        if (m.set.items[m.SETIDX[z]].flag == 0) m.J += m.W[z] * m.R[z] * m.R[z];
    }
}

void WLSJACOB(WlsModule& m) {
    branchAngles(m);
    injections(m);
    RowWriter row{m, 1};
    for (int z = 1; z <= m.M; ++z) {
        m.HSTART[z] = row.next;
        jacobianRow(m, z, row);
    }
    m.HSTART[m.M + 1] = row.next;
}

} // namespace tarvex::engine
