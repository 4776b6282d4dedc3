// short.dat as the editor writes it (golden files) and Run short circuit analysis with
// the real solver and with stand-ins that leave chosen result files.
#include "exchange/ShortCircuitCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "exchange/ErrorReporter.h"
#include "exchange/ShortCircuitFileWriter.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

namespace files = tarvex::files;
using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::testDataPath;
using tarvex::test::writeFileText;

class ShortCircuitCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.m_mode = CSkemtorApp::Mode::ShortCircuit;
        writeFileText("tvx.err", "53 No source.\n");
    }

    void addBuses(int count) {
        for (int i = 0; i < count; ++i)
            doc.AddBus(std::make_unique<CBus>(100 * (i + 1), 0, 1, doc.NextBusNumber()));
    }
    CLine& addLine(int from, int to, double r, double x) {
        const CPointL points[2] = {{0, 0}, {10, 0}};
        doc.AddLine(std::make_unique<CLine>(points, 2, from, 1, to, 1, app));
        CLine& line = *doc.GetLine(doc.GetLineCount() - 1);
        line.m_r = r;
        line.m_x = x;
        return line;
    }
    void addFault(int bus, int type, double r = 0.0, double x = 0.0) {
        auto fault = std::make_unique<CShort>(0, 0, 0, bus);
        fault->SetFaultType(type);
        fault->m_faultR = r;
        fault->m_faultX = x;
        doc.AddShort(std::move(fault));
    }
    CZground& addGround(int bus, double r1, double x1, double r0, double x0, int pos, int zero) {
        auto z = std::make_unique<CZground>(0, 0, 0, bus);
        z->m_r1 = r1;
        z->m_x1 = x1;
        z->m_r0 = r0;
        z->m_x0 = x0;
        z->m_posEnabled = pos;
        z->m_zeroEnabled = zero;
        doc.AddZground(std::move(z));
        return *doc.GetZground(doc.GetZgroundCount() - 1);
    }
    // The two-bus textbook network of the solver's tests, with a second transformer drawn
    // the other way round (2 to 1) in the positive sequence only.
    void twoBusNetwork(int faultType) {
        addBuses(2);
        addGround(1, 0, 0.2, 0, 0.05, 1, 1);
        addLine(1, 2, 0, 0.1).m_zeroSeqDisabled = 0;
        doc.GetLine(0)->m_x0 = 0.3;
        addLine(2, 1, 0, 0.15);
        addGround(2, 0.5, 9.9, 0.5, 1.5, 0, 1);
        addFault(2, faultType);
    }
    CShortCircuitCommands commands(std::function<void()> engine) {
        return CShortCircuitCommands(doc, app, ui, errors, std::move(engine));
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    CErrorReporter errors{{}};
};

TEST_F(ShortCircuitCommandsTest, ThreeBusesTwoBranchesAndOneFaultWriteOnlyTheirRecords) {
    addBuses(3);
    addLine(1, 2, 0.01, 0.1);
    addLine(2, 3, 0.02, 0.2);
    addFault(2, 3);
    ASSERT_TRUE(CShortCircuitFileWriter::WriteShortCircuitFile(doc, "short.dat"));
    EXPECT_EQ(readFileText("short.dat"),
              readFileText(testDataPath("exchange/short_three_bus_one_fault.dat")));
}

TEST_F(ShortCircuitCommandsTest, EachSequenceHoldsOnlyItsEnabledElements) {
    // Bus 2's impedance to ground has only its zero sequence enabled; the second
    // branch keeps the default, zero-sequence data disabled.
    twoBusNetwork(1);
    ASSERT_TRUE(CShortCircuitFileWriter::WriteShortCircuitFile(doc, "short.dat"));
    EXPECT_EQ(readFileText("short.dat"),
              readFileText(testDataPath("exchange/short_zero_sequence_sections.dat")));
}

TEST_F(ShortCircuitCommandsTest, UnbalancedFaultsAndFaultImpedancesAreWrittenOnTheirLines) {
    // Bolted faults keep the two-field record whatever their type; a fault impedance
    // gives a six-field one.
    addBuses(4);
    addLine(1, 2, 0.01, 0.1);
    addFault(1, CShort::kLineToLine);
    addFault(2, CShort::kDoubleLineToGround, 0.0, 0.05);
    addFault(3, CShort::kThreePhase, 0.1, 0.0);
    addFault(4, CShort::kSinglePhase, 0.0, 0.0);
    ASSERT_TRUE(CShortCircuitFileWriter::WriteShortCircuitFile(doc, "short.dat"));
    EXPECT_EQ(readFileText("short.dat"), "  1   2 \n"
                                         "  2   4   0.000000   0.050000 0 0 \n"
                                         "  3   3   0.100000   0.000000 0 0 \n"
                                         "  4   1 \n"
                                         "  4   1 \n"
                                         "  1   2   0.010000   0.100000 \n"
                                         "  4   0 \n");
}

