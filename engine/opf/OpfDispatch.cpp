#include "engine/opf/Opf.h"
#include "engine/opf/la01bd.h"

#include <cmath>
#include <cstdio>

// The dispatch programs. Variables: x_l, the output of cost segment l above the
// generators' first cost points (generator-major), then y_g, the reactive output of
// generator g, all in p.u. Rows (<=): x_l <= WIDTH(l); y_g <= upper reactive limit;
// -y_g <= -lower limit; in the constrained program one row per violated branch rating and
// per violated bus voltage. Then the two balances: sum x = PDEM - SUMPMIN (load and
// losses above the first cost points) and sum y = QDEM. Costs: the segment slopes.
//
// A violated quantity u (|S| at a branch end, or a bus voltage) is linearized at the last
// power flow: u + sum_c SENS(c) (control_c - now_c) within its limit. Branch rows use the
// real outputs only; voltage rows the reactive outputs only. Reactive outputs carry no
// cost, so in a program with voltage rows only the most effective generator of each
// violated voltage moves its reactive output (with a tiny cost that keeps the move no
// larger than the row needs); the others stay where the power flow left them and the
// swing bus balances.
namespace tarvex::engine {

namespace {

constexpr int kLpFailed = 70;
constexpr int kLpTooLarge = 76;
// Segment output treated as unused when finding a generator's incremental cost, p.u.
constexpr double kUnusedSegment = 1.0e-9;
// Cost of a moving reactive output relative to the largest slope.
constexpr double kReactiveMoveCost = 1.0e-6;

double& at(OpfModule& s, int row, int col) {
    return s.lp.LPA[static_cast<std::size_t>(row) + static_cast<std::size_t>(col) * s.lp.LPM];
}

} // namespace

bool OPFLP(OpfModule& s, bool constrained) {
    const int nvl = constrained ? s.viol.NVL : 0;
    const int nvv = constrained ? s.viol.NVV : 0;
    const int nsegv = s.cost.NSEGV;
    const int nopg = s.cost.NOPG;
    s.lp.LPN = nsegv + nopg;
    s.lp.LPK = nsegv + 2 * nopg + nvl + nvv;
    s.lp.LPM = s.lp.LPK + 2;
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

    // Reactive outputs that may move: all of them without voltage rows.
    std::array<int, kMaxOpfGenerators + 1> direction{}; // +1 raise, -1 lower, 2 both
    std::array<bool, kMaxOpfGenerators + 1> free{};
    for (int g = 1; g <= nopg; ++g) free[g] = nvv == 0 || s.cost.GROW[g] == 0;
    for (int k = 1; k <= nvv; ++k) {
        int best = 0;
        for (int g = 1; g <= nopg; ++g) {
            if (s.cost.GROW[g] == 0) continue;
            const double e = std::fabs(s.viol.SENS[nvl + k - 1][nopg + g]);
            if (e > 0.0 && (best == 0 || e > std::fabs(s.viol.SENS[nvl + k - 1][nopg + best])))
                best = g;
        }
        if (best == 0) continue;
        free[best] = true;
        const int want = s.viol.VVSGN[k] > 0 ? -1 : 1;
        direction[best] = direction[best] == 0 || direction[best] == want ? want : 2;
    }
    for (int g = 1; g <= nopg; ++g) {
        const int col = nsegv + g - 1;
        double hi = s.cost.QHI[g], lo = s.cost.QLO[g];
        if (!free[g]) hi = lo = std::fmin(std::fmax(s.disp.QNOW[g], s.cost.QLO[g]), s.cost.QHI[g]);
        at(s, nsegv + g - 1, col) = 1.0;
        s.lp.LPB[nsegv + g - 1] = hi;
        at(s, nsegv + nopg + g - 1, col) = -1.0;
        s.lp.LPB[nsegv + nopg + g - 1] = -lo;
        if (direction[g] == 1 || direction[g] == -1)
            s.lp.LPC[col] = direction[g] * kReactiveMoveCost * (1.0 + largestSlope);
    }

    int row = nsegv + 2 * nopg;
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
    for (int k = 1; k <= nvv; ++k, ++row) {
        const auto& sens = s.viol.SENS[nvl + k - 1];
        const double sign = s.viol.VVSGN[k] > 0 ? 1.0 : -1.0;
        double rhs = s.viol.VMARGIN[k];
        for (int g = 1; g <= nopg; ++g) {
            if (s.cost.GROW[g] == 0) continue;
            at(s, row, nsegv + g - 1) = sign * sens[nopg + g];
            rhs += sign * sens[nopg + g] * s.disp.QNOW[g];
        }
        s.lp.LPB[row] = rhs;
    }
    for (int l = 0; l < nsegv; ++l) at(s, row, l) = 1.0;
    s.lp.LPB[row] = s.disp.PDEM - s.cost.SUMPMIN;
    ++row;
    for (int g = 1; g <= nopg; ++g) at(s, row, nsegv + g - 1) = 1.0;
    s.lp.LPB[row] = s.disp.QDEM;

    double f = 0.0;
    int ifail = 0;
    la01bd(s.lp.LPN, s.lp.LPM, s.lp.LPK, {s.lp.LPA.data(), std::size_t(s.lp.LPM) * s.lp.LPN},
           {s.lp.LPB.data(), std::size_t(s.lp.LPM)}, {s.lp.LPC.data(), std::size_t(s.lp.LPN)},
           {s.lp.LPX.data(), std::size_t(s.lp.LPN)}, f, s.lp.LPM, 0,
           {s.lp.LPIND.data(), std::size_t(s.lp.LPM)}, s.lp.LPW, ifail);
    if (ifail > 0) {
        s.fail(kLpFailed);
        char text[120];
        std::snprintf(text, sizeof text, " OPF ERROR : la01bd RETURNED IFAIL = %d", ifail);
        s.log(text);
        OPFSTATUS(kLpFailed);
        return false;
    }

    s.disp.F = f;
    s.disp.COST = 0.0;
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
        }
        s.disp.PDISP[g] = p;
        s.disp.QDISP[g] = s.lp.LPX[nsegv + g - 1];
    }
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
