#include "engine/placement/MeterPlacement.h"
#include "engine/placement/PlacementModule.h"

#include "engine/estimation/Observability.h"

#include "tests/engine/core/CaseBuilder.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// MPLMAIN checked independently: the test builds the angle model (DC flows and injections
// at flat start) of the network itself, and checks by rank that the meters with the
// proposals added observe every bus angle, that they still do after the loss of any one
// meter, and that the spares cost no more than the cheapest cover found by enumeration;
// the observability analysis (OBSERV) must agree that every such meter set observes the
// network.
namespace tarvex::engine {
namespace {

struct Branch {
    int from;
    int to;
    double x;
};

// A meter: an injection at a bus (type 2) or a flow on a branch index (type 4).
struct Meter {
    int type;
    int a; // bus, or from bus
    int b; // 0, or to bus
    bool operator<(const Meter& o) const {
        return std::tie(type, a, b) < std::tie(o.type, o.a, o.b);
    }
    bool operator==(const Meter& o) const { return type == o.type && a == o.a && b == o.b; }
};

struct Network {
    int buses = 0;
    std::vector<Branch> branches;
};

std::string caseText(const Network& n) {
    test::CaseBuilder builder;
    for (int i = 1; i <= n.buses; ++i) {
        test::BusSpec bus;
        bus.number = i;
        bus.type = i == 1 ? 3 : 0;
        builder.bus(bus);
    }
    for (const Branch& br : n.branches) {
        test::BranchSpec spec;
        spec.from = br.from;
        spec.to = br.to;
        spec.r = 0.01;
        spec.x = br.x;
        builder.branch(spec);
    }
    return builder.text();
}

// measure.dat as the editor writes it: voltage, real and reactive injection, real and
// reactive flow and current groups.
std::string measurementText(const std::vector<Meter>& meters) {
    std::string inj;
    std::string flow;
    int ninj = 0;
    int nflow = 0;
    for (const Meter& m : meters) {
        if (m.type == 2) {
            inj += test::format("%3d %11.5f %g 0\n", m.a, 0.1, 0.01);
            ++ninj;
        } else {
            // A second bus of three characters after a separating blank.
            flow +=
                test::format("%3d%s%3d %11.5f %g 0\n", m.a, m.b > 99 ? " " : "", m.b, 0.1, 0.01);
            ++nflow;
        }
    }
    return test::format("%4d\n", 1) + test::format("%3d %11.5f %g 0\n", 1, 1.0, 0.004) +
           test::format("%4d\n", ninj) + inj + test::format("%4d\n", ninj) + inj +
           test::format("%4d\n", nflow) + flow + test::format("%4d\n", nflow) + flow +
           test::format("%4d\n", 0) + "\n\n";
}

// Row of the angle model for a meter; columns are buses 2..N.
std::vector<double> row(const Network& n, const Meter& m) {
    std::vector<double> h(static_cast<std::size_t>(n.buses), 0.0);
    auto add = [&](int bus, double v) { h[static_cast<std::size_t>(bus - 1)] += v; };
    if (m.type == 2) {
        for (const Branch& br : n.branches) {
            if (br.from == br.to) continue;
            const double y = 1.0 / br.x;
            if (br.from == m.a) {
                add(m.a, y);
                add(br.to, -y);
            } else if (br.to == m.a) {
                add(m.a, y);
                add(br.from, -y);
            }
        }
    } else {
        const Branch& br = n.branches[static_cast<std::size_t>(m.b)];
        const double y = 1.0 / br.x;
        add(br.from, y);
        add(br.to, -y);
    }
    h.erase(h.begin()); // the reference angle
    return h;
}

int rank(std::vector<std::vector<double>> a) {
    if (a.empty()) return 0;
    const std::size_t cols = a[0].size();
    int r = 0;
    for (std::size_t c = 0; c < cols && r < static_cast<int>(a.size()); ++c) {
        std::size_t p = static_cast<std::size_t>(r);
        for (std::size_t i = p; i < a.size(); ++i)
            if (std::fabs(a[i][c]) > std::fabs(a[p][c])) p = i;
        if (std::fabs(a[p][c]) < 1e-9) continue;
        std::swap(a[p], a[static_cast<std::size_t>(r)]);
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i == static_cast<std::size_t>(r)) continue;
            const double f = a[i][c] / a[static_cast<std::size_t>(r)][c];
            for (std::size_t j = c; j < cols; ++j) a[i][j] -= f * a[static_cast<std::size_t>(r)][j];
        }
        ++r;
    }
    return r;
}

