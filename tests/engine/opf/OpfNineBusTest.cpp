#include "engine/core/BranchFlows.h"
#include "engine/core/PowerFlow.h"
#include "engine/opf/Opf.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/opf/OpfCase.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The optimal power flow example (the nine-bus network with three generators) in the
// variants that used to end without a dispatch, checked against independent answers
// computed here with the engine's power flow as the only shared part: an economic
// dispatch with losses by merit order, and brute-force searches over the generators'
// outputs and voltages.
namespace tarvex::test {
namespace {

constexpr int kGenerators = 3;
constexpr int kGeneratorBus[kGenerators] = {1, 2, 3};
constexpr double kLoadMw = 315.0;

std::vector<CostCurve> nineBusCosts() {
    // Slopes 18, 22, 30 / 16, 21, 27 / 20, 24, 32 $/MWh.
    return {
        {1, {10, 100, 180, 250}, {180, 1800, 3560, 5660}},
        {2, {10, 80, 160, 220}, {160, 1280, 2960, 4580}},
        {3, {10, 60, 120, 160}, {200, 1200, 2640, 3920}},
    };
}

// The example's case with its reactive loads scaled and the rating of line 5-7 replaced.
std::string nineBusCase(double reactiveScale = 1.0, int rating57 = 60) {
    std::string text = readFileText(testDataPath("opf/nine-bus-case.dat"));
    std::string out;
    std::size_t start = 0;
    bool inBuses = false;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("BUS DATA", 0) == 0) inBuses = true;
        if (line.rfind("-999", 0) == 0) inBuses = false;
        if (inBuses && line.size() > 60 && line.rfind("BUS DATA", 0) != 0) {
            // Load MVAr, columns 50-59.
            const double q = std::stod(line.substr(49, 10)) * reactiveScale;
            line.replace(49, 10, format("%10.2f", q));
        }
        if (line.rfind("   5    7", 0) == 0)
            line.replace(line.find("0.30600") + 7, 6, format("%6d", rating57));
        out += line + "\n";
    }
    return out;
}

double curveCost(const CostCurve& c, double p) {
    if (p <= c.p[0]) return c.c[0] + (p - c.p[0]) * (c.c[1] - c.c[0]) / (c.p[1] - c.p[0]);
    for (int j = 0; j < 3; ++j)
        if (p <= c.p[j + 1] || j == 2)
            return c.c[j] + (p - c.p[j]) * (c.c[j + 1] - c.c[j]) / (c.p[j + 1] - c.p[j]);
    return 0.0;
}

// Cost above the first cost points of outputs in MW.
double dispatchCost(const std::vector<CostCurve>& curves, const double (&p)[kGenerators]) {
    double cost = 0.0;
    for (int g = 0; g < kGenerators; ++g) cost += curveCost(curves[g], p[g]) - curves[g].c[0];
    return cost;
}

// The engine's power flow on the case with the outputs of generators 2 and 3 and the
// voltages of all three set; the case is read once and its tables copied for each run.
class PowerFlowEvaluator {
public:
    explicit PowerFlowEvaluator(const std::string& caseText)
        : m_module(std::make_unique<engine::PowerFlowModule>()),
          m_base(std::make_unique<engine::PowerFlowModule>()) {
        writeFileText("pfinput.dat", caseText);
        engine::PowerFlowModule& m = *m_module;
        m.reset();
        m.settings.MAXIT = 100;
        m.settings.TOLP = m.settings.TOLQ = 1e-7;
        m.settings.IQLIM = 0;
        engine::READPF(m);
        m_base->network = m.network;
        m_base->branches = m.branches;
        m_base->settings = m.settings;
    }

    struct Result {
        bool solved = false;
        double p[kGenerators] = {}, q[kGenerators] = {}; // MW, MVAr
        double vMin = 0, vMax = 0, worstLoading = 0;     // p.u., MVA above the rating
    };

