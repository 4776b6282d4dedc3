#include "engine/core/BranchFlows.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/opf/Opf.h"
#include "engine/opf/la01bd.h"

#include <cmath>
#include <vector>

// The price of each bus at the final dispatch: what serving one more MW of load there
// costs, the losses loop and the limit rows taken into account.
//
// The generators that take up more load are those inside a cost segment when the last
// dispatch program is asked for a little more real balance (the upward price: a generator
// sitting on a breakpoint of its cost curve prices its next segment). At the end of the run the
// dispatch is a fixed point of the loop, so a load of dL at bus b moves those generators
// by dP such that
//   sum_g (1 - ITL_g) dP_g = (1 - ITL_b) dL           (the balance with its losses)
//   sum_g S_kg dP_g        = S_kb dL                   (each binding branch row stays at its
//   rating)
// where ITL_i is the incremental loss of a real injection at bus i and S_ki the
// sensitivity of the rated |S| of row k to it, both with the swing bus taking up the
// change, at the final power flow. Its cost is sum_g c_g dP_g for the slopes c_g of the
// moving segments. The multipliers of that system, pi and mu_k with
//   c_g = pi (1 - ITL_g) + sum_k mu_k S_kg          for every moving generator g,
// give every bus's price in one go:
//   lambda_b = pi (1 - ITL_b) + sum_k mu_k S_kb.
// pi is the price at the swing bus (ITL = 0 there), -pi ITL_b the part of the losses and
// sum_k mu_k S_kb the part of the binding ratings (congestion). The voltage rows act on the
// reactive outputs only, which cost nothing, so a voltage limit adds nothing to a price.
//
// opfprice.out, written at the end of every run (empty when the run ends without a
// dispatch):
//   line 1:         buses (width 5), branches (6), 1 when priced, else 0 (2), price at
//                   the swing bus, $/MWh (12.4)
//   one per bus:    bus number (5), price (12.4), losses part (12.4), congestion part (12.4),
//                   incremental losses dPloss/dP of an injection there (10.6), voltage
//                   p.u. (8.4), voltage limit held: 1 upper, -1 lower, 0 none (3)
//   one per branch: from bus (5), to bus (6), larger |S| of the two ends, MVA (10.2),
//                   rating MVA (6), loading % (8.2), 1 when at its rating, else 0 (2),
//                   cost of its rating, $/hr per MVA (12.4), 0 unless a binding row
// A rating is held at 99 % of it and over; a voltage limit within 0.001 p.u. of the limit
// typed (or beyond it). Prices are 0 when the run could not price (no program moved).
namespace tarvex::engine {

namespace {

// Extra real balance asked of the last program to find the generators that take up
// load, p.u.
constexpr double kPriceStep = 1.0e-4;
// A segment output this far inside its ends, p.u., can move both ways.
constexpr double kInside = 1.0e-3 * kPriceStep;
// A shadow price below this share of the largest slope is a zero one.
constexpr double kZeroPrice = 1.0e-9;
constexpr double kHeldRating = 0.99;
constexpr double kHeldVoltage = 0.001;

struct Moving {
    int g = 0;
    double slope = 0.0;
};

int solveProgram(OpfModule& s, double& f) {
    int ifail = 0;
    la01bd(s.lp.LPN, s.lp.LPM, s.lp.LPK, {s.lp.LPA.data(), std::size_t(s.lp.LPM) * s.lp.LPN},
           {s.lp.LPB.data(), std::size_t(s.lp.LPM)}, {s.lp.LPC.data(), std::size_t(s.lp.LPN)},
           {s.lp.LPX.data(), std::size_t(s.lp.LPN)}, f, s.lp.LPM, 0,
           {s.lp.LPIND.data(), std::size_t(s.lp.LPM)}, s.lp.LPW, ifail);
    return ifail;
}

// The multiplier of row i at la01bd's optimum: row i of the objective row of its inverse
// (the costs of the basic variables times the inverse), the change of the objective per
// unit of the row's right-hand side.
double multiplier(const OpfModule& s, int i) {
    const std::size_t m1 = static_cast<std::size_t>(s.lp.LPM) + 1;
    return s.lp.LPW[2 * m1 + static_cast<std::size_t>(s.lp.LPM) * m1 + i];
}

// Re-solves the last program with a little more real balance: the generators that then
// end inside a cost segment (those on a breakpoint price their next segment), which can
// move both ways, and the limit rows with a shadow price. The program is left as it was.
bool findMoving(OpfModule& s, std::vector<Moving>& moving, std::vector<double>& rowPrice) {
    const int n = s.lp.LPN;
    const int nopg = s.cost.NOPG;
    const int perGen = s.cost.NSEG - 1;
    const std::vector<double> before(s.lp.LPX.begin(), s.lp.LPX.begin() + n);
    double largest = 0.0;
    for (int l = 1; l <= s.cost.NSEGV; ++l)
        largest = std::fmax(largest, std::fabs(s.cost.SLOPE[l]));
    const int balance = s.lp.LPK;
    bool solved = false;
    for (double step : {kPriceStep, -kPriceStep}) {
        s.lp.LPB[balance] += step;
        double f = 0.0;
        solved = solveProgram(s, f) == kLpOptimal;
        s.lp.LPB[balance] -= step;
        if (solved) break;
    }
    if (solved) {
        for (int g = 1; g <= nopg; ++g)
            for (int j = 0; j < perGen; ++j) {
                const int l = (g - 1) * perGen + j;
                const double x = s.lp.LPX[l];
                if (x > kInside && x < s.cost.WIDTH[l + 1] - kInside) {
                    moving.push_back({g, s.cost.SLOPE[l + 1]});
                    break;
                }
            }
        const int firstLimitRow = s.cost.NSEGV + 2 * nopg;
        for (int k = 1; k <= s.price.NPL; ++k) {
            const double pi = multiplier(s, firstLimitRow + k - 1);
            rowPrice[k] = std::fabs(pi) > kZeroPrice * (1.0 + largest) ? pi : 0.0;
        }
    }
    // The program's own solution stays what the dispatch was taken from.
    for (int j = 0; j < n; ++j) s.lp.LPX[j] = before[j];
    return solved && !moving.empty();
}

// Least squares solution of A z = r (rows by moving generator), by the normal equations
// with partial pivoting; false when they are singular.
bool leastSquares(const std::vector<std::vector<double>>& a, const std::vector<double>& r,
                  std::vector<double>& z) {
    const std::size_t n = z.size();
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t e = 0; e < a.size(); ++e) m[i][j] += a[e][i] * a[e][j];
        for (std::size_t e = 0; e < a.size(); ++e) m[i][n] += a[e][i] * r[e];
    }
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t i = c + 1; i < n; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
        if (std::fabs(m[p][c]) < 1.0e-12) return false;
        std::swap(m[p], m[c]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == c) continue;
            const double f = m[i][c] / m[c][c];
            for (std::size_t j = c; j <= n; ++j) m[i][j] -= f * m[c][j];
        }
    }
    for (std::size_t i = 0; i < n; ++i) z[i] = m[i][n] / m[i][i];
    return true;
}

