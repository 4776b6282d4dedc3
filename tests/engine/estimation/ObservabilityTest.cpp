// The observability analysis against an independent rank computation: a dense linear
// decoupled model in bus variables (angles for the active part, magnitudes for the
// reactive part) where a branch flow is determined exactly when its row, the difference
// of its end buses' variables, lies in the row space of the meters' rows.
#include "engine/estimation/ObservabilityAnalysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace tarvex::engine {
namespace {

// Adapts std::mt19937 to CUniformSource so the analysis gets its random numbers from a seeded,
// repeatable stream; analyse passes a fresh source per run, so one seed always replays the same
// draws.
class MtSource : public CUniformSource {
public:
    explicit MtSource(unsigned seed) : m_rng(seed) {}
    // A new distribution on each call is enough here, because all the state lives in m_rng; values
    // fall in [0, 1).
    double uniform() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }

private:
    std::mt19937 m_rng;
};

using Pair = std::pair<int, int>;

// IEEE 14-bus network topology.
const std::vector<Pair> kIeee14 = {{1, 2}, {1, 5},  {2, 3},  {2, 4},   {2, 5},   {3, 4},  {4, 5},
                                   {4, 7}, {4, 9},  {5, 6},  {6, 11},  {6, 12},  {6, 13}, {7, 8},
                                   {7, 9}, {9, 10}, {9, 14}, {10, 11}, {12, 13}, {13, 14}};

// Each vector is one meter group: buses for voltages and injections, (from, to) pairs for flows
// and currents. Order and orientation are passed on to the network unchanged.
struct Meters {
    std::vector<int> voltage, activeInjection, reactiveInjection;
    std::vector<Pair> activeFlow, reactiveFlow, current;
};

// Fills the network's 1-based arrays: EXTNUM is the identity, so bus numbers in the test equal
// internal numbers, and branch l is branches[l - 1]. Each meter count (NV, NPI, NQI, NPF, NQF, NI)
// is set from its vector's size.
std::unique_ptr<ObservabilityNetwork> network(int NB, const std::vector<Pair>& branches,
                                              const Meters& m) {
    auto net = std::make_unique<ObservabilityNetwork>();
    net->NB = NB;
    for (int b = 1; b <= NB; ++b) net->EXTNUM[b] = b;
    net->NBR = static_cast<int>(branches.size());
    for (int l = 1; l <= net->NBR; ++l) {
        net->FROMB[l] = branches[l - 1].first;
        net->TOB[l] = branches[l - 1].second;
    }
    // Generic lambdas, so the same copy works for whatever array types the network declares; count
    // is written through the reference into the network's field.
    auto copyBuses = [](const std::vector<int>& from, auto& to, int& count) {
        count = static_cast<int>(from.size());
        for (int k = 1; k <= count; ++k) to[k] = from[k - 1];
    };
    auto copyPairs = [](const std::vector<Pair>& from, auto& to, int& count) {
        count = static_cast<int>(from.size());
        for (int k = 1; k <= count; ++k) to[k] = {from[k - 1].first, from[k - 1].second};
    };
    copyBuses(m.voltage, net->voltageBus, net->NV);
    copyBuses(m.activeInjection, net->activeInjectionBus, net->NPI);
    copyBuses(m.reactiveInjection, net->reactiveInjectionBus, net->NQI);
    copyPairs(m.activeFlow, net->activeFlow, net->NPF);
    copyPairs(m.reactiveFlow, net->reactiveFlow, net->NQF);
    copyPairs(m.current, net->current, net->NI);
    return net;
}

// ---- the independent dense model ----

using Row = std::vector<double>;

// Gaussian elimination with partial pivoting on a copy, so the caller's rows stay intact. A column
// whose best pivot is below 1e-9 is skipped without using up a row. Example: {1,-1} and {2,-2}
// pivot on 2, reduce the other row to zero, find no pivot in column 2, and give rank 1.
int rank(std::vector<Row> rows) {
    int r = 0;
    // No rows means zero columns and rank 0.
    const int n = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (int c = 0; c < n && r < static_cast<int>(rows.size()); ++c) {
        int best = r;
        for (int k = r; k < static_cast<int>(rows.size()); ++k)
            if (std::fabs(rows[k][c]) > std::fabs(rows[best][c])) best = k;
        if (std::fabs(rows[best][c]) < 1e-9) continue;
        std::swap(rows[best], rows[r]);
        for (int k = r + 1; k < static_cast<int>(rows.size()); ++k) {
            const double f = rows[k][c] / rows[r][c];
            for (int j = c; j < n; ++j) rows[k][j] -= f * rows[r][j];
        }
        ++r;
    }
    return r;
}