    Result run(double p2, double p3, const double (&v)[kGenerators]) {
        engine::PowerFlowModule& m = *m_module;
        m.reset();
        m.network = m_base->network;
        m.branches = m_base->branches;
        m.settings = m_base->settings;
        const double outputs[kGenerators] = {0.0, p2, p3};
        for (int g = 0; g < kGenerators; ++g) {
            const int i = m.network.INTIDX[kGeneratorBus[g]];
            if (g > 0) m.network.PGEN[i] = outputs[g] / m.network.BASEMVA;
            m.network.VDES[i] = v[g];
        }
        engine::YMATRX(m);
        engine::FDLF(m);
        Result r;
        if (m.status.failed()) return r;
        r.solved = true;
        for (int g = 0; g < kGenerators; ++g) {
            const int i = m.network.INTIDX[kGeneratorBus[g]];
            r.p[g] = m.solution.PGEN[i] * m.network.BASEMVA;
            r.q[g] = m.solution.QGEN[i] * m.network.BASEMVA;
        }
        r.vMin = 10.0;
        for (int i = 1; i <= m.network.NB; ++i) {
            r.vMin = std::min(r.vMin, m.solution.VMAG[i]);
            r.vMax = std::max(r.vMax, m.solution.VMAG[i]);
        }
        r.worstLoading = -1e9;
        for (int l = 1; l <= m.branches.NBR; ++l) {
            if (m.branches.RATE1[l] <= 0) continue;
            for (bool from : {true, false}) {
                const engine::BranchEndFlow f = engine::branchEndFlow(m, l, from);
                r.worstLoading = std::max(r.worstLoading, m.network.BASEMVA * std::hypot(f.p, f.q) -
                                                              m.branches.RATE1[l]);
            }
        }
        return r;
    }

private:
    std::unique_ptr<engine::PowerFlowModule> m_module;
    std::unique_ptr<engine::PowerFlowModule> m_base; // the case as read
};

constexpr double kCaseVoltages[kGenerators] = {1.04, 1.025, 1.025};

// Economic dispatch with losses by merit order: the losses of a power flow at the last
// dispatch are added to the load and the cheapest segments filled, until the losses
// settle.
std::vector<double> meritOrderDispatch(PowerFlowEvaluator& pf,
                                       const std::vector<CostCurve>& curves) {
    double p[kGenerators] = {10, 10, 10};
    double losses = 0.0;
    for (int iteration = 0; iteration < 50; ++iteration) {
        double rest = kLoadMw + losses;
        for (int g = 0; g < kGenerators; ++g) {
            p[g] = curves[g].p[0];
            rest -= p[g];
        }
        for (;;) {
            int bestG = -1, bestJ = -1;
            double bestSlope = std::numeric_limits<double>::infinity();
            for (int g = 0; g < kGenerators; ++g)
                for (int j = 0; j < 3; ++j) {
                    const CostCurve& c = curves[g];
                    if (p[g] >= c.p[j + 1] - 1e-12 || p[g] < c.p[j] - 1e-12) continue;
                    const double slope = (c.c[j + 1] - c.c[j]) / (c.p[j + 1] - c.p[j]);
                    if (slope < bestSlope) {
                        bestSlope = slope;
                        bestG = g;
                        bestJ = j;
                    }
                }
            if (bestG < 0 || rest <= 1e-12) break;
            const double take = std::min(rest, curves[bestG].p[bestJ + 1] - p[bestG]);
            p[bestG] += take;
            rest -= take;
        }
        const PowerFlowEvaluator::Result r = pf.run(p[1], p[2], kCaseVoltages);
        if (!r.solved) return {};
        const double newLosses = r.p[0] + r.p[1] + r.p[2] - kLoadMw;
        if (std::fabs(newLosses - losses) < 1e-7) break;
        losses = newLosses;
    }
    return {p[0], p[1], p[2]};
}

struct Reported {
    int status = -1;
    DispatchTable table;
};

Reported runNineBus(const std::string& caseText, const OpfSettings& settings,
                    const std::vector<CostCurve>& costs = nineBusCosts()) {
    Reported r;
    r.status = runOpf(caseText, generatorFile(costs, settings));
    r.table = readDispatch(readFileText("opfoutput.dat"));
    return r;
}