// The multipliers pi and mu_k from the moving generators. A binding row whose multiplier
// the moving generators cannot tell (fewer of them than unknowns) keeps the shadow price
// of the last program.
bool multipliers(OpfModule& s, const std::vector<Moving>& moving,
                 const std::vector<double>& rowPrice) {
    const int nact = s.price.NACT;
    const int free = std::min(nact, static_cast<int>(moving.size()) - 1);
    std::vector<std::vector<double>> a;
    std::vector<double> r;
    for (const Moving& mv : moving) {
        const int bus = s.cost.GBUS[mv.g];
        std::vector<double> row{1.0 - s.price.ITL[bus]};
        double rhs = mv.slope;
        for (int k = 0; k < nact; ++k) {
            if (k < free)
                row.push_back(s.price.BSENS[k][bus]);
            else
                rhs -= rowPrice[s.price.ACT[k + 1]] * s.price.BSENS[k][bus];
        }
        a.push_back(row);
        r.push_back(rhs);
    }
    std::vector<double> z(static_cast<std::size_t>(free) + 1, 0.0);
    if (!leastSquares(a, r, z)) return false;
    s.price.REF = z[0];
    for (int k = 1; k <= nact; ++k)
        s.price.MU[k] = k <= free ? z[static_cast<std::size_t>(k)] : rowPrice[s.price.ACT[k]];
    return true;
}

