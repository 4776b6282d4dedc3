/*
 * Runs the stability program once per malformed-input case and checks how it reports the failure.
 * Each case starts from the `Inputs` defaults. Its `before` hook changes those values before
 * `writeInputs` and `caseText` write the files, and its `after` hook then edits or deletes the
 * written files. `replace` and `editFile` are the helpers those hooks use for text edits. Every
 * case expects the same evidence: the returned status, a non-empty ERROR.LOG containing the case's
 * text, the status echoed in tsstatus.dat, and no NaN in dyplot.dat.
 */
#include "engine/stability/StabilityStatus.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityLimits.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tarvex::test::stability {
namespace {

namespace st = engine::stability;

// The two-machine case with every input present; each case spoils one thing.
struct Inputs {
    std::vector<StabilityBus> buses = twoMachineBuses();
    std::vector<Admittance> y = twoMachineAdmittances();
    std::vector<Machine> machines = {{1, 1, 5.0, 0.0}, {2, 1, 8.0, 0.0}};
    Settings settings;
    // Written separately into pfinput.dat through `caseText`, so a case can spoil the base MVA
    // without touching the other files.
    double base = 100.0;
};

// Only the first occurrence is replaced. If `from` is absent, the ASSERT fails the test and
// returns from this function only, so `editFile` writes the text back unchanged.
void replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The file must already have been written by the test body, which is why edits belong in the
// `after` hook.
void editFile(const char* name, const std::function<void(std::string&)>& edit) {
    std::string text = readFileText(name);
    edit(text);
    writeFileText(name, text);
}

// Either hook may be empty, and the test body checks each one before calling it. `log` defaults to
// "", and `find("")` returns 0, so a case without log text only requires ERROR.LOG to be
// non-empty.
struct StatusCase {
    const char* name;
    int status;
    std::function<void(Inputs&)> before; // changes the inputs before they are written
    std::function<void()> after;         // edits the written files
    const char* log = "";                // what the ERROR.LOG line must name
};

// Google Test uses this to print the parameter, so failure messages show the case name instead of
// the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class StabilityStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Every malformed input ends the run with its status, one ERROR.LOG line and the
// status record in tsstatus.dat, and writes no curves.
TEST_P(StabilityStatusTest, ReportsTheStatus) {
    ScopedWorkDir dir;
    Inputs in;
    if (GetParam().before) GetParam().before(in);
    writeInputs(in.buses, in.y, in.machines, in.settings);
    writeFileText("pfinput.dat", caseText(in.buses, in.base));
    // Runs only after every input file exists, so it can remove or rewrite any of them.
    if (GetParam().after) GetParam().after();
    EXPECT_EQ(st::runStability(st::stabilityModule()), GetParam().status);
    const std::string log = readFileText("ERROR.LOG");
    EXPECT_FALSE(log.empty());
    EXPECT_NE(log.find(GetParam().log), std::string::npos) << log;
    // The status is right-aligned in four columns after three spaces; for a status of 7 the file
    // holds "      7" and a newline.
    EXPECT_EQ(readFileText("tsstatus.dat"), format("   %4d\n", GetParam().status));
    // Also checked for the overflow cases at the end of the table, whose states would otherwise be
    // written as non-numbers.
    EXPECT_EQ(readFileText("dyplot.dat").find("nan"), std::string::npos);
}

const StatusCase kCases[] = {
    {"BaseMvaZero", st::kBaseMva, [](Inputs& in) { in.base = 0.0; }, {}},
    {"NoCaseFile", st::kCaseUnreadable, {}, [] { std::filesystem::remove("pfinput.dat"); }},
    {"NoAdmittanceList", st::kCaseUnreadable, {}, [] { std::filesystem::remove("ymatrix.dat"); }},
    {"BusNumberGap", st::kCaseUnreadable, [](Inputs& in) { in.buses[1].number = 3; },
     [] {
         // The buses are now numbered 1 and 3. The admittance list is rewritten to use the same
         // numbers, so the only fault left is the gap at 2.
         writeFileText("ymatrix.dat", admittanceText({{1, 1, 0, -2}, {3, 3, 0, -2}}));
     }},
    {"AdmittanceOutsideCase",
     st::kCaseUnreadable,
     [](Inputs& in) {
         // A diagonal element for bus 9, which the two-bus case does not contain.
         in.y.push_back({9, 9, 0.0, -1.0});
     },
     {}},
    {"UnreadableAdmittance",
     st::kCaseUnreadable,
     {},
     [] { editFile("ymatrix.dat", [](std::string& t) { replace(t, "(", "["); }); }},
    {"ModelWithoutLayout",
     st::kUnknownModel,
     {},
     [] { editFile("dyinput.dat", [](std::string& t) { replace(t, "0.0 \n", "2.1 \n"); }); }},
    {"ExciterWithoutLayout", st::kUnknownModel,
     [](Inputs& in) {
         // Both machines use model 2, so dyinput.dat carries exciter records, and the `after` hook
         // renames their type.
         in.machines = {{1, 2}, {2, 2}};
     },
     [] { editFile("dyinput.dat", [](std::string& t) { replace(t, "DC1", "AC1"); }); }},
    {"MixedModels", st::kMixedModels, [](Inputs& in) { in.machines[1].model = 2; }, {}},
    {"TwoAxisWithoutExciter", st::kMissingExciter,
     [](Inputs& in) {
         in.machines = {{1, 2}, {2, 2}};
     },
     [] {
         editFile("dyinput.dat", [](std::string& t) {
             // Deletes from the start of this exciter record up to the next " -999" marker,
             // leaving a two-axis machine without its exciter.
             const auto first = t.find("    2              1    DC1");
             t.erase(first, t.find(" -999", first) - first);
         });
     }},
    {"NoSettings", st::kShortInput, {}, [] { std::filesystem::remove("TSparameter.dat"); }},
    {"ShortSettings",
     st::kShortInput,
     {},
     [] { writeFileText("TSparameter.dat", "    0.000100 \n    0.010000 \n    2.000000 \n"); }},
    {"NoPlotCount",
     st::kShortInput,
     {},
     [] {
         // Removing the plot count together with its -999 terminator cuts the settings file short.
         editFile("TSparameter.dat",
                  [](std::string& t) { replace(t, "BUS TO PLOT 0\n -999\n", ""); });
     }},
    {"ShortPlotList",
     st::kShortInput,
     {},
     [] {
         editFile("TSparameter.dat", [](std::string& t) {
             // The file announces two plotted buses but lists only one.
             replace(t, "BUS TO PLOT 0\n -999\n", "BUS TO PLOT 2\nBus    1\n");
         });
     }},
    {"ShortGeneratorRecord",
     st::kShortInput,
     {},
     [] {
         // The generator record stops after its second line.
         writeFileText("dyinput.dat", " GENERATOR DATA\n    1              1                       "
                                      "                         0.0 \n     1000.0    16.5\n");
     }},
    {"ZeroInertia", st::kShortInput, [](Inputs& in) { in.machines[0].h = 0.0; }, {}},
    {"ZeroTimeStep", st::kShortInput, [](Inputs& in) { in.settings.step = 0.0; }, {}},
    {"FaultBusOutsideCase", st::kShortInput, [](Inputs& in) { in.settings.bus1 = 7; }, {}},
    // Refused before any step, each with the value at fault named.
    {"NegativeSimulationTime",
     st::kShortInput,
     [](Inputs& in) { in.settings.time = -1.0; },
     {},
     "SIMULATION TIME    -1.0000 S IS NEGATIVE"},
    {"NegativeTransientReactance",
     st::kShortInput,
     [](Inputs& in) { in.machines[1].xdPrime = -0.2; },
     {},
     "BUS 2 HAS A NEGATIVE REACTANCE X'D"},
    {"NegativeTransientReactanceTwoAxis",
     st::kShortInput,
     [](Inputs& in) {
         // The two-axis model is needed so that X'q is read at all.
         in.machines = {{1, 2}, {2, 2}};
         in.machines[0].xqPrime = -0.3;
     },
     {},
     "BUS 1 HAS A NEGATIVE REACTANCE X'Q"},
    {"ExciterGainZero", st::kShortInput,
     [](Inputs& in) {
         in.machines = {{1, 2}, {2, 2}};
     },
     [] {
         // Zeroes the first exciter's gain field and keeps the next field unchanged.
         editFile("dyinput.dat",
                  [](std::string& t) { replace(t, "  20.0000   0.2000", "   0.0000   0.2000"); });
     },
     "EXCITER AT BUS 1 HAS A GAIN KA OF    0.0000"},
    // A line fault from bus 1 to bus 3, which only bus 2 joins: there is no line to trip.
    {"LineFaultWithoutALine",
     st::kShortInput,
     [](Inputs& in) {
         // Bus 3 is joined only to bus 2 by the 2-3 elements, so no branch runs between the fault
         // ends 1 and 3.
         in.buses.push_back({3, 0, 1.0, 0.0});
         in.y.push_back({3, 3, 0.0, -1.0});
         in.y.push_back({2, 3, -0.0, 1.0});
         in.y.push_back({3, 2, -0.0, 1.0});
         in.settings.faultKind = 1;
         in.settings.bus2 = 3;
     },
     {},
     "NO BRANCH JOINS THE FAULTED LINE ENDS 1 AND 3"},
    {"BusBeyondTables",
     st::kCapacity,
     [](Inputs& in) { in.buses[1].number = st::kMaxBuses + 1; },
     {}},
    {"TooManyPlottedBuses",
     st::kCapacity,
     {},
     [] {
         editFile("TSparameter.dat", [](std::string& t) {
             replace(t, "BUS TO PLOT 0", "BUS TO PLOT " + std::to_string(st::kMaxPlotted + 1));
         });
     }},
    {"TooManyGenerators",
     st::kCapacity,
     [](Inputs& in) {
         // One more machine than the tables hold, all of them at bus 1.
         in.machines.assign(st::kMaxMachines + 1, Machine{1, 1, 5.0, 0.0});
     },
     {}},
    {"TooManyAdmittances",
     st::kCapacity,
     [](Inputs& in) {
         // Duplicate 1-2 elements, one more than the admittance tables hold.
         in.y.assign(st::kMaxAdmittances + 1, Admittance{1, 2, 0.0, 2.0});
     },
     {}},
    {"GeneratorAtLoadBus",
     st::kGeneratorMismatch,
     [](Inputs& in) {
         // The second machine moves to load bus 3, which has type 0, while generator bus 2 loses
         // its machine.
         in.buses.push_back({3, 0, 1.0, 0.0});
         in.y.push_back({3, 3, 0.0, -1.0});
         in.machines[1].bus = 3;
     },
     {}},
    {"MissingGeneratorRecord",
     st::kGeneratorMismatch,
     [](Inputs& in) { in.machines.pop_back(); },
     {}},
    {"NoDynamicData", st::kGeneratorMismatch, {}, [] { std::filesystem::remove("dyinput.dat"); }},
    {"IsolatedBus",
     st::kSolutionFailed,
     [](Inputs& in) {
         // Bus 3 has no admittance element, so nothing connects it to the network.
         in.buses.push_back({3, 0, 1.0, 0.0});
     },
     {}},
    // An inertia so small that the speeds run away: Newton's method diverges, or (with
    // a speed factor beyond the largest double) the states are no numbers at all.
    {"NewtonDiverges", st::kSolutionFailed, [](Inputs& in) { in.settings.faultStart = 0.0005; },
     [] {
         // The first occurrence of this text is the first machine's inertia. The two overflow
         // cases differ only in its exponent, and that exponent decides which check stops the run.
         editFile("dyinput.dat",
                  [](std::string& t) { replace(t, "1000.0    5.00000", "1000.0 1e-300"); });
     }},
    {"StateNotANumber", st::kNonFinite, [](Inputs& in) { in.settings.faultStart = 0.0005; },
     [] {
         editFile("dyinput.dat",
                  [](std::string& t) { replace(t, "1000.0    5.00000", "1000.0 1e-308"); });
     }},
};

INSTANTIATE_TEST_SUITE_P(Inputs, StabilityStatusTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StatusCase>& p) {
                             // Case names become test names, so each one must be unique and made
                             // only of letters, digits and underscores.
                             return p.param.name;
                         });

} // namespace
} // namespace tarvex::test::stability
