#include "engine/opf/Opf.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/opf/OpfCase.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Each bus's incremental cost in opfprice.out against the change of the whole optimal
// power flow's cost when the load at that bus grows by a little (the dispatch, the losses
// loop and the limit loop all run again), and against a two-bus case without losses whose
// prices are the slopes of its marginal generators.
namespace tarvex::test {
namespace {

struct BusPrice {
    double lambda = 0, losses = 0, congestion = 0; // $/MWh
    int voltageLimit = 0;
};
struct BranchState {
    int from = 0, to = 0;
    double loading = 0; // %
    int binding = 0;
    double ratingCost = 0; // $/hr per MVA
};
struct Prices {
    bool priced = false;
    std::map<int, BusPrice> buses;
    std::vector<BranchState> branches;
};

Prices readPrices() {
    Prices p;
    std::istringstream in(readFileText("opfprice.out"));
    int nb = 0, nbr = 0, priced = 0;
    double reference = 0;
    std::string line;
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "%d %d %d %lf", &nb, &nbr, &priced, &reference) != 4)
        return p;
    p.priced = priced == 1;
    for (int b = 0; b < nb && std::getline(in, line); ++b) {
        int bus = 0;
        BusPrice r;
        double itl = 0, v = 0;
        if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %d", &bus, &r.lambda, &r.losses,
                        &r.congestion, &itl, &v, &r.voltageLimit) == 7)
            p.buses[bus] = r;
    }
    for (int l = 0; l < nbr && std::getline(in, line); ++l) {
        BranchState r;
        double flow = 0;
        int rate = 0;
        if (std::sscanf(line.c_str(), "%d %d %lf %d %lf %d %lf", &r.from, &r.to, &flow, &rate,
                        &r.loading, &r.binding, &r.ratingCost) == 7)
            p.branches.push_back(r);
    }
    return p;
}

// The case with `extra` MW more load at `bus` (load MW in columns 41-49 of its bus card).
std::string withMoreLoad(const std::string& caseText, int bus, double extra) {
    std::istringstream in(caseText);
    std::string out, line;
    bool inBuses = false;
    while (std::getline(in, line)) {
        if (line.rfind("BUS DATA", 0) == 0) {
            inBuses = true;
        } else if (line.rfind("-999", 0) == 0) {
            inBuses = false;
        } else if (inBuses && line.size() > 49 && std::stoi(line.substr(0, 4)) == bus) {
            line.replace(40, 9, format("%9.2f", std::stod(line.substr(40, 9)) + extra));
        }
        out += line + "\n";
    }
    return out;
}

// The rating (columns 51-55) of the branch from-to replaced.
std::string withRating(const std::string& caseText, int from, int to, int rating) {
    std::istringstream in(caseText);
    std::string out, line;
    bool inBranches = false;
    while (std::getline(in, line)) {
        if (line.rfind("BRANCH DATA", 0) == 0) {
            inBranches = true;
        } else if (line.rfind("-999", 0) == 0) {
            inBranches = false;
        } else if (inBranches && line.size() > 55 && std::stoi(line.substr(0, 4)) == from &&
                   std::stoi(line.substr(5, 4)) == to) {
            line.replace(50, 5, format("%5d", rating));
        }
        out += line + "\n";
    }
    return out;
}

// The cost of the final dispatch, $/hr, kept to full precision.
double solvedCost(const std::string& caseText, const std::string& generators) {
    EXPECT_EQ(runOpf(caseText, generators), 0) << readFileText("ERROR.LOG");
    return engine::opfModule().disp.COST;
}

struct FiniteDifferenceCase {
    const char* name;
    std::string caseText;
    std::vector<CostCurve> costs;
    OpfSettings settings;
    std::vector<int> buses;
    // A branch expected at its rating with a price on it (0: none).
    int boundFrom = 0, boundTo = 0;
};

std::vector<CostCurve> nineBusCosts() {
    return {
        {1, {10, 100, 180, 250}, {180, 1800, 3560, 5660}},
        {2, {10, 80, 160, 220}, {160, 1280, 2960, 4580}},
        {3, {10, 60, 120, 160}, {200, 1200, 2640, 3920}},
    };
}

std::vector<CostCurve> ieee14Costs() {
    return {
        {1, {20, 100, 200, 300}, {400, 2000, 4400, 7400}},
        {2, {10, 40, 70, 100}, {190, 760, 1450, 2290}},
        {3, {5, 20, 40, 60}, {110, 440, 920, 1500}},
        {6, {5, 20, 40, 60}, {105, 420, 880, 1440}},
        {8, {5, 20, 40, 60}, {115, 460, 960, 1560}},
    };
}