bool price(OpfModule& s) {
    if (s.lp.LPM == 0) return false;
    std::vector<Moving> moving;
    std::vector<double> rowPrice(static_cast<std::size_t>(s.price.NPL) + 1, 0.0);
    if (!findMoving(s, moving, rowPrice)) return false;
    s.price.NACT = 0;
    for (int k = 1; k <= s.price.NPL; ++k)
        if (rowPrice[k] != 0.0) s.price.ACT[++s.price.NACT] = k;
    if (!OPFBUSSENS(s) || !multipliers(s, moving, rowPrice)) return false;
    const PowerFlowModule& m = s.pf;
    for (int b = 1; b <= m.network.NB; ++b) {
        double congestion = 0.0;
        for (int k = 1; k <= s.price.NACT; ++k)
            congestion += s.price.MU[k] * s.price.BSENS[k - 1][b];
        s.price.LOSSPART[b] = -s.price.REF * s.price.ITL[b];
        s.price.CONGPART[b] = congestion;
        s.price.PRICE[b] = s.price.REF + s.price.LOSSPART[b] + congestion;
    }
    return true;
}

// The cost of a branch's rating, $/hr per p.u. of apparent power: minus the multiplier of its
// binding row (which lowers the cost when the rating is raised).
double ratingCost(const OpfModule& s, int l) {
    if (!s.price.PRICED) return 0.0;
    for (int k = 1; k <= s.price.NACT; ++k)
        if (s.price.PLBR[s.price.ACT[k]] == l) return -s.price.MU[k];
    return 0.0;
}

// A value to print with `decimals` decimals: one that rounds to zero comes out without a
// sign.
double shown(double value, int decimals = 4) {
    return std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value;
}

void write(OpfModule& s, EngineFile& out) {
    const PowerFlowModule& m = s.pf;
    const double base = m.network.BASEMVA;
    Record head;
    head.separatedInteger(m.network.NB, 5).separatedInteger(m.branches.NBR, 6);
    head.integer(s.price.PRICED ? 1 : 0, 2).real(s.price.REF / base, 12, 4);
    out.write(head);
    const double vMax = s.set.VMAXO - 0.001;
    for (int b = 1; b <= m.network.NB; ++b) {
        const double v = m.solution.VMAG[b];
        s.price.VBIND[b] = v >= vMax - kHeldVoltage ? 1 : v <= s.set.VMINO + kHeldVoltage ? -1 : 0;
        Record r;
        r.separatedInteger(m.network.EXTNUM[b], 5);
        r.real(shown(s.price.PRICE[b] / base), 12, 4);
        r.real(shown(s.price.LOSSPART[b] / base), 12, 4);
        r.real(shown(s.price.CONGPART[b] / base), 12, 4).real(shown(s.price.ITL[b], 6), 10, 6);
        r.real(v, 8, 4).integer(s.price.VBIND[b], 3);
        out.write(r);
    }
    for (int l = 1; l <= m.branches.NBR; ++l) {
        const BranchEndFlow from = branchEndFlow(m, l, true);
        const BranchEndFlow to = branchEndFlow(m, l, false);
        const double flow = base * std::fmax(std::hypot(from.p, from.q), std::hypot(to.p, to.q));
        const int rate = m.branches.RATE1[l];
        const double loading = rate > 0 ? 100.0 * flow / rate : 0.0;
        Record r;
        r.separatedInteger(m.network.EXTNUM[m.branches.FROMB[l]], 5);
        r.separatedInteger(m.network.EXTNUM[m.branches.TOB[l]], 6);
        r.real(flow, 10, 2).integer(rate, 6).real(loading, 8, 2);
        r.integer(rate > 0 && loading >= 100.0 * kHeldRating ? 1 : 0, 2);
        r.real(shown(ratingCost(s, l) / base), 12, 4);
        out.write(r);
    }
}

} // namespace

void OPFPRICE(OpfModule& s) {
    EngineFile out;
    out.open(files::kOptimalPowerFlowPrices);
    if (s.status.failed() || !s.disp.HAVEDISP) {
        out.writeRaw("", 0);
        out.close();
        return;
    }
    s.price.PRICED = price(s);
    if (!s.price.PRICED) {
        s.price.REF = 0.0;
        for (int b = 1; b <= s.pf.network.NB; ++b)
            s.price.PRICE[b] = s.price.LOSSPART[b] = s.price.CONGPART[b] = 0.0;
    }
    write(s, out);
    out.close();
}

} // namespace tarvex::engine
