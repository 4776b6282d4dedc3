#include "exchange/PowerFlowSteps.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/core/PowerFlowTrace.h"
#include "exchange/ConvergenceSummary.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/exchange/PowerFlowStepsRun.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

using namespace tarvex::test;
namespace files = tarvex::files;

namespace {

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

// The active power mismatch of every bus, computed here from the case file by column
// (bus: type 25-26, load MW 41-49, generation MW 60-67, shunt G 107-114; branch: buses
// 1-4 and 6-9, R 20-29, X 30-40, turns ratio 77-82) at the state a step records:
// P_i = V_i sum_j V_j (G_ij cos(t_i - t_j) + B_ij sin(t_i - t_j)).
std::map<int, double> activeMismatches(const std::string& text, const CPowerFlowSteps& steps,
                                       const PowerFlowStep& step) {
    auto field = [](const std::string& line, int first, int last) {
        return std::atof(line.substr(first - 1, last - first + 1).c_str());
    };
    std::istringstream in(text);
    std::string line;
    std::map<int, double> scheduled;
    std::map<std::pair<int, int>, std::complex<double>> y;
    while (std::getline(in, line) && line.rfind("BUS DATA", 0) != 0) {
    }
    while (std::getline(in, line) && line.rfind("-999", 0) != 0) {
        const int bus = std::atoi(line.substr(0, 4).c_str());
        scheduled[bus] = (field(line, 60, 67) - field(line, 41, 49)) / steps.BaseMva();
        y[{bus, bus}] += field(line, 107, 114);
    }
    while (std::getline(in, line) && line.rfind("BRANCH DATA", 0) != 0) {
    }
    while (std::getline(in, line) && line.rfind("-999", 0) != 0) {
        const int i = std::atoi(line.substr(0, 4).c_str());
        const int j = std::atoi(line.substr(5, 4).c_str());
        const std::complex<double> series =
            1.0 / std::complex<double>(field(line, 20, 29), field(line, 30, 40));
        const double a = field(line, 77, 82) == 0.0 ? 1.0 : field(line, 77, 82);
        y[{i, i}] += series / (a * a);
        y[{j, j}] += series;
        y[{i, j}] -= series / a;
        y[{j, i}] -= series / a;
    }
    const double radiansPerDegree = static_cast<double>(3.14159f) / 180.0;
    std::map<int, double> mismatch;
    for (const auto& [bus, p] : scheduled) mismatch[bus] = p;
    for (const auto& [ij, yij] : y) {
        const auto i = static_cast<std::size_t>(steps.IndexOf(ij.first));
        const auto j = static_cast<std::size_t>(steps.IndexOf(ij.second));
        const double t = (step.angleDeg[i] - step.angleDeg[j]) * radiansPerDegree;
        mismatch[ij.first] -= step.voltagePu[i] * step.voltagePu[j] *
                              (yij.real() * std::cos(t) + yij.imag() * std::sin(t));
    }
    return mismatch;
}

// Each P step's per-bus mismatches are those of the state it records, bus by bus.
TEST(PowerFlowStepsTest, PerBusActiveMismatchesMatchAnIndependentComputation) {
    ScopedWorkDir dir;
    const std::string text = readFileText(casePath("ieee14cdf.txt"));
    const auto steps = runWithSteps(text, settings(false));
    ASSERT_TRUE(steps);
    for (const PowerFlowStep& step : steps->Steps()) {
        if (step.half != 'P') continue;
        const std::map<int, double> expected = activeMismatches(text, *steps, step);
        for (int k = 0; k < steps->BusCount(); ++k) {
            const int bus = steps->Buses()[static_cast<std::size_t>(k)].number;
            if (bus == steps->SlackBus()) continue;
            EXPECT_NEAR(step.deltaPPu[static_cast<std::size_t>(k)], expected.at(bus), 1e-9)
                << "step " << step.number << ", bus " << bus;
        }
    }
}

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

// A run with no solution at all: a load far beyond what its one branch can carry. The
// fast decoupled run diverges (status 6), the Newton-Raphson run uses up its iterations;
// the record of either is complete and readable, its values as large as they got.
TEST(PowerFlowStepsTest, DivergingRunLeavesAReadableRecord) {
    CaseBuilder builder;
    builder.bus({.number = 1, .type = 3});
    builder.bus({.number = 2, .loadP = 1500, .loadQ = 300});
    builder.branch({.from = 1, .to = 2, .r = 0.01, .x = 0.1});
    for (const bool newton : {false, true}) {
        SCOPED_TRACE(newton ? "Newton" : "fast decoupled");
        ScopedWorkDir dir;
        const auto steps = runWithSteps(builder.text(), settings(newton));
        ASSERT_TRUE(steps);
        EXPECT_EQ(steps->Status(), newton ? 0 : 6);
        EXPECT_EQ(steps->RunOutcome(), newton ? CPowerFlowSteps::Outcome::NotConverged
                                              : CPowerFlowSteps::Outcome::Diverged);
        ASSERT_FALSE(steps->Steps().empty());
        EXPECT_EQ(steps->Steps().back().largestBus, 2);
        EXPECT_EQ(steps->FinalVoltagePu().size(), 2u);
    }
}

// A state that is no longer a number (a solve that ran away) is written as such and
// read back as such: the record of the worst failures stays readable.
TEST(PowerFlowStepsTest, NonFiniteStateIsWrittenAndReadBack) {
    ScopedWorkDir dir;
    writeFileText(files::kPowerFlowParameters, settings(false));
    const auto m = runReader(readFileText(casePath("ieee14cdf.txt")));
    ASSERT_FALSE(m->status.failed());
    tarvex::engine::PowerFlowSolution& sol = m->solution;
    sol.VMAG[3] = std::nan("");
    sol.VANG[4] = -HUGE_VAL;
    sol.PCALC[5] = std::nan("");
    {
        tarvex::engine::PowerFlowTrace trace;
        ASSERT_TRUE(trace.open(files::kPowerFlowSteps));
        trace.begin(*m, true);
        trace.halfIteration(false, HUGE_VAL, m->network, m->admittance, sol);
        m->status.fail(6);
        trace.end(*m);
    }
    const auto steps = CPowerFlowSteps::Read(".");
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->RunOutcome(), CPowerFlowSteps::Outcome::Diverged);
    ASSERT_EQ(steps->Steps().size(), 1u);
    const PowerFlowStep& step = steps->Steps()[0];
    EXPECT_EQ(step.largestMismatchPu, HUGE_VAL);
    EXPECT_EQ(step.largestBus, 5); // the bus whose mismatch is not a number
    EXPECT_EQ(step.mismatchPu[4], HUGE_VAL);
    EXPECT_TRUE(std::isnan(step.voltagePu[2]));
    EXPECT_EQ(step.angleDeg[3], -HUGE_VAL);
    EXPECT_TRUE(std::isnan(steps->FinalVoltagePu()[2]));
}