// Meters as the model sees them: a flow meter names its branch by index (first branch
// with that bus pair in either order; the networks here have no parallel branches).
Meter canonical(const Network& n, Meter m) {
    if (m.type != 4 || m.a == 0) return m;
    for (std::size_t l = 0; l < n.branches.size(); ++l) {
        const Branch& br = n.branches[l];
        if ((br.from == m.a && br.to == m.b) || (br.from == m.b && br.to == m.a))
            return Meter{4, 0, static_cast<int>(l)};
    }
    ADD_FAILURE() << "flow " << m.a << "-" << m.b << " on no branch";
    return m;
}

int rankOf(const Network& n, const std::vector<Meter>& meters) {
    std::vector<std::vector<double>> rows;
    for (const Meter& m : meters) rows.push_back(row(n, canonical(n, m)));
    return rank(rows);
}

std::vector<Meter> readProposals(std::vector<int>& types) {
    std::istringstream in(test::readFileText("addmeas.out"));
    std::vector<Meter> proposals;
    int type = -1;
    while (in >> type) {
        types.push_back(type);
        if (type == 2) {
            int bus = 0;
            in >> bus;
            proposals.push_back(Meter{2, bus, 0});
        } else if (type == 4) {
            int from = 0;
            int to = 0;
            in >> from >> to;
            proposals.push_back(Meter{4, from, to});
        }
    }
    return proposals;
}

// The basis as left in measure.dat: real injection and real flow groups.
std::vector<Meter> readBasis() {
    std::istringstream in(test::readFileText("measure.dat"));
    std::vector<Meter> basis;
    std::string line;
    auto count = [&]() {
        std::getline(in, line);
        return std::stoi(line);
    };
    for (int k = count(); k > 0; --k) std::getline(in, line);
    for (int k = count(); k > 0; --k) {
        std::getline(in, line);
        basis.push_back(Meter{2, std::stoi(line.substr(0, 3)), 0});
    }
    for (int k = count(); k > 0; --k) std::getline(in, line);
    for (int k = count(); k > 0; --k) {
        std::getline(in, line);
        std::istringstream ends(line);
        Meter flow{4, 0, 0};
        ends >> flow.a >> flow.b;
        basis.push_back(flow);
    }
    return basis;
}

struct Costs {
    int flow = 10;
    int injection = 5;
    // Costs of single candidates (canonical meters), over the two above.
    std::map<Meter, int> each;
    int of(const Meter& canonicalMeter) const {
        const auto it = each.find(canonicalMeter);
        if (it != each.end()) return it->second;
        return canonicalMeter.type == 4 ? flow : injection;
    }
};

// costmeas.dat in matrix row order: existing flows, existing injections (cost 0), then
// a candidate flow per unmetered branch and a candidate injection per unmetered bus.
std::string costText(const Network& n, const std::vector<Meter>& meters, const Costs& costs) {
    std::string text;
    std::set<Meter> have;
    for (const Meter& m : meters) {
        if (m.type != 4) continue;
        have.insert(canonical(n, m));
        text += " 0\n";
    }
    for (const Meter& m : meters) {
        if (m.type != 2) continue;
        have.insert(m);
        text += " 0\n";
    }
    for (std::size_t l = 0; l < n.branches.size(); ++l)
        if (!have.count(Meter{4, 0, static_cast<int>(l)}))
            text += test::format(" %d\n", costs.of(Meter{4, 0, static_cast<int>(l)}));
    for (int i = 1; i <= n.buses; ++i)
        if (!have.count(Meter{2, i, 0})) text += test::format(" %d\n", costs.of(Meter{2, i, 0}));
    return text;
}

// The covering problem charges ten times the cost, and at least 1 (so existing meters,
// of cost 0, cost 1).
int charged(int cost) {
    return cost * 10 == 0 ? 1 : cost * 10;
}

