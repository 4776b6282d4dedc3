#include "exchange/PowerFlowSteps.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/core/PowerFlowTrace.h"
#include "exchange/ConvergenceSummary.h"
#include "exchange/PowerFlowFailureHelp.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

using namespace tarvex::test;
namespace files = tarvex::files;

namespace {

// pfparam.dat as the editor writes it, with the method item for Newton-Raphson.
std::string settings(bool newton, int maxit = 100, int iqlim = 1) {
    return format("   %d  %e %e  %d%s\n", maxit, 0.001, 0.001, iqlim, newton ? "  1" : "");
}

// Runs the engine on a case with the record asked for, and reads the record back.
std::optional<CPowerFlowSteps> runWithSteps(const std::string& caseText,
                                            const std::string& parameterText) {
    writeFileText(files::kCaseFile, caseText);
    writeFileText(files::kPowerFlowParameters, parameterText);
    tarvex::engine::requestPowerFlowSteps(true);
    tarvex::engine::PFLINFLO();
    tarvex::engine::requestPowerFlowSteps(false);
    return CPowerFlowSteps::Read(".");
}

std::string printed(double value, int decimals) {
    return format("%.*f", decimals, value);
}

// busotp.dat's bus rows as printed: number -> its items (number, V, angle, ...).
std::map<int, std::vector<std::string>> busRows() {
    std::istringstream in(readFileText(files::kBusResults));
    std::string line;
    std::getline(in, line); // status
    std::map<int, std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::istringstream items(line);
        std::vector<std::string> row;
        for (std::string item; items >> item;) row.push_back(item);
        if (!row.empty()) rows[std::atoi(row[0].c_str())] = row;
    }
    return rows;
}

struct StandardRun {
    const char* caseName;
    bool newton;
};

class PowerFlowStepsStandardTest : public ::testing::TestWithParam<StandardRun> {};

// The record against what the run printed: one step per summary line (per pair of lines
// for Newton-Raphson) with the summary's counter and mismatch; each step's largest
// mismatch is the largest of its per-bus mismatches, at the bus it names; the last step
// and the final state are the state busotp.dat holds.
TEST_P(PowerFlowStepsStandardTest, StepsMatchTheSummaryAndTheResults) {
    ScopedWorkDir dir;
    const StandardRun run = GetParam();
    const auto steps = runWithSteps(readFileText(casePath(run.caseName)), settings(run.newton));
    ASSERT_TRUE(steps);
    ASSERT_TRUE(steps->Converged());
    const auto summary = CConvergenceSummary::Read(files::kPowerFlowReport);
    ASSERT_TRUE(summary);
    const auto& lines = summary->Lines();
    const std::size_t perStep = run.newton ? 2 : 1;
    ASSERT_EQ(steps->Steps().size() * perStep, lines.size());
    for (std::size_t k = 0; k < steps->Steps().size(); ++k) {
        const PowerFlowStep& step = steps->Steps()[k];
        SCOPED_TRACE("step " + std::to_string(step.number));
        EXPECT_EQ(step.number, static_cast<int>(k) + 1);
        const auto& line = lines[k * perStep];
        EXPECT_EQ(step.counter, line.counter);
        if (run.newton) {
            EXPECT_EQ(step.half, 'N');
            EXPECT_EQ(printed(*step.largestPPu, 6), line.printed);
            EXPECT_EQ(printed(*step.largestQPu, 6), lines[k * 2 + 1].printed);
            EXPECT_EQ(step.largestMismatchPu, std::fmax(*step.largestPPu, *step.largestQPu));
        } else {
            EXPECT_EQ(step.half, line.reactive ? 'Q' : 'P');
            EXPECT_EQ(printed(step.largestMismatchPu, 6), line.printed);
        }
        const int at = steps->IndexOf(step.largestBus);
        ASSERT_GE(at, 0);
        EXPECT_EQ(step.mismatchPu[static_cast<std::size_t>(at)], step.largestMismatchPu);
        EXPECT_EQ(*std::max_element(step.mismatchPu.begin(), step.mismatchPu.end()),
                  step.largestMismatchPu);
        // The swing bus has no mismatch; voltage-controlled buses none on a Q step.
        EXPECT_EQ(step.mismatchPu[static_cast<std::size_t>(steps->IndexOf(steps->SlackBus()))],
                  0.0);
        for (std::size_t b = 0; b < step.busType.size(); ++b)
            if (step.busType[b] == 3 && step.half != 'P') {
                EXPECT_EQ(step.deltaQPu[b], 0.0);
            }
    }
    const auto rows = busRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(steps->BusCount()));
    const PowerFlowStep& last = steps->Steps().back();
    for (int k = 0; k < steps->BusCount(); ++k) {
        const auto b = static_cast<std::size_t>(k);
        const std::vector<std::string>& row = rows.at(steps->Buses()[b].number);
        EXPECT_EQ(printed(last.voltagePu[b], 4), row[1]) << "bus " << row[0];
        EXPECT_EQ(printed(last.angleDeg[b], 2), row[2]) << "bus " << row[0];
        EXPECT_EQ(last.voltagePu[b], steps->FinalVoltagePu()[b]);
        EXPECT_EQ(last.angleDeg[b], steps->FinalAngleDeg()[b]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerFlowStepsStandardTest,
                         ::testing::Values(StandardRun{"ieee14cdf.txt", false},
                                           StandardRun{"ieee14cdf.txt", true},
                                           StandardRun{"ieee30cdf.txt", false},
                                           StandardRun{"ieee57cdf.txt", true}),
                         [](const auto& param) {
                             std::string name = param.param.caseName;
                             name = name.substr(0, name.find('c'));
                             return name + (param.param.newton ? "Newton" : "FastDecoupled");
                         });

// The reactive limits of each generator bus in the case file (columns 91-98 and 99-106,
// MVAR), read by column here.
std::map<int, std::pair<double, double>> caseLimits(const std::string& text) {
    std::map<int, std::pair<double, double>> limits;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line.rfind("BUS DATA", 0) != 0) {
    }
    while (std::getline(in, line) && line.rfind("-999", 0) != 0)
        if (line.size() >= 106)
            limits[std::atoi(line.substr(0, 4).c_str())] = {std::atof(line.substr(98, 8).c_str()),
                                                            std::atof(line.substr(90, 8).c_str())};
    return limits;
}

