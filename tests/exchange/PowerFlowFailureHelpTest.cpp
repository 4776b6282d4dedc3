/*
 * Plants one fault at a time in a small four-bus network and checks that the failure help names
 * it. Each fixture's plant function edits the base bus and branch lists. The test first shows that
 * the unchanged network converges, then applies the plant. It then runs fast decoupled and
 * Newton-Raphson with 30 iterations and expects each to fail with a cause of the fixture's kind,
 * the fixture's bus list, every bus number in the message, and that message inside the text of all
 * causes.
 */
#include "exchange/PowerFlowFailureHelp.h"

#include "tests/exchange/PowerFlowStepsRun.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tarvex::test;

namespace {

// A small network: swing bus 1, generator bus 2 (40 MW, Q limits), load buses 3 and 4.
struct Fixture {
    // Also becomes the test instance's name, so it must be a valid test name identifier.
    const char* name;
    // Changes the network to plant its fault.
    void (*plant)(std::vector<BusSpec>&, std::vector<BranchSpec>&);
    PowerFlowFailureCause::Kind kind;
    std::vector<int> buses; // the buses the cause names
};

// Adds every bus before any branch and returns the case file text that runWithSteps writes for the
// engine.
std::string caseText(const std::vector<BusSpec>& buses, const std::vector<BranchSpec>& branches) {
    CaseBuilder builder;
    for (const BusSpec& b : buses) builder.bus(b);
    for (const BranchSpec& b : branches) builder.branch(b);
    return builder.text();
}

// Assigns both lists whole rather than appending, so each plant starts from the same five
// branches, in this order.
void baseNetwork(std::vector<BusSpec>& buses, std::vector<BranchSpec>& branches) {
    buses = {{.number = 1, .type = 3, .voltage = 1.0},
             {.number = 2, .type = 2, .voltage = 1.02, .genP = 40, .qMax = 30, .qMin = -10},
             {.number = 3, .loadP = 60, .loadQ = 20},
             {.number = 4, .loadP = 40, .loadQ = 15}};
    branches = {{.from = 1, .to = 2, .r = 0.01, .x = 0.1},
                {.from = 1, .to = 3, .r = 0.02, .x = 0.15},
                {.from = 2, .to = 3, .r = 0.015, .x = 0.12},
                {.from = 3, .to = 4, .r = 0.01, .x = 0.08},
                {.from = 2, .to = 4, .r = 0.02, .x = 0.16}};
}

const Fixture kFixtures[] = {
    {"IslandWithoutSlack",
     [](std::vector<BusSpec>& buses, std::vector<BranchSpec>& branches) {
         // Buses 5 and 6 are joined only to each other, so they form an island that no path
         // reaches from swing bus 1.
         buses.push_back({.number = 5, .loadP = 10, .loadQ = 2});
         buses.push_back({.number = 6, .loadP = 5, .loadQ = 1});
         branches.push_back({.from = 5, .to = 6, .r = 0.01, .x = 0.1});
     },
     PowerFlowFailureCause::Kind::IslandWithoutSlack,
     {5, 6}},
    {"NegativeReactance",
     [](std::vector<BusSpec>&, std::vector<BranchSpec>& branches) {
         branches[3].x = -0.16; // 3-4, in parallel with 2-4 (0.16) as seen from bus 4
     },
     PowerFlowFailureCause::Kind::NegativeReactance,
     {3, 4}},
    {"LargeImpedance",
     [](std::vector<BusSpec>&, std::vector<BranchSpec>& branches) {
         // pop_back removes only the last branch, 2-4, so index 3 below is still branch 3-4.
         branches.pop_back(); // bus 4 fed through 3-4 alone
         branches[3].x = 20.0;
     },
     PowerFlowFailureCause::Kind::LargeImpedance,
     {3, 4}},
    {"LoadAboveGeneration",
     [](std::vector<BusSpec>& buses, std::vector<BranchSpec>&) {
         // Indexes 2 and 3 are buses 3 and 4: their loads of 60 and 40 MW become 1800 and 1200 MW
         // against 40 MW of generation, and the expected cause names swing bus 1.
         buses[2].loadP *= 30;
         buses[3].loadP *= 30;
     },
     PowerFlowFailureCause::Kind::LoadAboveGeneration,
     {1}},
    {"GeneratorAtReactiveLimit",
     [](std::vector<BusSpec>& buses, std::vector<BranchSpec>&) {
         // Index 1 is generator bus 2, whose upper reactive limit drops from 30 to 5 MVAR while
         // the reactive loads at buses 3 and 4 rise to 260 and 200 MVAR.
         buses[1].qMax = 5;
         buses[2].loadQ = 260;
         buses[3].loadQ = 200;
     },
     PowerFlowFailureCause::Kind::GeneratorAtReactiveLimit,
     {2}},
};

class PowerFlowFailureHelpTest : public ::testing::TestWithParam<Fixture> {};

// Each planted fault makes the run fail, by both methods, the record is still written
// and the help names the fault with its buses.
TEST_P(PowerFlowFailureHelpTest, NamesThePlantedCause) {
    const Fixture& f = GetParam();
    std::vector<BusSpec> buses;
    std::vector<BranchSpec> branches;
    baseNetwork(buses, branches);
    {
        ScopedWorkDir dir; // the network as it stands converges, with no cause to name
        const auto steps = runWithSteps(caseText(buses, branches), settings(false));
        ASSERT_TRUE(steps);
        ASSERT_TRUE(steps->Converged());
    }
    f.plant(buses, branches);
    if (f.kind == PowerFlowFailureCause::Kind::GeneratorAtReactiveLimit) {
        ScopedWorkDir dir; // the limit is what fails it: without limits the case solves
        // The third settings item is passed as 0 instead of the default 1, while the iteration
        // count stays at 30, as in the failing runs.
        const auto steps = runWithSteps(caseText(buses, branches), settings(false, 30, 0));
        ASSERT_TRUE(steps);
        EXPECT_TRUE(steps->Converged());
    }
    for (const bool newton : {false, true}) {
        SCOPED_TRACE(newton ? "Newton" : "fast decoupled");
        ScopedWorkDir dir;
        // Each method gets a fresh work directory, so neither run reads files left by the other.
        const auto steps = runWithSteps(caseText(buses, branches), settings(newton, 30));
        ASSERT_TRUE(steps);
        EXPECT_FALSE(steps->Converged());
        const std::vector<PowerFlowFailureCause> causes = CPowerFlowFailureHelp::Causes(*steps);
        // Other causes may be listed as well, and only the first one of the planted kind is
        // checked.
        const auto found = std::find_if(causes.begin(), causes.end(),
                                        [&](const auto& c) { return c.kind == f.kind; });
        // On failure, prints the full report, so the causes that were found are visible.
        ASSERT_NE(found, causes.end()) << CPowerFlowFailureHelp::Report(*steps);
        // The bus list must match exactly, including its order.
        EXPECT_EQ(found->buses, f.buses) << found->message;
        for (int bus : f.buses)
            EXPECT_NE(found->message.find(std::to_string(bus)), std::string::npos)
                << found->message;
        EXPECT_NE(CPowerFlowFailureHelp::Text(causes).find(found->message), std::string::npos);
    }
}

// Uses each fixture's name as the suffix of its test instance.
INSTANTIATE_TEST_SUITE_P(Fixtures, PowerFlowFailureHelpTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
