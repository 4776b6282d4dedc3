#include "engine/core/BranchFlows.h"
#include "engine/opf/Opf.h"

#include <cmath>
#include <cstdio>

// Limit check and sensitivities after a power flow.
//
// The Newton power flow Jacobian has the unknowns theta of every bus but the swing bus and
// V of every bus, and the rows of the real balance of the same buses and the reactive
// balance of every bus. A unit injection of control c (real output of a generator other
// than the swing, whose change the swing bus takes up, or reactive output of any
// generator) moves the state by s = J^-1 e_c; a violated quantity with gradient row r
// then moves by r . s. The Jacobian and the gradients are taken by central differences
// of the injections and branch flows the power flow itself reports (BranchFlows), so
// they follow its branch model exactly, phase shifters included.
namespace tarvex::engine {

namespace {

constexpr int kLpFailed = 70;
constexpr int kTooManyViolations = 76;
// Step of the central differences: angles in rad, voltages in p.u.
constexpr double kStep = 1.0e-6;
constexpr double kSingularPivot = 1.0e-12;

bool addViolation(OpfModule& s) {
    if (s.viol.NVL + s.viol.NVV + s.viol.NVW < kMaxViolations) return true;
    s.fail(kTooManyViolations);
    s.log(" OPF ERROR : MORE VIOLATED LIMITS THAN THE DISPATCH PROGRAM HOLDS");
    OPFSTATUS(kTooManyViolations);
    return false;
}

// Net injections of every bus: the flows leaving it into its branches plus what its
// shunt conductance and susceptance absorb.
void injections(const PowerFlowModule& m, Table<double, kMaxOpfBuses>& p,
                Table<double, kMaxOpfBuses>& q) {
    for (int i = 1; i <= m.network.NB; ++i) p[i] = q[i] = 0.0;
    for (int l = 1; l <= m.branches.NBR; ++l)
        for (int end = 0; end < 2; ++end) {
            const BranchEndFlow f = branchEndFlow(m, l, end == 0);
            p[f.bus] += f.p;
            q[f.bus] += f.q;
        }
    for (int k = 1; k <= m.network.NSH; ++k) {
        const int i = m.network.SHBUS[k];
        const double v2 = m.solution.VMAG[i] * m.solution.VMAG[i];
        p[i] += v2 * m.network.SHG[k];
        q[i] -= v2 * m.network.SHB[k];
    }
}

double apparent(const PowerFlowModule& m, int l, bool fromEnd) {
    const BranchEndFlow f = branchEndFlow(m, l, fromEnd);
    return std::sqrt(f.p * f.p + f.q * f.q);
}

double& jac(OpfModule& s, int r, int c) {
    return s.jw.JAC[static_cast<std::size_t>(r) * kMaxJacobianOrder + c];
}

// OPFJAC and OPFGRAD together for the gradient rows first..last: each unknown is
// perturbed once for both. Buses whose voltage is held (the swing bus, and with
// `generatorsHold` the voltage-controlled buses of the last power flow) have no voltage
// unknown and no reactive row, as in the power flow itself.
void jacobianAndGradients(OpfModule& s, bool generatorsHold, int first, int last) {
    PowerFlowModule& m = s.pf;
    int n = 0;
    for (int i = 1; i <= m.network.NB; ++i) s.jw.THIDX[i] = i == m.network.SLACK ? -1 : n++;
    for (int i = 1; i <= m.network.NB; ++i) {
        const bool held = i == m.network.SLACK || (generatorsHold && m.solution.BTYPE[i] == 3);
        s.jw.VIDX[i] = held ? -1 : n++;
    }
    s.jw.NJ = n;
    for (int k = first; k < last; ++k)
        for (int u = 0; u < n; ++u) s.viol.GRAD[k][u] = 0.0;
    for (int k = 1; k <= s.viol.NVV + s.viol.NVW; ++k) {
        const int row = s.viol.NVL + k - 1;
        const int u = s.jw.VIDX[s.viol.VVBUS[k]];
        if (row >= first && row < last && u >= 0) s.viol.GRAD[row][u] = 1.0;
    }
    for (int i = 1; i <= m.network.NB; ++i)
        for (int kind = 0; kind < 2; ++kind) {
            const int u = kind == 0 ? s.jw.THIDX[i] : s.jw.VIDX[i];
            if (u < 0) continue;
            double& x = kind == 0 ? m.solution.VANG[i] : m.solution.VMAG[i];
            const double saved = x;
            x = saved + kStep;
            injections(m, s.jw.PINJ1, s.jw.QINJ1);
            std::array<double, kMaxViolations + 1> up{};
            for (int k = 1; k <= s.viol.NVL; ++k)
                if (k - 1 >= first && k - 1 < last)
                    up[k] = apparent(m, s.viol.VLBR[k], s.viol.VLSGN[k] > 0);
            x = saved - kStep;
            injections(m, s.jw.PINJ0, s.jw.QINJ0);
            for (int k = 1; k <= s.viol.NVL; ++k)
                if (k - 1 >= first && k - 1 < last)
                    s.viol.GRAD[k - 1][u] =
                        (up[k] - apparent(m, s.viol.VLBR[k], s.viol.VLSGN[k] > 0)) / (2.0 * kStep);
            x = saved;
            for (int b = 1; b <= m.network.NB; ++b) {
                if (s.jw.THIDX[b] >= 0)
                    jac(s, s.jw.THIDX[b], u) = (s.jw.PINJ1[b] - s.jw.PINJ0[b]) / (2.0 * kStep);
                if (s.jw.VIDX[b] >= 0)
                    jac(s, s.jw.VIDX[b], u) = (s.jw.QINJ1[b] - s.jw.QINJ0[b]) / (2.0 * kStep);
            }
        }
}

// LU factors in place with row pivoting; false when singular.
bool factor(OpfModule& s) {
    const int n = s.jw.NJ;
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(jac(s, r, c)) > std::fabs(jac(s, p, c))) p = r;
        if (std::fabs(jac(s, p, c)) < kSingularPivot) return false;
        s.jw.JPIV[c] = p;
        if (p != c)
            for (int k = 0; k < n; ++k) std::swap(jac(s, p, k), jac(s, c, k));
        for (int r = c + 1; r < n; ++r) {
            const double f = jac(s, r, c) /= jac(s, c, c);
            if (f == 0.0) continue;
            for (int k = c + 1; k < n; ++k) jac(s, r, k) -= f * jac(s, c, k);
        }
    }
    return true;
}