// The reactive demand of the program is the generators' net reactive output; with light
// reactive loads the line charging exceeds them and the generators absorb overall. The
// dispatch is then still the economic dispatch with losses.
TEST(OpfNineBus, LightReactiveLoadsGetTheEconomicDispatchWithLosses) {
    for (double scale : {0.5, 0.0}) {
        for (int constraints : {0, 1}) {
            ScopedWorkDir dir;
            SCOPED_TRACE("reactive loads x" + std::to_string(scale) + ", constraints " +
                         std::to_string(constraints));
            OpfSettings settings;
            settings.constraints = constraints;
            const std::string caseText = nineBusCase(scale, 200);
            const Reported r = runNineBus(caseText, settings);
            ASSERT_EQ(r.status, 0) << readFileText("ERROR.LOG");
            ASSERT_EQ(r.table.rows.size(), 3u);
            double net = 0.0;
            for (const DispatchRow& row : r.table.rows) net += row.q;
            EXPECT_LT(net, 0.0) << "the generators must absorb reactive power overall";
            PowerFlowEvaluator pf(caseText);
            const std::vector<double> reference = meritOrderDispatch(pf, nineBusCosts());
            ASSERT_EQ(reference.size(), 3u);
            for (int g = 0; g < kGenerators; ++g)
                EXPECT_NEAR(r.table.rows[g].p, reference[g], 0.5) << "bus " << g + 1;
        }
    }
}

struct Best {
    double cost = std::numeric_limits<double>::infinity();
    double p2 = 0, p3 = 0, v2 = 0, v3 = 0;
};

// Least cost over a grid of the outputs of generators 2 and 3 (the swing bus takes the
// rest) and the voltages of generators 2 and 3, every power flow checked against the
// voltage limits, the ratings and the generators' limits.
Best bruteForce(PowerFlowEvaluator& pf, const std::vector<CostCurve>& curves, double vMin,
                double vMax, double pLo2, double pHi2, double pLo3, double pHi3, double pStep,
                double vLo, double vHi, double vStep) {
    Best best;
    for (double p2 = pLo2; p2 <= pHi2 + 1e-9; p2 += pStep)
        for (double p3 = pLo3; p3 <= pHi3 + 1e-9; p3 += pStep)
            for (double v2 = vLo; v2 <= vHi + 1e-9; v2 += vStep)
                for (double v3 = vLo; v3 <= vHi + 1e-9; v3 += vStep) {
                    if (p2 < curves[1].p[0] || p2 > curves[1].p[3] || p3 < curves[2].p[0] ||
                        p3 > curves[2].p[3])
                        continue;
                    const PowerFlowEvaluator::Result r = pf.run(p2, p3, {1.04, v2, v3});
                    if (!r.solved || r.vMin < vMin || r.vMax > vMax || r.worstLoading > 0.0)
                        continue;
                    if (r.p[0] < curves[0].p[0] || r.p[0] > curves[0].p[3]) continue;
                    if (std::fabs(r.q[1]) > 100.0 || std::fabs(r.q[2]) > 100.0) continue;
                    const double cost = dispatchCost(curves, r.p);
                    if (cost < best.cost) best = {cost, p2, p3, v2, v3};
                }
    return best;
}

// Line 5-7 rated 100 MVA and a lower voltage limit of 1.00 p.u.: bus 5 is low at the
// economic dispatch, and raising the generators' voltages mends it.
TEST(OpfNineBus, LowerVoltageLimitIsMetByTheGeneratorVoltagesAtLeastCost) {
    ScopedWorkDir dir;
    OpfSettings settings;
    settings.constraints = 1;
    settings.vMin = 1.00;
    const std::string caseText = nineBusCase(1.0, 100);
    const Reported r = runNineBus(caseText, settings);
    ASSERT_EQ(r.status, 0) << readFileText("ERROR.LOG");
    ASSERT_EQ(r.table.rows.size(), 3u);
    const engine::PowerFlowModule& m = engine::opfModule().pf;
    for (int i = 1; i <= m.network.NB; ++i) {
        EXPECT_GE(m.solution.VMAG[i], 1.00) << "bus " << m.network.EXTNUM[i];
        EXPECT_LE(m.solution.VMAG[i], 1.051) << "bus " << m.network.EXTNUM[i];
    }
    const double reported[kGenerators] = {r.table.rows[0].p, r.table.rows[1].p, r.table.rows[2].p};
    const double cost = dispatchCost(nineBusCosts(), reported);

    PowerFlowEvaluator pf(caseText);
    // Coarse, then fine around the best point.
    const Best coarse =
        bruteForce(pf, nineBusCosts(), 1.00, 1.051, 10, 220, 10, 160, 10, 1.00, 1.05, 0.01);
    ASSERT_LT(coarse.cost, 1e9) << "the search found no feasible point";
    const Best fine =
        bruteForce(pf, nineBusCosts(), 1.00, 1.051, coarse.p2 - 10, coarse.p2 + 10, coarse.p3 - 10,
                   coarse.p3 + 10, 1, std::max(1.00, coarse.v2 - 0.01),
                   std::min(1.05, coarse.v2 + 0.01), 0.0025);
    const double reference = std::min(coarse.cost, fine.cost);
    EXPECT_LE(cost, reference * 1.005) << "search optimum at P2 " << fine.p2 << " P3 " << fine.p3
                                       << " V2 " << fine.v2 << " V3 " << fine.v3;
    EXPECT_GE(cost, reference * 0.995);
}

