#include "engine/opf/Opf.h"
#include "engine/opf/la01bd.h"

#include <cmath>
#include <cstdio>

// The dispatch programs. Variables, all non-negative, in p.u.: x_l, the output of cost
// segment l above the generators' first cost points (generator-major), then y'_g, the
// reactive output of generator g above its lower limit (y_g = QLO_g + y'_g, so that
// outputs that absorb reactive power are represented); with voltage rows also u_g and w_g,
// the rise and fall of y_g from where the last power flow left it. Rows (<=):
// x_l <= WIDTH(l); y'_g <= QHI - QLO; -y'_g <= 0; in the constrained program one row per
// violated branch rating and per voltage row; with "Minimise losses" two rows per
// generator bounding its move. Then the balances: the real one (sum x = PDEM - SUMPMIN,
// load and losses above the first cost points; with "Minimise losses" each generator's
// segments weighed by 1 - its incremental loss), sum y' = QDEM - sum QLO, and with
// voltage rows y'_g - u_g + w_g = QNOW_g - QLO_g. Costs: the segment slopes, and a small
// cost on u and w so that only the reactive moves the voltage rows need are made.
//
// A limited quantity (|S| at a branch end, or a bus voltage) is linearized at the last
// power flow: u + sum_c SENS(c) (control_c - now_c) within its limit. Branch rows use the
// real outputs; voltage rows the reactive outputs of the generators but the swing, whose
// reactive output balances. The reactive moves are turned into voltage set points of the
// generators (their predicted voltages), which the next power flow holds.
namespace tarvex::engine {

namespace {

constexpr int kLpFailed = 70;
constexpr int kLpTooLarge = 76;
// Segment output treated as unused when finding a generator's incremental cost, p.u.
constexpr double kUnusedSegment = 1.0e-9;
// Cost of a reactive move relative to the largest slope.
constexpr double kReactiveMoveCost = 1.0e-3;
// The voltage rows aim this far inside the limits, p.u., so that the power flow of the
// new set points, which the linearization predicts only approximately, lands within them.
constexpr double kVoltageAim = 0.0005;
// A row left out when looking for the limit that makes a program infeasible.
constexpr double kNoLimit = 1.0e30;

double& at(OpfModule& s, int row, int col) {
    return s.lp.LPA[static_cast<std::size_t>(row) + static_cast<std::size_t>(col) * s.lp.LPM];
}

int solve(OpfModule& s, double& f) {
    int ifail = 0;
    la01bd(s.lp.LPN, s.lp.LPM, s.lp.LPK, {s.lp.LPA.data(), std::size_t(s.lp.LPM) * s.lp.LPN},
           {s.lp.LPB.data(), std::size_t(s.lp.LPM)}, {s.lp.LPC.data(), std::size_t(s.lp.LPN)},
           {s.lp.LPX.data(), std::size_t(s.lp.LPN)}, f, s.lp.LPM, 0,
           {s.lp.LPIND.data(), std::size_t(s.lp.LPM)}, s.lp.LPW, ifail);
    return ifail;
}

// The limit of constraint row `row` (first = the first violation row) in words.
void describeLimit(OpfModule& s, int k, char* text, std::size_t size) {
    const PowerFlowModule& m = s.pf;
    const int nvl = s.viol.NVL;
    if (k < nvl) {
        const int l = s.viol.VLBR[k + 1];
        std::snprintf(text, size,
                      " OPF ERROR : THE RATING OF THE BRANCH FROM BUS %d TO BUS %d (%d MVA) "
                      "CANNOT BE MET",
                      m.network.EXTNUM[m.branches.FROMB[l]], m.network.EXTNUM[m.branches.TOB[l]],
                      m.branches.RATE1[l]);
        return;
    }
    const int v = k - nvl + 1;
    const bool upper = s.viol.VVSGN[v] > 0;
    std::snprintf(text, size,
                  " OPF ERROR : THE %s VOLTAGE LIMIT %.3f P.U. OF BUS %d CANNOT BE MET "
                  "WITHIN THE GENERATORS' REACTIVE LIMITS",
                  upper ? "UPPER" : "LOWER", upper ? s.set.VMAXO - 0.001 : s.set.VMINO,
                  m.network.EXTNUM[s.viol.VVBUS[v]]);
}

// After an infeasible program: the balance that no dispatch within the generators'
// limits can meet, or the one limit row without which the program is feasible.
void explainInfeasible(OpfModule& s, int firstLimitRow, int limitRows) {
    const double base = s.pf.network.BASEMVA;
    double pMax = 0.0, qLo = 0.0, qHi = 0.0;
    for (int l = 1; l <= s.cost.NSEGV; ++l) pMax += s.cost.WIDTH[l];
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        qLo += s.cost.QLO[g];
        qHi += s.cost.QHI[g];
    }
    char text[200];
    const double p = s.disp.PDEM - s.cost.SUMPMIN;
    if (p < 0.0 || p > pMax) {
        std::snprintf(text, sizeof text,
                      " OPF ERROR : LOAD AND LOSSES OF %.2f MW LIE OUTSIDE THE GENERATION "
                      "LIMITS %.2f TO %.2f MW",
                      s.disp.PDEM * base, s.cost.SUMPMIN * base, (s.cost.SUMPMIN + pMax) * base);
        s.log(text);
        return;
    }
    if (s.disp.QDEM < qLo || s.disp.QDEM > qHi) {
        std::snprintf(text, sizeof text,
                      " OPF ERROR : REACTIVE LOAD AND LOSSES OF %.2f MVAR LIE OUTSIDE THE "
                      "GENERATORS' REACTIVE LIMITS %.2f TO %.2f MVAR",
                      s.disp.QDEM * base, qLo * base, qHi * base);
        s.log(text);
        return;
    }
    for (int k = 0; k < limitRows; ++k) {
        const int row = firstLimitRow + k;
        const double saved = s.lp.LPB[row];
        s.lp.LPB[row] = kNoLimit;
        double f = 0.0;
        const bool feasible = solve(s, f) != kLpInfeasible;
        s.lp.LPB[row] = saved;
        if (!feasible) continue;
        describeLimit(s, k, text, sizeof text);
        s.log(text);
        return;
    }
    s.log(" OPF ERROR : THE BRANCH RATINGS AND VOLTAGE LIMITS CANNOT BE MET TOGETHER");
}

// Voltage set points of the generators but the swing: the voltages the voltage rows
// predict for the dispatched reactive outputs, within the limits.
void setVoltages(OpfModule& s, int nvl, int nvr) {
    const PowerFlowModule& m = s.pf;
    const int nopg = s.cost.NOPG;
    for (int g = 1; g <= nopg; ++g) {
        const int i = s.cost.GBUS[g];
        if (s.cost.GROW[g] == 0) continue;
        double v = m.solution.VMAG[i];
        for (int k = 1; k <= nvr; ++k) {
            if (s.viol.VVBUS[k] != i) continue;
            const auto& sens = s.viol.SENS[nvl + k - 1];
            for (int c = 1; c <= nopg; ++c)
                v += sens[nopg + c] * (s.disp.QDISP[c] - s.disp.QNOW[c]);
            break;
        }
        s.disp.VSET[g] = std::fmin(std::fmax(v, s.set.VMINO), s.set.VMAXO - 0.001);
    }
    s.disp.HAVEVSET = true;
}

} // namespace