// JCOLV = J^-T g for the right-hand side g in JCOLV: the LU factors hold P J = L U, so
// U^T w = g, L^T v = w and the row exchanges undone in reverse order.
void solveTransposed(OpfModule& s) {
    const int n = s.jw.NJ;
    auto& x = s.jw.JCOLV;
    for (int r = 0; r < n; ++r) {
        double sum = x[r];
        for (int k = 0; k < r; ++k) sum -= jac(s, k, r) * x[k];
        x[r] = sum / jac(s, r, r);
    }
    for (int r = n - 1; r >= 0; --r) {
        double sum = x[r];
        for (int k = r + 1; k < n; ++k) sum -= jac(s, k, r) * x[k];
        x[r] = sum;
    }
    for (int c = n - 1; c >= 0; --c)
        if (s.jw.JPIV[c] != c) std::swap(x[c], x[s.jw.JPIV[c]]);
}

// JCOLV = J^-1 e_row.
void solveUnit(OpfModule& s, int row) {
    const int n = s.jw.NJ;
    for (int i = 0; i < n; ++i) s.jw.JCOLV[i] = i == row ? 1.0 : 0.0;
    for (int c = 0; c < n; ++c) {
        if (s.jw.JPIV[c] != c) std::swap(s.jw.JCOLV[c], s.jw.JCOLV[s.jw.JPIV[c]]);
        for (int r = c + 1; r < n; ++r) s.jw.JCOLV[r] -= jac(s, r, c) * s.jw.JCOLV[c];
    }
    for (int r = n - 1; r >= 0; --r) {
        double sum = s.jw.JCOLV[r];
        for (int k = r + 1; k < n; ++k) sum -= jac(s, r, k) * s.jw.JCOLV[k];
        s.jw.JCOLV[r] = sum / jac(s, r, r);
    }
}

} // namespace