struct Outcome {
    int status = -1;
    std::vector<Meter> proposals;
    std::vector<int> types;
    std::vector<Meter> basis;
    std::string log; // ERROR.LOG
};

Outcome run(const Network& n, const std::vector<Meter>& meters, const Costs& costs) {
    test::writeFileText("pfinput.dat", caseText(n));
    test::writeFileText("measure.dat", measurementText(meters));
    test::writeFileText("costmeas.dat", costText(n, meters, costs));
    std::filesystem::remove("ERROR.LOG"); // as the editor does before every run
    MPLMAIN();
    Outcome o;
    o.log = test::readFileText("ERROR.LOG");
    std::istringstream status(test::readFileText("addmeas.sts"));
    status >> o.status;
    if (o.status == 0) {
        o.proposals = readProposals(o.types);
        o.basis = readBasis();
    }
    return o;
}

Network randomNetwork(std::mt19937& rng, int buses, int extra) {
    Network n;
    n.buses = buses;
    std::uniform_real_distribution<double> x(0.05, 0.5);
    for (int i = 2; i <= buses; ++i)
        n.branches.push_back({std::uniform_int_distribution<int>(1, i - 1)(rng), i, x(rng)});
    std::set<std::pair<int, int>> used;
    for (const Branch& b : n.branches)
        used.insert({std::min(b.from, b.to), std::max(b.from, b.to)});
    for (int k = 0; k < extra; ++k) {
        const int a = std::uniform_int_distribution<int>(1, buses)(rng);
        const int b = std::uniform_int_distribution<int>(1, buses)(rng);
        if (a == b || used.count({std::min(a, b), std::max(a, b)})) continue;
        used.insert({std::min(a, b), std::max(a, b)});
        n.branches.push_back({a, b, x(rng)});
    }
    return n;
}

// The cheapest set of candidates (measurements outside the basis) that restores full
// rank after the loss of any one basis measurement that can be restored at all.
int cheapestCover(const Network& n, const std::vector<Meter>& basis,
                  const std::vector<Meter>& existing, const Costs& costs) {
    std::set<Meter> basisSet;
    for (const Meter& m : basis) basisSet.insert(canonical(n, m));
    std::set<Meter> existingSet;
    for (const Meter& m : existing) existingSet.insert(canonical(n, m));
    std::vector<Meter> candidates;
    std::vector<int> cost;
    for (std::size_t l = 0; l < n.branches.size(); ++l) {
        const Meter m{4, 0, static_cast<int>(l)};
        if (basisSet.count(m)) continue;
        candidates.push_back(m);
        cost.push_back(existingSet.count(m) ? 1 : charged(costs.of(m)));
    }
    for (int i = 1; i <= n.buses; ++i) {
        const Meter m{2, i, 0};
        if (basisSet.count(m)) continue;
        candidates.push_back(m);
        cost.push_back(existingSet.count(m) ? 1 : charged(costs.of(m)));
    }
    const int states = n.buses - 1;
    std::vector<Meter> basisList(basisSet.begin(), basisSet.end());
    // restores[b][c]: candidate c restores the loss of basis meter b.
    std::vector<std::vector<bool>> restores(basisList.size(), std::vector<bool>(candidates.size()));
    std::vector<bool> coverable(basisList.size(), false);
    for (std::size_t b = 0; b < basisList.size(); ++b) {
        std::vector<Meter> rest;
        for (std::size_t k = 0; k < basisList.size(); ++k)
            if (k != b) rest.push_back(basisList[k]);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            rest.push_back(candidates[c]);
            restores[b][c] = rankOf(n, rest) == states;
            coverable[b] = coverable[b] || restores[b][c];
            rest.pop_back();
        }
    }
    int best = 1 << 30;
    const std::size_t nc = candidates.size();
    for (unsigned mask = 0; mask < (1u << nc); ++mask) {
        int total = 0;
        for (std::size_t c = 0; c < nc; ++c)
            if (mask & (1u << c)) total += cost[c];
        if (total >= best) continue;
        bool ok = true;
        for (std::size_t b = 0; b < basisList.size() && ok; ++b) {
            if (!coverable[b]) continue;
            bool covered = false;
            for (std::size_t c = 0; c < nc && !covered; ++c)
                covered = (mask & (1u << c)) && restores[b][c];
            ok = covered;
        }
        if (ok) best = total;
    }
    return best;
}

