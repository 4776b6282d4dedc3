#include "engine/stability/Stability.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace tarvex::test::stability {
namespace {

namespace st = engine::stability;

// The two machines and a load-free bus 3 hanging off bus 2 through X = 0.1, so bus 3
// sits at bus 2's voltage and angle exactly.
void writeThreeBusInputs(const Settings& settings) {
    std::vector<StabilityBus> buses = twoMachineBuses();
    buses.push_back({3, 0, 1.0, 0.0});
    writeInputs(buses,
                {{1, 1, 0.0, -2.0},
                 {2, 2, 0.0, -12.0},
                 {3, 3, 0.0, -10.0},
                 {2, 1, -0.0, 2.0},
                 {1, 2, -0.0, 2.0},
                 {3, 2, -0.0, 10.0},
                 {2, 3, -0.0, 10.0}},
                {{1, 1, 5.0, 0.0}, {2, 1, 8.0, 0.0}}, settings);
}

// A machine bus shows the rotor angle, a load bus its voltage angle; the file holds the
// state after each step, so without a fault every group repeats the initial values.
TEST(PlotFileTest, RecordsRotorAndBusAnglesByteForByte) {
    ScopedWorkDir dir;
    Settings s;
    s.step = 0.01;
    s.time = 0.03;
    s.faultStart = 1.0;
    s.faultClear = 1.1;
    s.plotted = {1, 3};
    writeThreeBusInputs(s);
    ASSERT_EQ(st::runStability(st::stabilityModule()), 0) << readFileText("ERROR.LOG");
    // Rotor angle of machine 1: E = V + j X'd I with I = conj(S / V).
    using C = std::complex<double>;
    const C v = std::polar(1.0, 30.0 * M_PI / 180.0);
    const C e = v + C(0.0, 0.2) * std::conj(C(1.0, 0.2679492) / v);
    const double delta = std::arg(e) * 180.0 / 3.1415925;
    // 0.01 accumulated three times is 0.03 exactly: four groups, as the header says.
    std::string expected = "   2     4\n";
    for (const char* t : {"0.000000", "0.010000", "0.020000", "0.030000"}) {
        expected += std::string(t) + "\n";
        expected += format("%15.6f\n%15.6f\n", 1.0, delta);
        expected += format("%15.6f\n%15.6f\n", 1.0, 0.0);
    }
    EXPECT_EQ(readFileText("dyplot.dat"), expected);
}

struct CountCase {
    const char* name;
    double time, step;
    int plotted;
    int header, groups;
    const char* lastTime;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotFileCountTest : public ::testing::TestWithParam<CountCase> {};

// The header announces NSTEP + 1 records; the loop runs while the accumulated time does
// not pass the simulation time, which can give one record fewer.
TEST_P(PlotFileCountTest, HeaderAndStepGroups) {
    ScopedWorkDir dir;
    const CountCase& c = GetParam();
    Settings s;
    s.step = c.step;
    s.time = c.time;
    s.faultStart = 20.0;
    s.faultClear = 20.1;
    s.plotted.assign(static_cast<std::size_t>(c.plotted), 1);
    writeThreeBusInputs(s);
    ASSERT_EQ(st::runStability(st::stabilityModule()), 0) << readFileText("ERROR.LOG");
    std::istringstream in(readFileText("dyplot.dat"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, format("%4d%6d", c.plotted, c.header));
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    const std::size_t group = 1 + 2 * static_cast<std::size_t>(c.plotted);
    ASSERT_EQ(lines.size(), group * static_cast<std::size_t>(c.groups));
    EXPECT_EQ(lines[lines.size() - group], c.lastTime);
}

// The step groups of dyplot.dat after its header, as text.
std::vector<std::string> stepGroups(int plotted) {
    std::istringstream in(readFileText("dyplot.dat"));
    std::string line, group;
    std::getline(in, line);
    std::vector<std::string> groups;
    for (int k = 0; std::getline(in, line); ++k) {
        group += line + "\n";
        if (k % (1 + 2 * plotted) == 2 * plotted) groups.push_back(std::move(group)), group = "";
    }
    return groups;
}

// A run of more steps than the plot pane shows (it refuses a file announcing 10000
// records) writes every k-th step, the fewest k that keeps it within: 20000 steps of
// 0.1 ms give every third, 6667 records. They are the full run's records of those
// steps, byte for byte, with the fault switched on and off between them.
TEST(PlotFileTest, ALongRunRecordsEveryKthStepWithinThePlotCapacity) {
    Settings s;
    s.step = 0.0001;
    s.faultStart = 0.05;
    s.faultClear = 0.1;
    s.faultKind = 1;
    s.plotted = {1, 3};
    std::vector<std::string> full, kept;
    {
        ScopedWorkDir dir;
        s.time = 0.9; // 9001 records: all of them
        writeThreeBusInputs(s);
        ASSERT_EQ(st::runStability(st::stabilityModule()), 0) << readFileText("ERROR.LOG");
        EXPECT_EQ(readFileText("dyplot.dat").substr(0, 11), "   2  9001\n");
        full = stepGroups(2);
    }
    {
        ScopedWorkDir dir;
        s.time = 2.0;
        writeThreeBusInputs(s);
        ASSERT_EQ(st::runStability(st::stabilityModule()), 0) << readFileText("ERROR.LOG");
        // Steps 0..20000: the accumulated time of the last stays at or below 2 s; it is
        // not a multiple of three and leaves no record.
        EXPECT_EQ(st::stabilityModule().records.stepsRun, 20001);
        EXPECT_EQ(readFileText("dyplot.dat").substr(0, 11), "   2  6667\n");
        kept = stepGroups(2);
    }
    ASSERT_EQ(kept.size(), 6667u);
    ASSERT_GE(full.size(), 9000u);
    for (std::size_t j = 0; 3 * j < full.size(); ++j)
        ASSERT_EQ(kept[j], full[3 * j]) << "record " << j;
    EXPECT_EQ(kept.back().substr(0, 9), "1.999800\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PlotFileCountTest,
    ::testing::Values(CountCase{"HundredthsPassOne", 1.0, 0.01, 2, 101, 100, "0.990000"},
                      CountCase{"SixtiethsOfTwo", 1.0, 0.008333, 2, 121, 121, "0.999960"},
                      CountCase{"NothingPlotted", 0.1, 0.01, 0, 11, 11, "0.100000"}),
    [](const ::testing::TestParamInfo<CountCase>& p) { return p.param.name; });

} // namespace
} // namespace tarvex::test::stability