// Branches whose active or reactive flow is not determined by the meters.
std::vector<bool> denseUnobservable(int NB, const std::vector<Pair>& branches, const Meters& m,
                                    std::mt19937& rng) {
    // Random positive weights per incident branch make each injection row a generic combination of
    // branch differences, so no injection row depends on another by accident of equal
    // coefficients.
    std::uniform_real_distribution<double> weight(1.0, 2.0);
    // Row with +scale at the first bus and -scale at the second. For NB = 3, {1,3} and scale 1
    // give {1, 0, -1}.
    auto difference = [&](Pair p, double scale) {
        Row r(NB, 0.0);
        r[p.first - 1] += scale;
        r[p.second - 1] -= scale;
        return r;
    };
    // Builds the rows of one half of the decoupled model: flow rows, then injection rows, then
    // unit rows for voltages.
    auto part = [&](const std::vector<Pair>& flows, const std::vector<int>& injections,
                    const std::vector<int>& voltages) {
        std::vector<Row> rows;
        for (Pair p : flows) rows.push_back(difference(p, 1.0));
        for (int bus : injections) {
            Row r(NB, 0.0);
            for (Pair p : branches) {
                if (p.first != bus && p.second != bus) continue;
                // The sign is + when the bus is the from end and - when it is the to end, so every
                // term counts flow leaving the bus.
                const Row d = difference(p, (p.first == bus ? 1.0 : -1.0) * weight(rng));
                for (int j = 0; j < NB; ++j) r[j] += d[j];
            }
            rows.push_back(r);
        }
        for (int bus : voltages) {
            Row r(NB, 0.0);
            r[bus - 1] = 1.0;
            rows.push_back(r);
        }
        return rows;
    };
    // The active part gets no voltage rows, so every active row is a difference and the all-ones
    // direction stays free; branch rows are differences too, so this never flags a branch by
    // itself.
    const std::vector<Row> active = part(m.activeFlow, m.activeInjection, {});
    const std::vector<Row> reactive = part(m.reactiveFlow, m.reactiveInjection, m.voltage);
    const int activeRank = rank(active), reactiveRank = rank(reactive);
    std::vector<bool> result(branches.size() + 1, false);
    // A branch is undetermined in a part when adding its difference row raises that part's rank,
    // meaning the row lies outside the meters' row space; either part is enough. Index 0 is
    // unused, which matches analyse's layout.
    for (std::size_t l = 0; l < branches.size(); ++l) {
        std::vector<Row> a = active, q = reactive;
        a.push_back(difference(branches[l], 1.0));
        q.push_back(difference(branches[l], 1.0));
        result[l + 1] = rank(a) > activeRank || rank(q) > reactiveRank;
    }
    return result;
}

struct Outcome {
    int status;
    std::vector<bool> unobservable;
    std::string log;
};

// Builds a fresh network and analysis, then copies branchUnobservable for branches 1..NBR into a
// 1-based vector with slot 0 false, so listOf output compares directly with denseUnobservable.
Outcome analyse(int NB, const std::vector<Pair>& branches, const Meters& m, unsigned seed) {
    auto net = network(NB, branches, m);
    auto analysis = std::make_unique<CObservability>();
    MtSource random(seed);
    std::ostringstream log;
    // run returns the status; the tests expect 0 for a completed analysis.
    Outcome o{analysis->run(*net, random, log), std::vector<bool>(branches.size() + 1, false), ""};
    for (int l = 1; l <= net->NBR; ++l) o.unobservable[l] = analysis->branchUnobservable(l);
    o.log = log.str();
    return o;
}

// Lists set indices from 1, each followed by a space; for example {false, false, true} gives "2 ".
// With nothing set it gives "(none)".
std::string listOf(const std::vector<bool>& flags) {
    std::string s;
    for (std::size_t l = 1; l < flags.size(); ++l)
        if (flags[l]) s += std::to_string(l) + " ";
    return s.empty() ? "(none)" : s;
}

// A redundant set: both injections at every bus, both flows on every branch, and one voltage at
// bus 1.
Meters fullMeterSet() {
    Meters m;
    for (int b = 1; b <= 14; ++b) {
        m.activeInjection.push_back(b);
        m.reactiveInjection.push_back(b);
    }
    m.voltage = {1};
    m.activeFlow = m.reactiveFlow = kIeee14;
    return m;
}