// Cost of the spares, the proposals after the basis ones, charged as the covering
// problem charges them.
int spareCost(const Network& n, const Outcome& o, const std::vector<Meter>& existing,
              const Costs& costs) {
    std::set<Meter> existingSet;
    for (const Meter& m : existing) existingSet.insert(canonical(n, m));
    std::size_t basisProposals = 0;
    for (const Meter& m : o.basis)
        if (!existingSet.count(canonical(n, m))) ++basisProposals;
    int total = 0;
    for (std::size_t k = basisProposals; k < o.proposals.size(); ++k) {
        const Meter m = canonical(n, o.proposals[k]);
        total += existingSet.count(m) ? 1 : charged(costs.of(m));
    }
    return total;
}

void expectProtectedPlacement(const Network& n, const std::vector<Meter>& existing,
                              const Costs& costs, const Outcome& o) {
    ASSERT_EQ(o.status, 0);
    // A run that succeeds has nothing to report (no singular-matrix warnings either).
    EXPECT_EQ(o.log, "");
    ASSERT_FALSE(o.types.empty());
    EXPECT_EQ(o.types.back(), 0) << "addmeas.out ends with the record 0";
    const int states = n.buses - 1;
    EXPECT_EQ(static_cast<int>(o.basis.size()), states);
    EXPECT_EQ(rankOf(n, o.basis), states) << "the basis observes every angle";
    std::set<Meter> all;
    for (const Meter& m : existing) all.insert(canonical(n, m));
    for (const Meter& m : o.proposals) all.insert(canonical(n, m));
    const std::vector<Meter> final(all.begin(), all.end());
    EXPECT_EQ(rankOf(n, final), states);
    // The same meters by bus numbers, as measure.dat names them for OBSERV.
    std::vector<Meter> placed;
    std::set<Meter> seen;
    for (const std::vector<Meter>* list : {&existing, &o.proposals})
        for (const Meter& m : *list)
            if (seen.insert(canonical(n, m)).second) placed.push_back(m);
    auto observed = [&](const std::vector<Meter>& meters) {
        test::writeFileText("measure.dat", measurementText(meters));
        OBSERV();
        return test::readFileText("observe.out") == " 0\n\n";
    };
    EXPECT_TRUE(observed(placed)) << test::readFileText("observe.out");
    for (std::size_t k = 0; k < final.size(); ++k) {
        std::vector<Meter> lost = final;
        lost.erase(lost.begin() + static_cast<long>(k));
        EXPECT_EQ(rankOf(n, lost), states) << "observable after losing meter " << k;
        std::vector<Meter> lostPlaced = placed;
        lostPlaced.erase(lostPlaced.begin() + static_cast<long>(k));
        EXPECT_TRUE(observed(lostPlaced)) << "OBSERV after losing meter " << k;
    }
    EXPECT_EQ(spareCost(n, o, existing, costs), cheapestCover(n, o.basis, existing, costs));
    std::set<Meter> had;
    for (const Meter& m : existing) had.insert(canonical(n, m));
    for (std::size_t k = 0; k < o.proposals.size(); ++k)
        EXPECT_EQ(placementProposalExisting(static_cast<int>(k) + 1),
                  had.count(canonical(n, o.proposals[k])) == 1)
            << "proposal " << k + 1;
}

TEST(MeterPlacement, RandomNetworksAreObservableAfterAnySingleLoss) {
    std::mt19937 rng(1511);
    for (int trial = 0; trial < 25; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::ScopedWorkDir dir;
        const Network n = randomNetwork(rng, std::uniform_int_distribution<int>(2, 6)(rng), 3);
        std::vector<Meter> existing;
        std::bernoulli_distribution have(0.3);
        for (int i = 1; i <= n.buses; ++i)
            if (have(rng)) existing.push_back({2, i, 0});
        for (const Branch& br : n.branches)
            if (have(rng))
                existing.push_back(have(rng) ? Meter{4, br.to, br.from} : Meter{4, br.from, br.to});
        const Costs costs{std::uniform_int_distribution<int>(0, 9)(rng),
                          std::uniform_int_distribution<int>(0, 9)(rng),
                          {}};
        expectProtectedPlacement(n, existing, costs, run(n, existing, costs));
    }
}