TEST_F(ShortCircuitCommandsTest, ALineToLineFaultShowsPhaseBThroughItsImpedance) {
    // The network of the next test, Z1(2,2) = j0.18, with a line-to-line fault at bus 2
    // through j0.14: I1 = -I2 = 1 / (2 j0.18 + j0.14) = -j2, Ib = (a^2 - a) I1 = -j sqrt(3)
    // x -j2 = -2 sqrt(3); at bus 2 V1 = 1 - 0.36 = 0.64 and V2 = 0.36, so phase b is
    // a^2 0.64 + a 0.36 = -0.5 - j (sqrt(3) / 2) 0.28; bus 1's phase b current towards
    // bus 2 is 0.6 Ib.
    addBuses(3);
    addGround(1, 0, 0.2, 0, 0, 1, 0);
    addGround(3, 0, 0.3, 0, 0, 1, 0);
    addLine(1, 2, 0, 0.1);
    addLine(3, 2, 0, 0.15);
    addFault(2, CShort::kLineToLine, 0.0, 0.14);
    commands(tarvex::engine::shortcircuit::SHORTCKT).RunShortCircuit();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    const CBus& faulted = *doc.GetBus(1);
    EXPECT_NEAR(faulted.m_scCurrent, 2 * std::sqrt(3.0), 1e-5);
    EXPECT_NEAR(std::fabs(faulted.m_scCurrentAngle), 180, 1e-4);
    const std::complex<double> vb(-0.5, -std::sqrt(3.0) / 2 * 0.28);
    EXPECT_NEAR(faulted.m_scVoltage, std::abs(vb), 1e-5);
    EXPECT_NEAR(faulted.m_scAngle, std::arg(vb) * 180 / std::numbers::pi, 1e-4);
    EXPECT_NEAR(doc.GetLine(0)->m_scCurrent, 0.6 * 2 * std::sqrt(3.0), 1e-5);
}

TEST_F(ShortCircuitCommandsTest, TheRealSolverResultsReachTheBusesAndBranches) {
    // Generators (X1 = 0.2 at bus 1, 0.3 at bus 3) feed a three-phase fault at bus 2
    // through j0.1 from bus 1 and j0.15 drawn from bus 3. The two paths, j0.3 and j0.45,
    // in parallel give Z1(2,2) = j0.18 and I = 1 / j0.18 = 5.555556 at -90 degrees,
    // divided 0.6 : 0.4; both generator buses are left at 1 - 0.2 x 0.6 / 0.18 = 1/3.
    addBuses(3);
    addGround(1, 0, 0.2, 0, 0, 1, 0);
    addGround(3, 0, 0.3, 0, 0, 1, 0);
    addLine(1, 2, 0, 0.1);
    addLine(3, 2, 0, 0.15);
    addFault(2, 3);
    commands(tarvex::engine::shortcircuit::SHORTCKT).RunShortCircuit();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kShortCircuitResults);
    const CBus& faulted = *doc.GetBus(1);
    EXPECT_NEAR(faulted.m_scCurrent, 1 / 0.18, 1e-5);
    EXPECT_NEAR(faulted.m_scCurrentAngle, -90, 1e-4);
    EXPECT_NEAR(faulted.m_scVoltage, 0, 1e-6);
    for (int bus : {0, 2}) {
        EXPECT_NEAR(doc.GetBus(bus)->m_scVoltage, 1.0 / 3, 1e-5);
        EXPECT_EQ(doc.GetBus(bus)->m_scCurrent, 0);
    }
    const CLine& first = *doc.GetLine(0);
    const CLine& second = *doc.GetLine(1);
    EXPECT_NEAR(first.m_scCurrent, 0.6 / 0.18, 1e-5);
    EXPECT_NEAR(first.m_scCurrentAngle, -90, 1e-4);
    EXPECT_NEAR(second.m_scCurrent, 0.4 / 0.18, 1e-5);
    EXPECT_NEAR(second.m_scCurrentAngle, -90, 1e-4);
    EXPECT_EQ(first.m_scValid1 + first.m_scValid2, 1);
    EXPECT_EQ(app.m_statusText, "Fault at bus 2: 5.556 p.u."); // 1 / 0.18
}