// Flows on a spanning tree of the 14-bus network plus one voltage.
Meters treeMeters() {
    Meters m;
    m.voltage = {3};
    m.activeFlow = m.reactiveFlow = {{1, 2}, {2, 3},  {2, 4},  {1, 5},  {5, 6},  {4, 7}, {7, 8},
                                     {4, 9}, {9, 10}, {6, 11}, {6, 12}, {6, 13}, {9, 14}};
    return m;
}

TEST(ObservabilityTest, FullyMeteredNetworksAreObservable) {
    // Covers both the heavily redundant set and the minimal tree set.
    for (const Meters& m : {fullMeterSet(), treeMeters()}) {
        const Outcome o = analyse(14, kIeee14, m, 1);
        ASSERT_EQ(o.status, 0) << o.log;
        EXPECT_EQ(listOf(o.unobservable), "(none)");
        EXPECT_NE(o.log.find("*** Network is found fully observable ***"), std::string::npos);
    }
}

// Removing the tree flow to bus 8 (the only branch there) leaves that branch
// undetermined in both parts; removing 6-13's active flow leaves it and the loop
// 6-12-13 free in the active part.
TEST(ObservabilityTest, RemovingTreeMetersListsExactlyTheUndeterminedBranches) {
    Meters m = treeMeters();
    // Index 6 of the tree list is 7-8, which is branch 14 in kIeee14. Only the active flow is
    // removed and the reactive part stays complete, so the flag comes from the active part alone.
    m.activeFlow.erase(m.activeFlow.begin() + 6); // 7-8
    std::mt19937 rng(4);
    Outcome o = analyse(14, kIeee14, m, 1);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(listOf(o.unobservable), listOf(denseUnobservable(14, kIeee14, m, rng)));
    EXPECT_EQ(listOf(o.unobservable), "14 ");
    EXPECT_NE(o.log.find("*** Network is found unobservable ***"), std::string::npos);
}

// Random meter subsets: the analysis lists exactly the branches the dense rank test
// finds undetermined, whatever the seed of its random entries.
TEST(ObservabilityTest, AgreesWithDenseRankOnRandomMeterSets) {
    std::mt19937 rng(2024);
    std::bernoulli_distribution keep(0.45);
    int unobservableCases = 0, observableCases = 0;
    for (int trial = 0; trial < 60; ++trial) {
        Meters all = fullMeterSet();
        all.voltage = {1, 6, 9};
        Meters m;
        for (int b : all.voltage)
            if (keep(rng)) m.voltage.push_back(b);
        for (int b : all.activeInjection)
            if (keep(rng)) m.activeInjection.push_back(b);
        for (int b : all.reactiveInjection)
            if (keep(rng)) m.reactiveInjection.push_back(b);
        for (Pair p : all.activeFlow)
            if (keep(rng)) m.activeFlow.push_back(p);
        for (Pair p : all.reactiveFlow) {
            // Two draws: the first keeps the meter, the second keeps its orientation with
            // probability 0.45 and reverses it otherwise. This checks that a flow's direction does
            // not change the result, since both orientations span the same row.
            if (keep(rng)) m.reactiveFlow.push_back(keep(rng) ? p : Pair{p.second, p.first});
        }
        // The dense weights draw from the same rng as the meter choice, and expected is computed
        // once per trial, before the three analysis seeds must all reproduce it.
        const std::string expected = listOf(denseUnobservable(14, kIeee14, m, rng));
        for (unsigned seed : {1u, 77u, 31337u}) {
            const Outcome o = analyse(14, kIeee14, m, seed);
            ASSERT_EQ(o.status, 0) << "trial " << trial;
            EXPECT_EQ(listOf(o.unobservable), expected) << "trial " << trial << " seed " << seed;
        }
        (expected == "(none)" ? observableCases : unobservableCases)++;
    }
    // The meter density gives both outcomes often enough to matter.
    EXPECT_GT(unobservableCases, 10);
    EXPECT_GT(observableCases, 3);
}