// A record by hand: two buses, one branch, a P step, a Q step that holds bus 2 at its
// limit, and a final state of a diverged run.
const char* const kRecord = "TARVEX-PFSTEPS 1\n"
                            "METHOD FDLF\n"
                            "SETTINGS 20 0.001 0.002 1\n"
                            "BASE 100\n"
                            "BUSES 2 7\n"
                            "BUS 7 1 0 0 0.5 0 1.05 0 0 0\n"
                            "BUS 3 3 0.9 0.2 0.1 0 1.02 1 -0.1 0.3\n"
                            "BRANCHES 1\n"
                            "BRANCH 7 3 0.01 -0.2 0.04 0\n"
                            "STEP 1 1 P 0 0.8 0.8 - 3\n"
                            "STATE 7 1 1.05 0 0 0\n"
                            "STATE 3 3 1.02 0 -0.8 0\n"
                            "STEP 2 1 Q 0.5 nan - nan 3\n"
                            "STATE 7 1 1.05 0 0 0\n"
                            "STATE 3 2 1.02 -12.5 0 -nan\n"
                            "SWITCH 3 LOAD 0.29999999999999999\n"
                            "FINAL\n"
                            "STATE 7 1 1.05 0 0 0\n"
                            "STATE 3 2 inf -inf 0 0\n"
                            "END 6 DIVERGED\n";

TEST(PowerFlowStepsReaderTest, ReadsEveryRecord) {
    const auto s = CPowerFlowSteps::Parse(kRecord);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->RunMethod(), CPowerFlowSteps::Method::FastDecoupled);
    EXPECT_EQ(s->RunOutcome(), CPowerFlowSteps::Outcome::Diverged);
    EXPECT_EQ(s->Status(), 6);
    EXPECT_EQ(s->MaxIterations(), 20);
    EXPECT_EQ(s->ToleranceQ(), 0.002);
    EXPECT_EQ(s->SlackBus(), 7);
    ASSERT_EQ(s->BusCount(), 2);
    EXPECT_EQ(s->IndexOf(3), 1);
    EXPECT_EQ(s->IndexOf(4), -1);
    const PowerFlowStepsBus& bus = s->Buses()[1];
    EXPECT_EQ(bus.number, 3);
    EXPECT_EQ(bus.type, 3);
    EXPECT_EQ(bus.pLoad, 0.9);
    EXPECT_EQ(bus.qLoad, 0.2);
    EXPECT_EQ(bus.pGen, 0.1);
    EXPECT_EQ(bus.voltageSetPu, 1.02);
    EXPECT_TRUE(bus.hasReactiveLimits);
    EXPECT_EQ(bus.qMinPu, -0.1);
    EXPECT_EQ(bus.qMaxPu, 0.3);
    ASSERT_EQ(s->Branches().size(), 1u);
    EXPECT_EQ(s->Branches()[0].from, 7);
    EXPECT_EQ(s->Branches()[0].to, 3);
    EXPECT_EQ(s->Branches()[0].reactancePu, -0.2);
    EXPECT_EQ(s->Branches()[0].chargingPu, 0.04);
    ASSERT_EQ(s->Steps().size(), 2u);
    const PowerFlowStep& p = s->Steps()[0];
    EXPECT_EQ(p.half, 'P');
    EXPECT_EQ(p.largestPPu, 0.8);
    EXPECT_FALSE(p.largestQPu);
    EXPECT_EQ(p.mismatchPu, (std::vector<double>{0.0, 0.8}));
    const PowerFlowStep& q = s->Steps()[1];
    EXPECT_EQ(q.half, 'Q');
    EXPECT_EQ(q.iteration, 1);
    EXPECT_EQ(q.counter, 0.5);
    EXPECT_TRUE(std::isnan(q.largestMismatchPu));
    EXPECT_FALSE(q.largestPPu);
    // A mismatch that is no number is the largest there is, for a colour scale.
    EXPECT_EQ(q.mismatchPu[1], HUGE_VAL);
    EXPECT_EQ(q.angleDeg[1], -12.5);
    EXPECT_EQ(q.busType, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.switchedToLoad, std::vector<int>{3});
    EXPECT_EQ(q.switchedToLoadQPu, std::vector<double>{0.3});
    EXPECT_EQ(s->FinalVoltagePu()[1], HUGE_VAL);
    EXPECT_EQ(s->FinalAngleDeg()[1], -HUGE_VAL);
}