TEST(MeterPlacement, NoMetersProposesTheWholeBasisAndCheaperFlowsWin) {
    test::ScopedWorkDir dir;
    // A ring of five buses with one chord.
    Network n;
    n.buses = 5;
    n.branches = {{1, 2, 0.1}, {2, 3, 0.2}, {3, 4, 0.15}, {4, 5, 0.1}, {5, 1, 0.3}, {2, 4, 0.25}};
    const Costs cheapFlows{1, 9, {}};
    const Outcome flows = run(n, {}, cheapFlows);
    expectProtectedPlacement(n, {}, cheapFlows, flows);
    // Without meters every basis measurement is new and is proposed first.
    ASSERT_GE(flows.proposals.size(), flows.basis.size());
    std::set<Meter> proposed;
    std::set<Meter> basis;
    for (std::size_t k = 0; k < flows.basis.size(); ++k) {
        proposed.insert(canonical(n, flows.proposals[k]));
        basis.insert(canonical(n, flows.basis[k]));
    }
    EXPECT_EQ(proposed, basis);

    const Costs cheapInjections{9, 1, {}};
    const Outcome injections = run(n, {}, cheapInjections);
    expectProtectedPlacement(n, {}, cheapInjections, injections);
    auto spareTypes = [&](const Outcome& o, int type) {
        int count = 0;
        for (std::size_t k = o.basis.size(); k < o.proposals.size(); ++k)
            count += o.proposals[k].type == type ? 1 : 0;
        return count;
    };
    EXPECT_GT(spareTypes(flows, 4), spareTypes(injections, 4));
    EXPECT_GT(spareTypes(injections, 2), spareTypes(flows, 2));
}

TEST(MeterPlacement, FailuresLeaveNoProposalAndReportTheirStatus) {
    Network n;
    n.buses = 3;
    n.branches = {{1, 2, 0.1}, {2, 3, 0.2}};
    // One bus more than the placement holds.
    std::mt19937 rng(93);
    const Network large = randomNetwork(rng, kPlacementMaxBuses + 1, 0);
    struct Case {
        const char* name;
        int status;
        const char* costs; // costmeas.dat in row order: flows 1-2, 2-3, injections 1, 2, 3
        const char* logged;
    };
    for (const Case c : {
             Case{"missing costs", 92, nullptr, "CANNOT OPEN COSTMEAS.DAT"},
             Case{"short costs", 92, " 1\n 2\n", "TOO FEW COSTS"},
             Case{"cost in exponent form", 92, " 10 1e9 5 5 5\n",
                  "THE COST OF THE FLOW METER 2-3, 1e9, IS NOT A WHOLE NUMBER FROM 0 TO 1000000"},
             Case{"negative cost", 92, " 10 10 5 -5 5\n", "INJECTION METER AT BUS 2, -5,"},
             Case{"letters", 92, " abc 10 5 5 5\n", "FLOW METER 1-2, abc,"},
             Case{"cost above the range", 92, " 10 10 5 5 1000001\n", "BUS 3, 1000001,"},
             Case{"fraction", 92, " 10 10 5.5 5 5\n", "BUS 1, 5.5,"},
             Case{"split network", 94, nullptr,
                  "NO BRANCH WITH NON-ZERO REACTANCE LINKS BUS 4 TO BUS 1"},
             Case{"flow on no branch", 91, nullptr, "FLOW METER ON NO BRANCH"},
             Case{"missing case", 90, nullptr, "CANNOT OPEN PFINPUT.DAT"},
             Case{"too large", 90, nullptr, "TOO MANY BUSES FOR THE METER PLACEMENT"},
         }) {
        SCOPED_TRACE(c.name);
        test::ScopedWorkDir dir;
        // A proposal left by an earlier run must not survive a failed one.
        test::writeFileText("addmeas.out", " 2 1\n 0\n");
        Network net = n;
        std::vector<Meter> meters;
        if (std::string(c.name) == "split network") net.buses = 4; // bus 4 unconnected
        if (std::string(c.name) == "flow on no branch") meters.push_back({4, 1, 3});
        if (std::string(c.name) == "too large") net = large;
        test::writeFileText("pfinput.dat", caseText(net));
        const std::string measurements = measurementText(meters);
        test::writeFileText("measure.dat", measurements);
        test::writeFileText("costmeas.dat",
                            c.costs != nullptr ? c.costs : costText(net, {}, Costs{}));
        if (std::string(c.name) == "missing costs") std::filesystem::remove("costmeas.dat");
        if (std::string(c.name) == "missing case") std::filesystem::remove("pfinput.dat");
        MPLMAIN();
        std::istringstream status(test::readFileText("addmeas.sts"));
        int code = -1;
        status >> code;
        const std::string log = test::readFileText("ERROR.LOG");
        EXPECT_EQ(code, c.status) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists("addmeas.out"));
        EXPECT_EQ(test::readFileText("measure.dat"), measurements);
    }
}