TEST(ObservabilityTest, FlowBookkeepingCountsBranchesOnce) {
    Meters m = treeMeters();
    // {2,1} is branch 1-2 metered from its other end. It must not raise the active count above the
    // tree's 13 branches.
    m.activeFlow.push_back({2, 1}); // the other end of 1-2
    m.current = {{1, 2}, {3, 4}};   // 1-2 has flows: ignored; 3-4 counts
    auto net = network(14, kIeee14, m);
    auto analysis = std::make_unique<CObservability>();
    MtSource random(3);
    std::ostringstream log;
    ASSERT_EQ(analysis->run(*net, random, log), 0);
    EXPECT_EQ(analysis->activeFlowBranches(), 13);
    EXPECT_EQ(analysis->reactiveFlowBranches(), 13);
    EXPECT_EQ(analysis->countedCurrents(), 1);
    EXPECT_NE(log.str().find(" Processing Current No: 1"), std::string::npos);
    EXPECT_NE(log.str().find(" After factorization "), std::string::npos);
}

// The spanning tree spans the network and has NB - 1 branches, rooted in the middle.
TEST(ObservabilityTest, SpanningTreeCoversEveryBus) {
    // Empty Meters: only topology is needed to build the adjacency and the tree.
    auto net = network(14, kIeee14, Meters{});
    CBusAdjacency adjacency;
    adjacency.build(*net);
    CSpanningTree tree;
    ASSERT_TRUE(tree.RADIUS(*net, adjacency));
    int inTree = 0;
    // inTree adds up as 0 or 1, so a spanning tree on 14 buses must give 13.
    for (int l = 1; l <= net->NBR; ++l) inTree += tree.inTree(l);
    EXPECT_EQ(inTree, 13);
    for (int b = 1; b <= 14; ++b) {
        if (b == tree.root()) continue;
        const int t = tree.parentBranch(b);
        ASSERT_GT(t, 0);
        // The parent branch may join b to its parent in either orientation.
        EXPECT_TRUE((net->FROMB[t] == b && net->TOB[t] == tree.parent(b)) ||
                    (net->TOB[t] == b && net->FROMB[t] == tree.parent(b)));
        EXPECT_EQ(tree.depth(b), tree.depth(tree.parent(b)) + 1);
    }
    EXPECT_LE(tree.depth(1), 4); // a peripheral bus is at most half the diameter deep
}

TEST(ObservabilityTest, MalformedInputsGiveTheirStatus) {
    struct Case {
        const char* name;
        int NB;
        std::vector<Pair> branches;
        Meters meters;
        int status;
        const char* log;
    };
    Meters twoCurrents;
    // Both currents sit on the single branch, one per direction; the expected status is 20 with
    // the factorc log line.
    twoCurrents.current = {{1, 2}, {2, 1}};
    Meters missingBranch;
    missingBranch.activeFlow = {{1, 3}};
    Meters unknownBus;
    unknownBus.voltage = {7};
    // Each of the three groups gets kObsMaxMeasurements meters spread over buses 1 to 3. The
    // static_assert below guarantees that the total row count passes kObsMaxOrder, which is
    // expected to give status 23.
    Meters tooMany;
    // Full groups of injection and voltage meters: more rows than the matrix holds.
    for (int k = 0; k < kObsMaxMeasurements; ++k) {
        tooMany.activeInjection.push_back(1 + k % 3);
        tooMany.reactiveInjection.push_back(1 + k % 3);
        tooMany.voltage.push_back(1 + k % 3);
    }
    static_assert(3 * kObsMaxMeasurements > kObsMaxOrder);
    const std::string outside = "OUTSIDE 1.." + std::to_string(kObsMaxOrder);
    const std::vector<Case> cases = {
        {"two currents on one branch", 2, {{1, 2}}, twoCurrents, 20, " ERROR in factorc: NU < 0 !"},
        {"flow without branch",
         3,
         {{1, 2}, {2, 3}},
         missingBranch,
         21,
         "  BRANCH 1-3 IS NOT IN THE BRANCH LIST  !\n LINE SEARCH FAILED IN PREP"},
        {"split network",
         4,
         {{1, 2}, {3, 4}},
         Meters{},
         22,
         " ROOTED LEVEL STRUCTURE NOT FOUND: ERROR IN RADIUS"},
        {"matrix above its capacity", 3, {{1, 2}, {2, 3}}, tooMany, 23, outside.c_str()},
        {"meter at an unknown bus", 3, {{1, 2}, {2, 3}}, unknownBus, 26, "WITHOUT A BUS CARD"},
    };
    // Each case runs a new analysis with seed 1, and the expected log fragment must appear
    // somewhere in its log.
    for (const Case& c : cases) {
        const Outcome o = analyse(c.NB, c.branches, c.meters, 1);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_NE(o.log.find(c.log), std::string::npos) << c.name << ":\n" << o.log;
    }
}

} // namespace
} // namespace tarvex::engine