TEST_F(ShortCircuitCommandsTest, AStatusIsShownFromTheCatalogueAndTheResultsStay) {
    twoBusNetwork(3);
    doc.GetBus(0)->SetShortCircuitResult(7, 8, 9, 10);
    app.m_resultState = CSkemtorApp::kShortCircuitResults;
    doc.GetZground(0)->m_posEnabled = 0; // no source left
    commands(tarvex::engine::shortcircuit::SHORTCKT).RunShortCircuit();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Error: 53.  No source.\n"
              "ERROR.LOG:\n"
              "   SHORT CIRCUIT: FAULTED BUS 2 HAS NO POSITIVE-SEQUENCE PATH TO GROUND (NO "
              "SOURCE)\n");
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);
    EXPECT_EQ(doc.GetBus(0)->m_scCurrent, 7);
}

TEST_F(ShortCircuitCommandsTest, AMissingResultFileChangesNothing) {
    twoBusNetwork(3);
    app.m_resultState = CSkemtorApp::kShortCircuitResults;
    commands([] {
        writeFileText(files::kShortCircuitBuses, "0\n1 0.5 0 0 0\n");
    }).RunShortCircuit();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("shline.out"), std::string::npos);
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kShortCircuitResults);
    EXPECT_EQ(doc.GetBus(0)->m_scVoltage, 0);
}

TEST_F(ShortCircuitCommandsTest, ParallelLinesEachShowTheirOwnCurrent) {
    // A generator (X1 = 0.2) at bus 1 feeds a three-phase fault at bus 2 through two
    // parallel lines of j0.1 and j0.3, together j0.075: I = 1 / j0.275 = 3.636364 at -90
    // degrees, divided 3 : 1, so 2.727273 in the first line and 0.909091 in the second.
    // A third line of j0.3 drawn the other way round (2 to 1) makes the paths j0.1 and
    // twice j0.3, together j0.06: I = 1 / j0.26, 0.6 of it in the first line and 0.2 in
    // each of the others, the third one's flowing from its first bus (2) at +90 degrees.
    for (const bool third : {false, true}) {
        doc.DeleteContents();
        ui.messages.clear();
        addBuses(2);
        addGround(1, 0, 0.2, 0, 0, 1, 0);
        addLine(1, 2, 0, 0.1);
        addLine(1, 2, 0, 0.3);
        if (third) addLine(2, 1, 0, 0.3);
        addFault(2, 3);
        commands(tarvex::engine::shortcircuit::SHORTCKT).RunShortCircuit();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        const double total = third ? 1 / 0.26 : 1 / 0.275;
        const double share[] = {third ? 0.6 : 0.75, third ? 0.2 : 0.25, 0.2};
        EXPECT_NEAR(doc.GetBus(1)->m_scCurrent, total, 1e-5);
        for (int k = 0; k < doc.GetLineCount(); ++k) {
            const CLine& line = *doc.GetLine(k);
            EXPECT_NEAR(line.m_scCurrent, share[k] * total, 1e-5) << "line " << k;
            EXPECT_NEAR(line.m_scCurrentAngle, k == 2 ? 90 : -90, 1e-4) << "line " << k;
            EXPECT_EQ(line.m_scValid1, 1) << "line " << k;
            EXPECT_EQ(line.m_scValid2, 0) << "line " << k;
        }
    }
}

TEST_F(ShortCircuitCommandsTest, RowsOutOfPlaceGoToEveryBranchBetweenTheirBuses) {
    // Rows of a solver that lists the branches in another order still reach them.
    addBuses(3);
    addLine(1, 2, 0, 0.1);
    addLine(2, 3, 0, 0.1);
    commands([] {
        writeFileText(files::kShortCircuitBuses, "0\n");
        writeFileText(files::kShortCircuitLines, "2 3 1.5 10\n1 2 2.5 20\n");
    }).RunShortCircuit();
    EXPECT_EQ(doc.GetLine(0)->m_scCurrent, 2.5);
    EXPECT_EQ(doc.GetLine(1)->m_scCurrent, 1.5);
}

TEST_F(ShortCircuitCommandsTest, ALaterRowForTheOtherDirectionReplacesTheSharedCurrent) {
    addBuses(2);
    addLine(1, 2, 0, 0.1);
    commands([] {
        writeFileText(files::kShortCircuitBuses, "0\n");
        writeFileText(files::kShortCircuitLines, "1 2 3.5 -80\n2 1 1.25 100\n");
    }).RunShortCircuit();
    const CLine& first = *doc.GetLine(0);
    EXPECT_EQ(first.m_scCurrent, 1.25);
    EXPECT_EQ(first.m_scCurrentAngle, 100);
    EXPECT_EQ(first.m_scValid1, 1);
    EXPECT_EQ(first.m_scValid2, 1);
}

} // namespace