TEST(MeterPlacement, CostsAtTheEndsOfTheRangeAreTaken) {
    test::ScopedWorkDir dir;
    Network n;
    n.buses = 3;
    n.branches = {{1, 2, 0.1}, {2, 3, 0.2}};
    test::writeFileText("pfinput.dat", caseText(n));
    test::writeFileText("measure.dat", measurementText({}));
    // Flows 1-2, 2-3, injections 1, 2, 3: the largest cost on both flows, 0 on the
    // injections, written with blanks, commas and leading zeros.
    test::writeFileText("costmeas.dat", "1000000,1000000\n 000 0\t0\n");
    MPLMAIN();
    ASSERT_EQ(test::readFileText("addmeas.sts"), " 0\n") << test::readFileText("ERROR.LOG");
    std::vector<int> types;
    const std::vector<Meter> proposals = readProposals(types);
    // Three injections (free) observe and protect the two angles: no flow is bought.
    EXPECT_EQ(proposals, (std::vector<Meter>{{2, 1, 0}, {2, 2, 0}, {2, 3, 0}}));
    EXPECT_EQ(placementProposalCount(), 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(placementProposalCost(k), 0);
}

// Observable by the angle model, and still after the loss of any one of the meters.
bool protectedSet(const Network& n, const std::vector<Meter>& meters) {
    const int states = n.buses - 1;
    if (rankOf(n, meters) < states) return false;
    for (std::size_t k = 0; k < meters.size(); ++k) {
        std::vector<Meter> lost = meters;
        lost.erase(lost.begin() + static_cast<long>(k));
        if (rankOf(n, lost) < states) return false;
    }
    return true;
}

// The least cost of new meters that, with the existing ones, give a protected set: every
// subset of the candidates (a flow on every unmetered branch, an injection at every
// unmetered bus) is tried.
int leastProtectedCost(const Network& n, const std::vector<Meter>& existing, const Costs& costs) {
    std::set<Meter> have;
    for (const Meter& m : existing) have.insert(canonical(n, m));
    std::vector<Meter> candidates;
    for (std::size_t l = 0; l < n.branches.size(); ++l)
        if (!have.count(Meter{4, 0, static_cast<int>(l)}))
            candidates.push_back(Meter{4, 0, static_cast<int>(l)});
    for (int i = 1; i <= n.buses; ++i)
        if (!have.count(Meter{2, i, 0})) candidates.push_back(Meter{2, i, 0});
    int best = 1 << 30;
    for (unsigned mask = 0; mask < (1u << candidates.size()); ++mask) {
        int total = 0;
        std::vector<Meter> meters(have.begin(), have.end());
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (mask & (1u << c)) {
                total += costs.of(candidates[c]);
                meters.push_back(candidates[c]);
            }
        if (total < best && protectedSet(n, meters)) best = total;
    }
    return best;
}

// The new meters among the proposals (a spare may be an existing meter) and their cost.
int newMeterCost(const Network& n, const Outcome& o, const std::vector<Meter>& existing,
                 const Costs& costs, std::vector<Meter>& all) {
    std::set<Meter> have;
    for (const Meter& m : existing) have.insert(canonical(n, m));
    int total = 0;
    for (const Meter& p : o.proposals) {
        const Meter m = canonical(n, p);
        if (!have.insert(m).second) continue;
        total += costs.of(m);
    }
    all.assign(have.begin(), have.end());
    return total;
}

TEST(MeterPlacement, TotalCostMatchesAnExactSearchOnSmallNetworks) {
    std::mt19937 rng(2718);
    const int trials = 50;
    int least = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::ScopedWorkDir dir;
        const Network n = randomNetwork(rng, std::uniform_int_distribution<int>(3, 6)(rng), 3);
        std::vector<Meter> existing;
        std::bernoulli_distribution have(0.3);
        for (int i = 1; i <= n.buses; ++i)
            if (have(rng)) existing.push_back({2, i, 0});
        for (const Branch& br : n.branches)
            if (have(rng)) existing.push_back(Meter{4, br.from, br.to});
        // Half the networks price meters by kind, half every candidate on its own.
        Costs costs{std::uniform_int_distribution<int>(1, 9)(rng),
                    std::uniform_int_distribution<int>(1, 9)(rng),
                    {}};
        if (trial % 2 == 1) {
            std::uniform_int_distribution<int> price(1, 9);
            for (std::size_t l = 0; l < n.branches.size(); ++l)
                costs.each[Meter{4, 0, static_cast<int>(l)}] = price(rng);
            for (int i = 1; i <= n.buses; ++i) costs.each[Meter{2, i, 0}] = price(rng);
        }
        const Outcome o = run(n, existing, costs);
        ASSERT_EQ(o.status, 0) << test::readFileText("ERROR.LOG");
        std::vector<Meter> all;
        const int total = newMeterCost(n, o, existing, costs, all);
        EXPECT_TRUE(protectedSet(n, all));
        const int exact = leastProtectedCost(n, existing, costs);
        EXPECT_GE(total, exact);
        least += total == exact ? 1 : 0;
    }
    std::printf("least total cost reached in %d of %d networks\n", least, trials);
    EXPECT_GE(least * 10, trials * 9) << least << " of " << trials;
}