// With equal slopes the cost is the slope times the generation, so the cheapest dispatch
// is the one with the least losses. "Minimise losses" finds it; the default method only
// covers the losses.
TEST(OpfNineBus, MinimisingLossesWithEqualSlopesMatchesTheLeastLossDispatch) {
    std::vector<CostCurve> flat = {
        {1, {10, 100, 180, 250}, {200, 2000, 3600, 5000}},
        {2, {10, 80, 160, 220}, {200, 1600, 3200, 4400}},
        {3, {10, 60, 120, 160}, {200, 1200, 2400, 3200}},
    };
    const std::string caseText = nineBusCase(1.0, 200);
    double costs[2] = {};
    for (bool minimise : {false, true}) {
        ScopedWorkDir dir;
        OpfSettings settings;
        settings.minimiseLosses = minimise;
        const Reported r = runNineBus(caseText, settings, flat);
        ASSERT_EQ(r.status, 0) << readFileText("ERROR.LOG");
        ASSERT_EQ(r.table.rows.size(), 3u);
        const double p[kGenerators] = {r.table.rows[0].p, r.table.rows[1].p, r.table.rows[2].p};
        costs[minimise ? 1 : 0] = dispatchCost(flat, p);
    }
    ScopedWorkDir dir;
    PowerFlowEvaluator pf(caseText);
    const Best coarse = bruteForce(pf, flat, 0.0, 10.0, 10, 220, 10, 160, 5, 1.025, 1.025, 1.0);
    const Best fine = bruteForce(pf, flat, 0.0, 10.0, coarse.p2 - 5, coarse.p2 + 5, coarse.p3 - 5,
                                 coarse.p3 + 5, 0.25, 1.025, 1.025, 1.0);
    const double reference = std::min(coarse.cost, fine.cost);
    std::printf("equal slopes: least-loss search %.2f $/hr, default %.2f (%+.2f%%), minimise "
                "losses %.2f (%+.2f%%)\n",
                reference, costs[0], 100.0 * (costs[0] / reference - 1.0), costs[1],
                100.0 * (costs[1] / reference - 1.0));
    EXPECT_NEAR(costs[1], reference, 0.001 * reference);
    EXPECT_LE(costs[1], costs[0]);
}

// "Minimise losses" with "Limit Constraints" on the example as it is: line 5-7 (60 MVA)
// ends within its rating.
TEST(OpfNineBus, MinimisingLossesKeepsTheLineLimit) {
    ScopedWorkDir dir;
    OpfSettings settings;
    settings.constraints = 1;
    settings.minimiseLosses = true;
    const Reported r = runNineBus(nineBusCase(), settings);
    ASSERT_EQ(r.status, 0) << readFileText("ERROR.LOG");
    const engine::PowerFlowModule& m = engine::opfModule().pf;
    for (int l = 1; l <= m.branches.NBR; ++l)
        for (bool from : {true, false}) {
            const engine::BranchEndFlow f = engine::branchEndFlow(m, l, from);
            if (m.branches.RATE1[l] <= 0) continue;
            EXPECT_LE(m.network.BASEMVA * std::hypot(f.p, f.q), m.branches.RATE1[l] + 0.05)
                << m.network.EXTNUM[m.branches.FROMB[l]] << "-"
                << m.network.EXTNUM[m.branches.TOB[l]];
        }
}

} // namespace
} // namespace tarvex::test