// IEEE 30 (bus 2 passes its 50 MVAR) and IEEE 118 (several generators end at a limit):
// each switch to a load bus is announced at the step whose bus type first shows it, at a
// limit the case file gives; a generator still held at the end produces its limit in
// busotp.dat.
TEST(PowerFlowStepsTest, ReactiveLimitSwitchesAreAnnounced) {
    for (const char* name : {"ieee30cdf.txt", "ieee118cdf.txt"}) {
        for (const bool newton : {false, true}) {
            SCOPED_TRACE(std::string(name) + (newton ? " Newton" : " fast decoupled"));
            ScopedWorkDir dir;
            const std::string text = readFileText(casePath(name));
            const auto steps = runWithSteps(text, settings(newton));
            ASSERT_TRUE(steps);
            const auto limits = caseLimits(text);
            const auto rows = busRows();
            int switches = 0;
            for (std::size_t k = 0; k < steps->Steps().size(); ++k) {
                const PowerFlowStep& step = steps->Steps()[k];
                for (std::size_t m = 0; m < step.switchedToLoad.size(); ++m) {
                    ++switches;
                    const int bus = step.switchedToLoad[m];
                    const auto at = static_cast<std::size_t>(steps->IndexOf(bus));
                    EXPECT_EQ(step.busType[at], 2) << "bus " << bus;
                    const int before =
                        k == 0 ? steps->Buses()[at].type : steps->Steps()[k - 1].busType[at];
                    EXPECT_EQ(before, 3) << "bus " << bus;
                    const double mvar = step.switchedToLoadQPu[m] * steps->BaseMva();
                    const auto [qMin, qMax] = limits.at(bus);
                    EXPECT_TRUE(std::fabs(mvar - qMin) < 1e-9 || std::fabs(mvar - qMax) < 1e-9)
                        << "bus " << bus << " held at " << mvar << " MVAR";
                    if (steps->FinalBusType()[at] == 2) {
                        EXPECT_EQ(printed(mvar, 5), rows.at(bus)[4]) << "bus " << bus;
                    }
                }
            }
            EXPECT_GT(switches, 0);
        }
    }
}

// A small network: swing bus 1, generator bus 2 (40 MW, Q limits), load buses 3 and 4.
struct Fixture {
    const char* name;
    // Changes the network to plant its fault.
    void (*plant)(std::vector<BusSpec>&, std::vector<BranchSpec>&);
    PowerFlowFailureCause::Kind kind;
    std::vector<int> buses; // the buses the cause names
};

std::string caseText(const std::vector<BusSpec>& buses, const std::vector<BranchSpec>& branches) {
    CaseBuilder builder;
    for (const BusSpec& b : buses) builder.bus(b);
    for (const BranchSpec& b : branches) builder.branch(b);
    return builder.text();
}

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
         branches.pop_back(); // bus 4 fed through 3-4 alone
         branches[3].x = 20.0;
     },
     PowerFlowFailureCause::Kind::LargeImpedance,
     {3, 4}},
    {"LoadAboveGeneration",
     [](std::vector<BusSpec>& buses, std::vector<BranchSpec>&) {
         buses[2].loadP *= 30;
         buses[3].loadP *= 30;
     },
     PowerFlowFailureCause::Kind::LoadAboveGeneration,
     {1}},
    {"GeneratorAtReactiveLimit",
     [](std::vector<BusSpec>& buses, std::vector<BranchSpec>&) {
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
        const auto steps = runWithSteps(caseText(buses, branches), settings(false, 30, 0));
        ASSERT_TRUE(steps);
        EXPECT_TRUE(steps->Converged());
    }
    for (const bool newton : {false, true}) {
        SCOPED_TRACE(newton ? "Newton" : "fast decoupled");
        ScopedWorkDir dir;
        const auto steps = runWithSteps(caseText(buses, branches), settings(newton, 30));
        ASSERT_TRUE(steps);
        EXPECT_FALSE(steps->Converged());
        const std::vector<PowerFlowFailureCause> causes = CPowerFlowFailureHelp::Causes(*steps);
        const auto found = std::find_if(causes.begin(), causes.end(),
                                        [&](const auto& c) { return c.kind == f.kind; });
        ASSERT_NE(found, causes.end()) << CPowerFlowFailureHelp::Report(*steps);
        EXPECT_EQ(found->buses, f.buses) << found->message;
        for (int bus : f.buses)
            EXPECT_NE(found->message.find(std::to_string(bus)), std::string::npos)
                << found->message;
        std::printf("%s\n", CPowerFlowFailureHelp::Report(*steps).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PowerFlowFailureHelpTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