// The IEEE 14-bus case of data/cases as the test's network (buses 1..14 in file order,
// branch ends in columns 1-4 and 6-9, reactance in columns 30-40).
Network ieee14(std::string& text) {
    text = test::readFileText(std::string(TARVEX_CASES_DIR) + "/ieee14cdf.txt");
    std::istringstream in(text);
    std::string line;
    Network n;
    int section = 0;
    while (std::getline(in, line)) {
        if (line.rfind("BUS DATA", 0) == 0 || line.rfind("BRANCH DATA", 0) == 0) {
            ++section;
            continue;
        }
        if (line.rfind("-999", 0) == 0) {
            if (section == 2) break;
            continue;
        }
        if (section == 1) ++n.buses;
        if (section == 2)
            n.branches.push_back({std::stoi(line.substr(0, 4)), std::stoi(line.substr(5, 4)),
                                  std::stod(line.substr(29, 11))});
    }
    return n;
}

TEST(MeterPlacement, MetersThatAlreadyProtectTheNetworkGetNoNewMeter) {
    std::string caseFile;
    const Network n = ieee14(caseFile);
    ASSERT_EQ(n.buses, 14);
    ASSERT_EQ(n.branches.size(), 20u);
    // A flow meter on every branch and an injection meter at bus 8 (without it the flow
    // 7-8 to the leaf bus 8 would be critical): observable with no critical meter. The
    // flows of a spanning tree with an injection at every bus protect it too.
    std::vector<Meter> flowsAndInjection;
    for (const Branch& br : n.branches) flowsAndInjection.push_back({4, br.from, br.to});
    flowsAndInjection.push_back({2, 8, 0});
    std::vector<Meter> treeAndInjections;
    for (int i = 1; i <= n.buses; ++i) treeAndInjections.push_back({2, i, 0});
    for (const int l : {0, 1, 2, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16})
        treeAndInjections.push_back({4, n.branches[l].from, n.branches[l].to});
    for (const auto* existing : {&flowsAndInjection, &treeAndInjections}) {
        test::ScopedWorkDir dir;
        test::writeFileText("pfinput.dat", caseFile);
        test::writeFileText("measure.dat", measurementText(*existing));
        test::writeFileText("costmeas.dat", costText(n, *existing, Costs{}));
        MPLMAIN();
        ASSERT_EQ(test::readFileText("addmeas.sts"), " 0\n") << test::readFileText("ERROR.LOG");
        Outcome o;
        o.proposals = readProposals(o.types);
        std::set<Meter> have;
        for (const Meter& m : *existing) have.insert(canonical(n, m));
        for (const Meter& m : readBasis()) EXPECT_TRUE(have.count(canonical(n, m)));
        std::vector<Meter> all;
        EXPECT_EQ(newMeterCost(n, o, *existing, Costs{}, all), 0);
        EXPECT_EQ(all.size(), have.size()) << "every proposal is an existing spare";
        for (int k = 1; k <= placementProposalCount(); ++k)
            EXPECT_TRUE(placementProposalExisting(k));
        EXPECT_TRUE(protectedSet(n, all));
        EXPECT_EQ(test::readFileText("ERROR.LOG"), "");
    }
}

