#include "exchange/PlacementCommands.h"

#include "exchange/ErrorReporter.h"
#include "exchange/ResultFile.h"
#include "model/Bus.h"
#include "model/Line.h"
#include "model/PowerFlow.h"
#include "model/PowerInjection.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/UndoStack.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// Three buses in a chain, bus 1 the slack; branch 1-2 drawn left to right, branch 2-3
// drawn downwards.
class PlacementCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFileText("tvx.err", "92 No meter costs.\n200 No buses.\n");
        app.SetCaseName("THREE BUS PLACEMENT");
        app.m_mode = CSkemtorApp::Mode::StateEstimation;
        for (int k = 0; k < 3; ++k) {
            auto bus = std::make_unique<CBus>(100 * (k + 1), 0, 1, doc.NextBusNumber());
            bus->m_type = k == 0 ? CBus::kSlack : CBus::kLoad;
            bus->m_voltage = 1.0;
            doc.AddBus(std::move(bus));
        }
        const CPointL across[2] = {{0, 0}, {20, 0}};
        const CPointL down[3] = {{40, 0}, {40, -30}, {60, -30}};
        addLine(across, 2, 1, 2);
        addLine(down, 3, 2, 3);
        history.Reset(); // the network as opened
    }

    void addLine(const CPointL* points, int count, int from, int to) {
        auto line = std::make_unique<CLine>(points, count, from, 1, to, 1, app);
        line->m_r = 0.01;
        line->m_x = 0.1;
        line->m_tap = 1.0;
        doc.AddLine(std::move(line));
    }

    CPlacementCommands commands(std::function<void()> engine = {}) {
        return CPlacementCommands(doc, app, ui, errors, std::move(engine));
    }

    int addFrom(const char* text) {
        writeFileText("proposals", text);
        CResultFile proposals("proposals");
        return commands().AddProposedMeters(proposals);
    }

    ScopedWorkDir dir;
    CSkemtorApp app;
    CSkemtorDoc doc;
    FakeUserInterface ui;
    CErrorReporter errors;
    CUndoStack history{doc, app};
};

TEST_F(PlacementCommandsTest, MeterCostFilesListFlowsThenInjections) {
    commands().SetMeterCost();
    EXPECT_EQ(readFileText("costmeasidx.dat"),
              "Flow   1-  2\nFlow   2-  3\nInj    1    \nInj    2    \nInj    3    \n");
    EXPECT_EQ(readFileText("costmeas1.dat"), " 10\n 10\n 5\n 5\n 5\n");

    // Existing meters come first with cost 0, matched to their branch in either order.
    doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 3, 2, 0.1, 0.0, 0.01));
    doc.AddPowerInjection(std::make_unique<CPowerInjection>(0, 0, 0, 3, 0.1, 0.0, 0.01));
    commands().SetMeterCost();
    EXPECT_EQ(readFileText("costmeasidx.dat"),
              "Flow   2-  3\nInj    3    \nFlow   1-  2\nInj    1    \nInj    2    \n");
    EXPECT_EQ(readFileText("costmeas1.dat"), " 0\n 0\n 10\n 5\n 5\n");
}

TEST_F(PlacementCommandsTest, MeterCostWithoutBusesIsError200AndWritesNothing) {
    CSkemtorDoc empty;
    CPlacementCommands(empty, app, ui, errors).SetMeterCost();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("No buses."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("costmeasidx.dat"));
}

TEST_F(PlacementCommandsTest, TypeTwoAddsOneInjectionMeterAndTypeFiveNothing) {
    EXPECT_EQ(addFrom(" 2 3\n 5 1 2\n 3 2\n 0\n"), 1);
    ASSERT_EQ(doc.GetPowerInjectionCount(), 1);
    const CPowerInjection* meter = doc.GetPowerInjection(0);
    const CBus* bus = doc.GetBus(2);
    EXPECT_EQ(meter->m_bus, 3);
    EXPECT_EQ(meter->m_orientation, 180);
    EXPECT_EQ(meter->m_pEnabled, 1);
    EXPECT_EQ(meter->m_qEnabled, 1);
    EXPECT_EQ(meter->m_pSd, app.m_sdPowerInjection);
    EXPECT_EQ(meter->GetRect(),
              CPowerInjection(bus->m_xMax, bus->m_yMin + 10, 180, 3, 0, 0, app.m_sdPowerInjection)
                  .GetRect());
    EXPECT_EQ(doc.GetPowerFlowCount(), 0);
    EXPECT_TRUE(history.HasUnsavedChanges());
}

TEST_F(PlacementCommandsTest, FlowMetersSitNearTheFirstOrLastPointInEitherDirection) {
    struct Case {
        const char* proposal;
        int bus1, bus2;
        CPointL at;
    };
    const Case cases[] = {
        {" 4 1 2\n 0\n", 1, 2, {5, 0}},    // first point, stepping right along the branch
        {" 4 2 1\n 0\n", 2, 1, {15, 0}},   // reversed: last point, stepping left
        {" 4 2 3\n 0\n", 2, 3, {40, -5}},  // first segment vertical: stepping down
        {" 4 3 2\n 0\n", 3, 2, {55, -30}}, // last point of the bent branch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposal);
        while (doc.GetPowerFlowCount() > 0) doc.RemovePowerFlow(0);
        EXPECT_EQ(addFrom(c.proposal), 1);
        ASSERT_EQ(doc.GetPowerFlowCount(), 1);
        const CPowerFlow* meter = doc.GetPowerFlow(0);
        EXPECT_EQ(meter->m_bus1, c.bus1);
        EXPECT_EQ(meter->m_bus2, c.bus2);
        EXPECT_EQ(meter->GetRect(), CPowerFlow(c.at.x, c.at.y, 1, 2, 0, 0, 0).GetRect());
    }
}