// One change to the record each, every one making it unreadable as a whole.
struct Malformed {
    const char* name;
    const char* from;
    const char* to;
};

const Malformed kMalformed[] = {
    {"Version", "TARVEX-PFSTEPS 1", "TARVEX-PFSTEPS 2"},
    {"Method", "METHOD FDLF", "METHOD GAUSS"},
    {"SettingsItem", "SETTINGS 20 0.001 0.002 1", "SETTINGS 20 0.001 0.002"},
    {"BusCount", "BUSES 2 7", "BUSES 3 7"},
    {"BusCountBeyondTables", "BUSES 2 7", "BUSES 2147483647 7"},
    {"SlackNotABus", "BUSES 2 7", "BUSES 2 8"},
    {"BusTwice", "BUS 3 3", "BUS 7 3"},
    {"BusType", "BUS 3 3", "BUS 3 4"},
    {"Number", "BUS 3 3 0.9", "BUS 3 3 0.9x"},
    {"PlusSign", "BUS 3 3 0.9", "BUS 3 3 +0.9"},
    {"BranchToUnknownBus", "BRANCH 7 3", "BRANCH 7 4"},
    {"BranchCount", "BRANCHES 1", "BRANCHES 2"},
    {"StepNumber", "STEP 2 1 Q", "STEP 3 1 Q"},
    {"NewtonStepInFastDecoupledRecord", "STEP 2 1 Q 0.5 nan - nan", "STEP 2 1 N 0.5 nan nan nan"},
    {"QValueOnPStep", "STEP 1 1 P 0 0.8 0.8 -", "STEP 1 1 P 0 0.8 0.8 0.8"},
    {"StateOrder", "STATE 7 1 1.05 0 0 0\nSTATE 3 3", "STATE 3 1 1.05 0 0 0\nSTATE 7 3"},
    {"StateMissing", "STATE 3 3 1.02 0 -0.8 0\n", ""},
    {"SwitchUnknownBus", "SWITCH 3 LOAD", "SWITCH 5 LOAD"},
    {"SwitchKind", "SWITCH 3 LOAD", "SWITCH 3 LIMIT"},
    {"OutcomeAgainstStatus", "END 6 DIVERGED", "END 6 CONVERGED"},
    {"NoEnd", "END 6 DIVERGED\n", ""},
    {"TextAfterEnd", "END 6 DIVERGED\n", "END 6 DIVERGED\nSTEP\n"},
    {"DoubleBlank", "BASE 100", "BASE  100"},
    {"TrailingBlank", "BASE 100", "BASE 100 "},
};

class PowerFlowStepsMalformedTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(PowerFlowStepsMalformedTest, GivesNothing) {
    std::string text = kRecord;
    const std::size_t at = text.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(GetParam().from).size(), GetParam().to);
    EXPECT_FALSE(CPowerFlowSteps::Parse(text));
    // Every prefix of it, as a file cut short, is unreadable too.
    for (std::size_t n = 0; n < text.size(); n += 7)
        EXPECT_FALSE(CPowerFlowSteps::Parse(text.substr(0, n)));
}

INSTANTIATE_TEST_SUITE_P(Changes, PowerFlowStepsMalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PowerFlowStepsReaderTest, MissingFileGivesNothing) {
    ScopedWorkDir dir;
    EXPECT_FALSE(CPowerFlowSteps::Read("."));
    EXPECT_FALSE(CPowerFlowSteps::Read("no-such-folder"));
}

} // namespace
