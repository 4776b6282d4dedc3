#include "engine/stability/Stability.h"
#include "engine/stability/StabilityLimits.h"
#include "engine/stability/StabilityStatus.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <string>

// The readers of the transient stability program on the layouts' edge cases: where the
// dynamic data file ends, which slot an exciter record fills, the state count, the time
// cap and the bus card types.
namespace tarvex::test::stability {
namespace {

namespace st = engine::stability;

st::StabilityModule& readInputs() {
    st::StabilityModule& m = st::stabilityModule();
    m.reset();
    st::TSCASE(m.caseData, m.run);
    st::DYNRD(m.caseData, m.machines, m.exciters, m.network, m.run);
    st::TSPARM(m.caseData, m.settings, m.run);
    return m;
}

void writeTwoMachineInputs(const std::vector<Machine>& machines, const Settings& settings) {
    writeInputs(twoMachineBuses(), twoMachineAdmittances(), machines, settings);
}

// "END OF DATA" as the editor writes it, from column 1, is not the section key of
// columns 2-10: sections after it are still read. With a blank in front the reading
// stops there, and the machines after it are missing.
TEST(StabilityReaderTest, EndOfDataCountsFromColumnTwo) {
    ScopedWorkDir dir;
    writeTwoMachineInputs({{1, 1, 5.0}, {2, 1, 8.0}}, Settings{});
    const std::string data = readFileText("dyinput.dat");
    writeFileText("dyinput.dat", "END OF DATA\n" + data);
    st::StabilityModule& read = readInputs();
    EXPECT_FALSE(read.run.status.failed());
    EXPECT_EQ(read.machines.NGEN, 2);

    writeFileText("dyinput.dat", " END OF DATA\n" + data);
    st::StabilityModule& stopped = readInputs();
    EXPECT_EQ(stopped.run.status.code(), st::kGeneratorMismatch);
    EXPECT_EQ(stopped.machines.NGEN, 0);
}

// Two-axis machines with their DC1 exciters have seven states. The exciter of the
// machine at bus 5, the second generator record, fills slot 2 whatever the order of
// the exciter records and the numbers of the other buses.
TEST(StabilityReaderTest, ExcitersFillTheSlotOfTheirMachine) {
    ScopedWorkDir dir;
    std::vector<StabilityBus> buses = {{1, 0}, {2, 0}, {3, 3}, {4, 0}, {5, 2}};
    std::vector<Admittance> y;
    for (int b = 1; b <= 4; ++b) {
        y.push_back({b, b + 1, -0.0, 2.0});
        y.push_back({b + 1, b, -0.0, 2.0});
    }
    writeInputs(buses, y, {{3, 2}, {5, 2}}, Settings{});
    // The exciter of bus 5 first and with its own gain.
    std::string data = readFileText("dyinput.dat");
    const auto first = data.find("    3              1    DC1");
    const auto second = data.find("    5              1    DC1");
    const auto end = data.find(" -999", second);
    std::string bus5 = data.substr(second, end - second);
    bus5.replace(bus5.find("20.0000"), 7, "35.0000");
    data = data.substr(0, first) + bus5 + data.substr(first, second - first) + data.substr(end);
    writeFileText("dyinput.dat", data);
    st::StabilityModule& m = readInputs();
    ASSERT_FALSE(m.run.status.failed());
    EXPECT_EQ(m.machines.NSTATE, st::kTwoAxisStates);
    EXPECT_EQ(m.machines.GBUS[2], 5);
    EXPECT_DOUBLE_EQ(m.exciters.KA[2], 35.0);
    EXPECT_DOUBLE_EQ(m.exciters.KA[1], 20.0);
    // Machine buses first in record order, then the others by number.
    const int order[] = {3, 5, 1, 2, 4};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(m.network.ORD[p], order[p - 1]) << "position " << p;
        EXPECT_EQ(m.network.POS[order[p - 1]], p);
    }
}

// A simulation time above 10 s becomes 9.99 s, not 10; 10 s itself stays.
TEST(StabilityReaderTest, SimulationTimeCap) {
    const std::pair<double, double> cases[] = {{10.0, 10.0}, {10.5, st::kTimeCap}, {2.0, 2.0}};
    for (const auto& [time, read] : cases) {
        ScopedWorkDir dir;
        Settings s;
        s.step = 0.01;
        s.time = time;
        writeTwoMachineInputs({{1, 1}, {2, 1}}, s);
        st::StabilityModule& m = readInputs();
        ASSERT_FALSE(m.run.status.failed()) << time;
        EXPECT_DOUBLE_EQ(m.settings.TMAX, read) << time;
    }
}

// The charging switch is read from its own line after the plotted buses, only there.
TEST(StabilityReaderTest, TheTrippedChargingLineFollowsThePlottedBuses) {
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"REMOVE TRIPPED LINE CHARGING\n", true}, {"REMOVE TRIPPED\n", false}};
    for (const auto& [extra, removed] : cases) {
        ScopedWorkDir dir;
        Settings s;
        s.plotted = {1, 2};
        writeTwoMachineInputs({{1, 1}, {2, 1}}, s);
        writeFileText("TSparameter.dat", settingsText(s) + extra);
        st::StabilityModule& m = readInputs();
        ASSERT_FALSE(m.run.status.failed()) << extra;
        EXPECT_EQ(m.settings.RMCHARGE, removed) << extra;
        EXPECT_EQ(m.settings.NPLOT, 2) << extra;
    }
}

// A bus card of a type other than 0-3 counts as a bus and is treated as a load bus.
TEST(StabilityReaderTest, UnknownBusTypeIsALoadBus) {
    ScopedWorkDir dir;
    std::vector<StabilityBus> buses = twoMachineBuses();
    buses.push_back({3, 4, 1.0, 0.0, 10.0, 5.0});
    std::vector<Admittance> y = twoMachineAdmittances();
    y.push_back({3, 2, -0.0, 5.0});
    y.push_back({2, 3, -0.0, 5.0});
    writeInputs(buses, y, {{1, 1}, {2, 1}}, Settings{});
    st::StabilityModule& m = readInputs();
    ASSERT_FALSE(m.run.status.failed());
    EXPECT_EQ(m.caseData.NBUS, 3);
    EXPECT_EQ(m.caseData.NMAC, 2);
    EXPECT_EQ(m.caseData.BT[3], 0);
    EXPECT_DOUBLE_EQ(m.caseData.PL[3], 0.1);
}

} // namespace
} // namespace tarvex::test::stability