TEST_F(PlacementCommandsTest, EditedCostsReachThePlacementInItsRowOrder) {
    doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 3, 2, 0.1, 0.0, 0.01));
    commands().SetMeterCost();
    // The student makes the injection at bus 1 cheap and the flow 1-2 dear.
    writeFileText("costmeas1.dat", " 0\n 30\n 2\n 5\n 5\n");
    std::string costs;
    commands([&] { costs = readFileText("costmeas.dat"); }).RunMeterPlacement();
    // Rows: the existing flow 3-2, the candidate flow 1-2, injections at 1, 2, 3.
    EXPECT_EQ(costs, " 0\n 30\n 2\n 5\n 5\n");
}

TEST_F(PlacementCommandsTest, RealPlacementAddsMetersAndAStatusAddsNothing) {
    commands().RunMeterPlacement();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text << readFileText("ERROR.LOG");
    EXPECT_GE(doc.GetPowerInjectionCount() + doc.GetPowerFlowCount(), 3)
        << "two angles to observe, and a spare";
    // The verdict counts the meters the diagram gained; every one is a candidate here,
    // each costing at least the injection default.
    int proposed = 0;
    double cost = -1;
    ASSERT_EQ(
        std::sscanf(app.m_statusText.c_str(), "%d meters proposed, cost %lf", &proposed, &cost), 2)
        << app.m_statusText;
    EXPECT_EQ(proposed, doc.GetPowerInjectionCount() + doc.GetPowerFlowCount());
    EXPECT_GE(cost, 5.0 * proposed);
    EXPECT_TRUE(history.HasUnsavedChanges());
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kObservabilityResults);
    EXPECT_GE(ui.redraws, 1);

    const int before = doc.GetPowerInjectionCount();
    commands([] { writeFileText("addmeas.sts", " 92\n"); }).RunMeterPlacement();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("No meter costs."), std::string::npos);
    EXPECT_EQ(doc.GetPowerInjectionCount(), before);
}

// The meters a placement adds are one step of the edit history: undo takes them all
// away, byte for byte, and redo brings them back.
TEST_F(PlacementCommandsTest, MetersAddedByThePlacementUndoAsOneStep) {
    const std::string before = CUndoStack::Content(doc, app);
    commands().RunMeterPlacement();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    // What the program does after every command.
    ASSERT_TRUE(history.Checkpoint());
    const std::string after = CUndoStack::Content(doc, app);
    ASSERT_GT(doc.GetPowerInjectionCount() + doc.GetPowerFlowCount(), 0);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(CUndoStack::Content(doc, app), before);
    EXPECT_EQ(doc.GetPowerInjectionCount() + doc.GetPowerFlowCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(CUndoStack::Content(doc, app), after);
    EXPECT_TRUE(doc.IsModified());
}

// A meter drawn with its real part disabled is no real-power meter to the placement: it is
// a candidate in the cost files, and a proposal there enables its real part rather than
// being dropped as a meter already drawn.
TEST_F(PlacementCommandsTest, MetersWithTheirRealPartDisabledAreCandidatesAndGetItEnabled) {
    auto flow = std::make_unique<CPowerFlow>(0, 0, 1, 2, 0.1, 0.0, 0.01);
    flow->m_pEnabled = 0;
    doc.AddPowerFlow(std::move(flow));
    auto injection = std::make_unique<CPowerInjection>(0, 0, 0, 3, 0.1, 0.0, 0.01);
    injection->m_pEnabled = 0;
    doc.AddPowerInjection(std::move(injection));
    commands().SetMeterCost();
    EXPECT_EQ(readFileText("costmeasidx.dat"),
              "Flow   1-  2\nFlow   2-  3\nInj    1    \nInj    2    \nInj    3    \n");
    EXPECT_EQ(readFileText("costmeas1.dat"), " 10\n 10\n 5\n 5\n 5\n");

    history.MarkSaved();
    EXPECT_EQ(addFrom(" 2 3\n 4 2 1\n 0\n"), 2);
    EXPECT_EQ(doc.GetPowerInjectionCount(), 1);
    EXPECT_EQ(doc.GetPowerFlowCount(), 1);
    EXPECT_EQ(doc.GetPowerInjection(0)->m_pEnabled, 1);
    EXPECT_EQ(doc.GetPowerFlow(0)->m_pEnabled, 1);
    EXPECT_TRUE(history.HasUnsavedChanges()) << "a real part enabled is a change too";
    // Proposed again, the meters (now counted) are left as they are.
    EXPECT_EQ(addFrom(" 2 3\n 4 1 2\n 0\n"), 0);
}

TEST_F(PlacementCommandsTest, ASavedCostOutsideTheRangeRefusesTheRunNamingTheMeter) {
    doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 3, 2, 0.1, 0.0, 0.01));
    commands().SetMeterCost();
    // Existing flow 2-3 (its cost is not used), candidate flow 1-2, injections 1, 2, 3.
    for (const char* bad : {"1e9", "-5", "abc", "2000000000"}) {
        SCOPED_TRACE(bad);
        writeFileText("costmeas1.dat", std::string(" x\n 10\n 5\n ") + bad + "\n 5\n");
        std::filesystem::remove("costmeas.dat");
        ui.messages.clear();
        bool ran = false;
        commands([&] { ran = true; }).RunMeterPlacement();
        EXPECT_FALSE(ran);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, std::string("The cost of the injection meter at bus 2, \"") +
                                           bad +
                                           "\", is not a whole number from 0 to 1000000.  Set "
                                           "the meter costs again.  The analysis was not run.");
        EXPECT_FALSE(std::filesystem::exists("costmeas.dat"));
    }
}

} // namespace