void OPFLIM(OpfModule& s) {
    const PowerFlowModule& m = s.pf;
    s.viol.NVL = s.viol.NVV = 0;
    for (int l = 1; l <= m.branches.NBR; ++l) {
        const float sft = static_cast<float>(apparent(m, l, true));
        const float stf = static_cast<float>(apparent(m, l, false));
        const double rate = m.branches.RATE1[l];
        // A rating of 0 means no limit.
        if (rate <= 0.0) continue;
        int sign = 0;
        double flow = 0.0;
        if (rate < m.network.BASEMVA * sft) {
            sign = 1;
            flow = sft;
        } else if (rate < m.network.BASEMVA * stf) {
            sign = -1;
            flow = stf;
        }
        if (sign == 0) continue;
        if (!addViolation(s)) return;
        ++s.viol.NVL;
        s.viol.VLBR[s.viol.NVL] = l;
        s.viol.VLSGN[s.viol.NVL] = sign;
        s.viol.LMARGIN[s.viol.NVL] = (rate - m.network.BASEMVA * flow) / m.network.BASEMVA;
    }
    for (int b = 1; b <= m.network.NB; ++b) {
        const double v = m.solution.VMAG[b];
        int sign = 0;
        double margin = 0.0;
        if (v > s.set.VMAXO) {
            sign = 1;
            margin = s.set.VMAXO - v;
        } else if (v < s.set.VMINO) {
            sign = -1;
            margin = v - s.set.VMINO;
        }
        if (sign == 0) continue;
        if (!addViolation(s)) return;
        ++s.viol.NVV;
        s.viol.VVBUS[s.viol.NVV] = b;
        s.viol.VVSGN[s.viol.NVV] = sign;
        s.viol.VMARGIN[s.viol.NVV] = margin;
    }
    // While a voltage is violated, the generators' voltages move: both limits of every
    // voltage-controlled generator bus become rows too.
    s.viol.NVW = 0;
    if (s.viol.NVV == 0) return;
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        if (s.cost.GROW[g] == 0) continue;
        const int b = s.cost.GBUS[g];
        for (int sign : {1, -1}) {
            if (!addViolation(s)) return;
            const int k = s.viol.NVV + ++s.viol.NVW;
            s.viol.VVBUS[k] = b;
            s.viol.VVSGN[k] = sign;
            s.viol.VMARGIN[k] =
                sign > 0 ? s.set.VMAXO - m.solution.VMAG[b] : m.solution.VMAG[b] - s.set.VMINO;
        }
    }
}

namespace {

// Sensitivities of gradient rows first..last to the real outputs (`real`) or to the
// reactive outputs of the generators but the swing.
bool sensitivityPass(OpfModule& s, bool real, int first, int last) {
    PowerFlowModule& m = s.pf;
    if (first >= last) return true;
    // Real outputs move with the generator voltages held as the power flow holds them;
    // reactive outputs are moved with every generator but the swing held at its output.
    jacobianAndGradients(s, real, first, last);
    if (!factor(s)) {
        s.fail(kLpFailed);
        s.log(" OPF ERROR : THE POWER FLOW JACOBIAN IS SINGULAR AT THE CURRENT DISPATCH");
        OPFSTATUS(kLpFailed);
        return false;
    }
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        const int i = s.cost.GBUS[g];
        if (i == m.network.SLACK) continue;
        const int unknown = real ? s.jw.THIDX[i] : s.jw.VIDX[i];
        if (unknown < 0) continue;
        solveUnit(s, unknown);
        const int c = real ? g : s.cost.NOPG + g;
        for (int k = first; k < last; ++k) {
            double sum = 0.0;
            for (int u = 0; u < s.jw.NJ; ++u) sum += s.viol.GRAD[k][u] * s.jw.JCOLV[u];
            s.viol.SENS[k][c] = sum;
        }
    }
    return true;
}

} // namespace

bool OPFSENS(OpfModule& s) {
    const int rows = s.viol.NVL + s.viol.NVV + s.viol.NVW;
    for (int k = 0; k < rows; ++k)
        for (int c = 0; c <= 2 * s.cost.NOPG; ++c) s.viol.SENS[k][c] = 0.0;
    // Branch rows on the real outputs, voltage rows on the reactive outputs (OPFCTL).
    return sensitivityPass(s, true, 0, s.viol.NVL) && sensitivityPass(s, false, s.viol.NVL, rows);
}

} // namespace tarvex::engine