// A chain of 120 buses with a flow meter on every branch, written as the editor writes
// them (" 99 100", "105 106"): observable by the meters, so the basis is all of them and
// every proposal is a spare injection. Read by fixed columns 4-6, " 99 100" would be a
// meter from bus 99 to bus 10, on no branch.
TEST(MeterPlacement, FlowMetersBetweenThreeDigitBusesReadAsWritten) {
    test::ScopedWorkDir dir;
    Network chain;
    chain.buses = 120;
    std::vector<Meter> flows;
    for (int i = 1; i < chain.buses; ++i) {
        chain.branches.push_back({i, i + 1, 0.1 + 0.001 * i});
        flows.push_back({4, i, i + 1});
    }
    const Outcome o = run(chain, flows, Costs{});
    ASSERT_EQ(o.status, 0) << o.log;
    EXPECT_EQ(o.log, "");
    std::set<Meter> have, basis;
    for (const Meter& m : flows) have.insert(canonical(chain, m));
    for (const Meter& m : o.basis) basis.insert(canonical(chain, m));
    EXPECT_EQ(basis, have);
    ASSERT_FALSE(o.proposals.empty());
    for (const Meter& m : o.proposals) EXPECT_EQ(m.type, 2) << m.a << "-" << m.b;
}

TEST(MeterPlacement, BusesWithManyBranchesKeepThemAll) {
    // A hub joined to 24 buses, which form a ring; the hub is the reference in the first
    // network and bus 9 in the second. Then a hub joined to 30 others, 29 of them leaves
    // of it, with an injection meter at every leaf.
    std::mt19937 rng(15);
    std::uniform_real_distribution<double> x(0.05, 0.5);
    for (const int hub : {1, 9}) {
        SCOPED_TRACE("hub at bus " + std::to_string(hub));
        test::ScopedWorkDir dir;
        Network n;
        n.buses = 25;
        std::vector<int> rim;
        for (int i = 1; i <= n.buses; ++i)
            if (i != hub) rim.push_back(i);
        for (const int i : rim) n.branches.push_back({hub, i, x(rng)});
        for (std::size_t k = 0; k < rim.size(); ++k)
            n.branches.push_back({rim[k], rim[(k + 1) % rim.size()], x(rng)});
        const Outcome o = run(n, {}, Costs{});
        ASSERT_EQ(o.status, 0) << test::readFileText("ERROR.LOG");
        EXPECT_EQ(rankOf(n, o.basis), n.buses - 1);
        std::vector<Meter> all;
        newMeterCost(n, o, {}, Costs{}, all);
        EXPECT_TRUE(protectedSet(n, all));
    }
    test::ScopedWorkDir dir;
    Network star;
    star.buses = 31;
    for (int i = 2; i <= star.buses; ++i) star.branches.push_back({1, i, x(rng)});
    std::vector<Meter> leaves;
    for (int i = 3; i <= star.buses; ++i) leaves.push_back({2, i, 0});
    const Outcome o = run(star, leaves, Costs{});
    ASSERT_EQ(o.status, 0) << test::readFileText("ERROR.LOG");
    std::vector<Meter> all;
    newMeterCost(star, o, leaves, Costs{}, all);
    EXPECT_TRUE(protectedSet(star, all));
}

} // namespace
} // namespace tarvex::engine