bool OPFLP(OpfModule& s, bool constrained) {
    const int nvl = constrained ? s.viol.NVL : 0;
    const int nvr = constrained ? s.viol.NVV + s.viol.NVW : 0; // voltage rows
    const bool moves = nvr > 0;                                // reactive move columns and rows
    // Rows on the real moves: in the economic dispatch with "Minimise losses" only; the
    // limit rows of the constrained program may need larger moves.
    const bool limitMoves = !constrained && s.set.MINLOSS != 0 && s.disp.PSTEP > 0.0;
    const int nsegv = s.cost.NSEGV;
    const int nopg = s.cost.NOPG;
    s.lp.LPN = nsegv + nopg + (moves ? 2 * nopg : 0);
    s.lp.LPK = nsegv + 2 * nopg + nvl + nvr + (limitMoves ? 2 * nopg : 0);
    s.lp.LPM = s.lp.LPK + 2 + (moves ? nopg : 0);
    if (s.lp.LPM > kMaxLpRows || s.lp.LPN > kMaxLpColumns ||
        la01bdWorkspaceSize(s.lp.LPM) > kLpWorkspace) {
        s.fail(kLpTooLarge);
        char text[160];
        std::snprintf(text, sizeof text,
                      " OPF ERROR : DISPATCH PROGRAM OF %d ROWS AND %d COLUMNS EXCEEDS %d ROWS "
                      "AND %d COLUMNS",
                      s.lp.LPM, s.lp.LPN, kMaxLpRows, kMaxLpColumns);
        s.log(text);
        OPFSTATUS(kLpTooLarge);
        return false;
    }
    for (int i = 0; i < s.lp.LPM * s.lp.LPN; ++i) s.lp.LPA[i] = 0.0;
    for (int j = 0; j < s.lp.LPN; ++j) s.lp.LPC[j] = 0.0;

    double largestSlope = 0.0;
    for (int l = 1; l <= nsegv; ++l) {
        at(s, l - 1, l - 1) = 1.0;
        s.lp.LPB[l - 1] = s.cost.WIDTH[l];
        s.lp.LPC[l - 1] = s.cost.SLOPE[l];
        largestSlope = std::fmax(largestSlope, std::fabs(s.cost.SLOPE[l]));
    }
    for (int g = 1; g <= nopg; ++g) {
        const int col = nsegv + g - 1;
        at(s, nsegv + g - 1, col) = 1.0;
        s.lp.LPB[nsegv + g - 1] = s.cost.QHI[g] - s.cost.QLO[g];
        at(s, nsegv + nopg + g - 1, col) = -1.0;
        s.lp.LPB[nsegv + nopg + g - 1] = 0.0;
    }

    int row = nsegv + 2 * nopg;
    const int firstLimitRow = row;
    s.price.NPL = nvl;
    for (int k = 1; k <= nvl; ++k) {
        s.price.PLBR[k] = s.viol.VLBR[k];
        s.price.PLSGN[k] = s.viol.VLSGN[k];
    }
    for (int k = 1; k <= nvl; ++k, ++row) {
        const auto& sens = s.viol.SENS[k - 1];
        double rhs = s.viol.LMARGIN[k];
        for (int g = 1; g <= nopg; ++g) {
            for (int j = 1; j < s.cost.NSEG; ++j)
                at(s, row, (g - 1) * (s.cost.NSEG - 1) + j - 1) = sens[g];
            rhs += sens[g] * (s.disp.PNOW[g] - s.cost.PMIN[g]);
        }
        s.lp.LPB[row] = rhs;
    }
    for (int k = 1; k <= nvr; ++k, ++row) {
        const auto& sens = s.viol.SENS[nvl + k - 1];
        const double sign = s.viol.VVSGN[k] > 0 ? 1.0 : -1.0;
        double rhs = s.viol.VMARGIN[k] - kVoltageAim;
        for (int g = 1; g <= nopg; ++g) {
            if (s.cost.GROW[g] == 0) continue;
            at(s, row, nsegv + g - 1) = sign * sens[nopg + g];
            rhs += sign * sens[nopg + g] * (s.disp.QNOW[g] - s.cost.QLO[g]);
        }
        s.lp.LPB[row] = rhs;
    }
    if (limitMoves)
        for (int g = 1; g <= nopg; ++g, row += 2) {
            const double now = s.disp.PNOW[g] - s.cost.PMIN[g];
            const double step = s.disp.PSTEP;
            for (int j = 1; j < s.cost.NSEG; ++j) {
                const int col = (g - 1) * (s.cost.NSEG - 1) + j - 1;
                at(s, row, col) = 1.0;
                at(s, row + 1, col) = -1.0;
            }
            s.lp.LPB[row] = now + step;
            s.lp.LPB[row + 1] = step - now;
        }
    // Real balance, weighed by the penalty factors with "Minimise losses": the losses
    // change by LFAC(g) per unit of generator g's output.
    double pRhs = s.disp.PDEM - s.cost.SUMPMIN;
    for (int g = 1; g <= nopg; ++g) {
        const double weight = s.set.MINLOSS != 0 ? 1.0 - s.disp.LFAC[g] : 1.0;
        for (int j = 1; j < s.cost.NSEG; ++j)
            at(s, row, (g - 1) * (s.cost.NSEG - 1) + j - 1) = weight;
        if (s.set.MINLOSS != 0) pRhs -= s.disp.LFAC[g] * (s.disp.PNOW[g] - s.cost.PMIN[g]);
    }
    s.lp.LPB[row] = pRhs;
    ++row;
    double qRhs = s.disp.QDEM;
    for (int g = 1; g <= nopg; ++g) {
        at(s, row, nsegv + g - 1) = 1.0;
        qRhs -= s.cost.QLO[g];
    }
    s.lp.LPB[row] = qRhs;
    ++row;
    if (moves)
        for (int g = 1; g <= nopg; ++g, ++row) {
            const int up = nsegv + nopg + 2 * (g - 1);
            at(s, row, nsegv + g - 1) = 1.0;
            at(s, row, up) = -1.0;
            at(s, row, up + 1) = 1.0;
            s.lp.LPC[up] = s.lp.LPC[up + 1] = kReactiveMoveCost * (1.0 + largestSlope);
            s.lp.LPB[row] = s.disp.QNOW[g] - s.cost.QLO[g];
        }

    double f = 0.0;
    const int ifail = solve(s, f);
    if (ifail > 0) {
        s.fail(kLpFailed);
        char text[120];
        std::snprintf(text, sizeof text, " OPF ERROR : la01bd RETURNED IFAIL = %d", ifail);
        s.log(text);
        if (ifail == kLpInfeasible) explainInfeasible(s, firstLimitRow, nvl + nvr);
        OPFSTATUS(kLpFailed);
        return false;
    }

    s.disp.F = f;
    s.disp.COST = 0.0;
    s.disp.MARGINAL = 0;
    for (int g = 1; g <= nopg; ++g) {
        double p = s.cost.PMIN[g];
        const int first = (g - 1) * (s.cost.NSEG - 1) + 1;
        s.disp.LAMBDA[g] = s.cost.SLOPE[first];
        for (int j = 1; j < s.cost.NSEG; ++j) {
            const int l = first + j - 1;
            const double x = s.lp.LPX[l - 1];
            p += x;
            s.disp.COST += s.cost.SLOPE[l] * x;
            if (x > kUnusedSegment) s.disp.LAMBDA[g] = s.cost.SLOPE[l];
            if (x > kUnusedSegment && x < s.cost.WIDTH[l] - kUnusedSegment) s.disp.MARGINAL = g;
        }
        s.disp.PDISP[g] = p;
        s.disp.QDISP[g] = s.cost.QLO[g] + s.lp.LPX[nsegv + g - 1];
    }
    if (nvr > 0) setVoltages(s, nvl, nvr);
    s.disp.HAVEDISP = true;
    return true;
}

bool OPFSAVE(OpfModule& s) {
    float change = 0.0F;
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        const float dp = static_cast<float>(s.disp.PDISP[g] - s.disp.PSAVE[g]);
        const float dq = static_cast<float>(s.disp.QDISP[g] - s.disp.QSAVE[g]);
        change += dp * dp + dq * dq;
        s.disp.PSAVE[g] = s.disp.PDISP[g];
        s.disp.QSAVE[g] = s.disp.QDISP[g];
    }
    return change == 0.0F;
}

} // namespace tarvex::engine