namespace tarvex::engine {

// The losses change with generator g's output by dPloss/dPg = 1 + dPswing/dPg: a unit
// injection at g (voltages of the generator buses held) moves the state by s = J^-1 e,
// and the swing bus's real injection by its gradient row times s.
namespace {

// Gradient row `row` of the swing bus's real injection over the unknowns of the last
// jacobianAndGradients.
void swingGradient(OpfModule& s, int row) {
    PowerFlowModule& m = s.pf;
    const int swingRow = row;
    for (int u = 0; u < s.jw.NJ; ++u) s.viol.GRAD[swingRow][u] = 0.0;
    for (int i = 1; i <= m.network.NB; ++i)
        for (int kind = 0; kind < 2; ++kind) {
            const int u = kind == 0 ? s.jw.THIDX[i] : s.jw.VIDX[i];
            if (u < 0) continue;
            double& x = kind == 0 ? m.solution.VANG[i] : m.solution.VMAG[i];
            const double saved = x;
            x = saved + kStep;
            injections(m, s.jw.PINJ1, s.jw.QINJ1);
            x = saved - kStep;
            injections(m, s.jw.PINJ0, s.jw.QINJ0);
            x = saved;
            s.viol.GRAD[swingRow][u] =
                (s.jw.PINJ1[m.network.SLACK] - s.jw.PINJ0[m.network.SLACK]) / (2.0 * kStep);
        }
}

} // namespace

bool OPFLOSS(OpfModule& s) {
    PowerFlowModule& m = s.pf;
    const int swingRow = 2 * kMaxViolations - 1;
    jacobianAndGradients(s, true, 0, 0);
    swingGradient(s, swingRow);
    if (!factor(s)) return false;
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        const int i = s.cost.GBUS[g];
        s.disp.LFAC[g] = 0.0;
        if (i == m.network.SLACK || s.jw.THIDX[i] < 0) continue;
        solveUnit(s, s.jw.THIDX[i]);
        double dSwing = 0.0;
        for (int u = 0; u < s.jw.NJ; ++u) dSwing += s.viol.GRAD[swingRow][u] * s.jw.JCOLV[u];
        s.disp.LFAC[g] = 1.0 + dSwing;
    }
    return true;
}

// A real injection at bus b moves the state by J^-1 e_b (the generator voltages held), the
// swing bus's injection by its gradient row g times that, and the losses by 1 + g J^-1
// e_b: one transposed solution J^-T g gives the losses' sensitivity to every bus at once,
// and one per price row its |S|'s.
bool OPFBUSSENS(OpfModule& s) {
    PowerFlowModule& m = s.pf;
    const int swingRow = 2 * kMaxViolations - 1;
    s.viol.NVL = s.price.NACT;
    s.viol.NVV = s.viol.NVW = 0;
    for (int k = 1; k <= s.price.NACT; ++k) {
        s.viol.VLBR[k] = s.price.PLBR[s.price.ACT[k]];
        s.viol.VLSGN[k] = s.price.PLSGN[s.price.ACT[k]];
    }
    jacobianAndGradients(s, true, 0, s.viol.NVL);
    swingGradient(s, swingRow);
    if (!factor(s)) return false;
    const auto angleOf = [&](int b) { return s.jw.THIDX[b]; };
    for (int k = 0; k <= s.viol.NVL; ++k) {
        const int row = k < s.viol.NVL ? k : swingRow;
        for (int u = 0; u < s.jw.NJ; ++u) s.jw.JCOLV[u] = s.viol.GRAD[row][u];
        solveTransposed(s);
        for (int b = 1; b <= m.network.NB; ++b) {
            const int u = angleOf(b);
            const double value = u < 0 ? 0.0 : s.jw.JCOLV[u];
            if (k < s.viol.NVL)
                s.price.BSENS[k][b] = value;
            else
                s.price.ITL[b] = u < 0 ? 0.0 : 1.0 + value;
        }
    }
    return true;
}

} // namespace tarvex::engine