std::vector<FiniteDifferenceCase> finiteDifferenceCases() {
    const std::string nineBus = readFileText(testDataPath("opf/nine-bus-case.dat"));
    const std::string ieee14 = readFileText(casePath("ieee14cdf.txt"));
    OpfSettings unconstrained;
    OpfSettings limits;
    limits.constraints = 1;
    OpfSettings wideLimits = limits;
    wideLimits.vMax = 1.10;
    return {
        // The example as it comes: no limits, line 5-7 overloaded; losses alone.
        {"NineBusLosses", nineBus, nineBusCosts(), unconstrained, {1, 4, 5, 6, 8}},
        // The example with its 60 MVA line 5-7 kept: buses 5 and 7 on either side of it.
        {"NineBusRating", nineBus, nineBusCosts(), limits, {2, 4, 5, 6, 7, 8, 9}, 5, 7},
        // IEEE 14 with the line 1-2 rated at 60 MVA.
        {"Ieee14Rating",
         withRating(ieee14, 1, 2, 60),
         ieee14Costs(),
         wideLimits,
         {1, 2, 4, 9, 14},
         1,
         2},
    };
}

class OpfPricesFiniteDifference : public ::testing::TestWithParam<std::size_t> {};

// (cost(load + e) - cost(load)) / e at each bus against its price: e = 0.5 MW, within
// 0.02 $/MWh (the losses loop ends within 0.001 $/hr, the limit loop within a fraction of a
// percent of the rating).
TEST_P(OpfPricesFiniteDifference, PriceIsTheCostOfOneMoreMegawatt) {
    const FiniteDifferenceCase c = finiteDifferenceCases()[GetParam()];
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    const std::string generators = generatorFile(c.costs, c.settings);
    const double base = solvedCost(c.caseText, generators);
    const Prices prices = readPrices();
    ASSERT_TRUE(prices.priced);
    constexpr double kStep = 0.5;
    bool congested = false;
    for (int bus : c.buses) {
        SCOPED_TRACE(bus);
        const BusPrice p = prices.buses.at(bus);
        EXPECT_NEAR(p.lambda, p.losses + p.congestion + prices.buses.at(1).lambda, 1e-3);
        congested = congested || std::fabs(p.congestion) > 0.05;
        const double more = solvedCost(withMoreLoad(c.caseText, bus, kStep), generators);
        EXPECT_NEAR((more - base) / kStep, p.lambda, 0.02);
    }
    EXPECT_EQ(congested, c.boundFrom != 0);
    for (const BranchState& b : prices.branches) {
        const bool bound = b.from == c.boundFrom && b.to == c.boundTo;
        EXPECT_EQ(b.binding == 1, bound || b.loading >= 99.0) << b.from << "-" << b.to;
        if (bound) {
            EXPECT_NEAR(b.loading, 100.0, 1.0);
            EXPECT_GT(b.ratingCost, 0.0);
        } else {
            EXPECT_EQ(b.ratingCost, 0.0) << b.from << "-" << b.to;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpfPricesFiniteDifference, ::testing::Range<std::size_t>(0, 3));

// Two buses joined by a line without resistance: the swing generator at bus 1 (20 $/MWh)
// and a dearer one at bus 2 (30 $/MWh) with the load. Free, every MW comes from bus 1 and
// both buses price at 20; with the line at its rating, bus 2's next MW comes from its own
// generator and prices at 30 while bus 1 stays at 20.
TEST(OpfPrices, TwoBusesWithoutLossesPriceAtTheirMarginalGenerators) {
    struct Case {
        int rating;
        double lambda2;
        int binding;
    };
    for (const Case c : {Case{200, 20.0, 0}, Case{100, 30.0, 1}}) {
        SCOPED_TRACE(c.rating);
        ScopedWorkDir dir;
        CaseBuilder b;
        b.bus({.number = 1, .type = 3, .voltage = 1.0})
            .bus({.number = 2,
                  .type = 2,
                  .voltage = 1.0,
                  .loadP = 150,
                  .genP = 10,
                  .qMax = 100,
                  .qMin = -100})
            .branch({.from = 1, .to = 2, .r = 0.0, .x = 0.05, .rating = c.rating});
        const std::vector<CostCurve> costs = {{1, {0, 50, 100, 200}, {0, 1000, 2000, 4000}},
                                              {2, {10, 50, 100, 150}, {0, 1200, 2700, 4200}}};
        OpfSettings settings;
        settings.constraints = 1;
        ASSERT_EQ(runOpf(b.text(), generatorFile(costs, settings)), 0) << readFileText("ERROR.LOG");
        const Prices p = readPrices();
        ASSERT_TRUE(p.priced);
        EXPECT_NEAR(p.buses.at(1).lambda, 20.0, 1e-4);
        EXPECT_NEAR(p.buses.at(2).lambda, c.lambda2, 1e-4);
        EXPECT_NEAR(p.buses.at(2).losses, 0.0, 1e-4);
        ASSERT_EQ(p.branches.size(), 1u);
        EXPECT_EQ(p.branches[0].binding, c.binding);
        // Without losses the price of the rating is the difference of the two prices per
        // MW of flow it holds back (the line's |S| grows a little faster than P).
        if (c.binding == 1) {
            EXPECT_GT(p.branches[0].ratingCost, 0.0);
            EXPECT_LT(p.branches[0].ratingCost, 10.0 + 1e-6);
        }
    }
}

} // namespace
} // namespace tarvex::test
