// The bundled nine-bus, three-machine example through the Run transient stability
// command with the real engines: the classic fault at bus 7 cleared by opening line
// 7-5 keeps the machines in step when cleared in 0.1 s and loses machine 2 when the
// clearing comes 0.3 s late.
#include "engine/core/PowerFlow.h"
#include "engine/stability/Stability.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ErrorReporter.h"
#include "exchange/StabilityCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/examples/ExampleFiles.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::openExample;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;

struct Curves {
    std::vector<std::vector<double>> angle; // per plotted bus
};

Curves readPlot() {
    std::istringstream in(readFileText("dyplot.dat"));
    int count = 0, records = 0;
    in >> count >> records;
    Curves c;
    c.angle.resize(static_cast<std::size_t>(count));
    double t = 0, v = 0, a = 0;
    while (in >> t) {
        for (auto& curve : c.angle) {
            in >> v >> a;
            curve.push_back(a);
        }
    }
    return c;
}

// Largest angle of machine 2 (bus 2) relative to machine 1 (bus 1) over the run.
double runExample(double clearing) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    EXPECT_EQ(openExample("transient-3-machine", doc, app), "");
    ScopedWorkDir dir;
    app.m_mode = CSkemtorApp::Mode::TransientStability;
    app.m_tsTolerance = 0.0001;
    app.m_timeStep = 0.001;
    app.m_simTime = 2.0;
    app.m_faultKind = 1;
    app.m_faultBus1 = 7;
    app.m_faultBus2 = 5;
    app.m_faultStartTime = 0.0;
    app.m_faultClearTime = clearing;
    app.m_plotVariableCount = 3;
    app.m_plotVariables[0] = "Bus 1";
    app.m_plotVariables[1] = "Bus 2";
    app.m_plotVariables[2] = "Bus 3";
    FakeUserInterface ui;
    const CErrorReporter errors{{}};
    CStabilityCommands(doc, app, ui, errors, tarvex::engine::PFLINFLO, [] {
        tarvex::engine::stability::TSMAIN();
    }).RunTransientStability();
    for (const auto& message : ui.messages)
        ADD_FAILURE() << message.title << ": " << message.text << "\n" << readFileText("ERROR.LOG");
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kTransientResults);
    const Curves c = readPlot();
    EXPECT_EQ(c.angle.size(), 3u);
    if (c.angle.size() != 3u || c.angle[0].empty()) return 0.0;
    EXPECT_GE(c.angle[0].size(), 2000u);
    double largest = 0.0;
    for (std::size_t r = 0; r < c.angle[0].size(); ++r)
        largest = std::max(largest, std::fabs(c.angle[1][r] - c.angle[0][r]));
    return largest;
}

TEST(TransientExampleRunTest, FaultClearedInTimeStaysInStep) {
    const double swing = runExample(0.1);
    EXPECT_LT(swing, 180.0);
    // The pre-fault difference is about 61 degrees; the first swing goes well beyond.
    EXPECT_GT(swing, 70.0);
}

TEST(TransientExampleRunTest, FaultClearedLateLosesStep) {
    EXPECT_GT(runExample(0.4), 180.0);
}

// The command solves this document's power flow and writes the case again before the
// simulation, whatever case file an earlier command left: here the unsolved case of the
// same network. Without a fault the machines then start, and stay, in equilibrium
// (up to the rounding of the case file's voltages, angles and powers), with either model.
class StartFromSolvedPowerFlowTest : public ::testing::TestWithParam<int> {};

TEST_P(StartFromSolvedPowerFlowTest, NoFaultKeepsEveryMachineInPlace) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_EQ(openExample("transient-3-machine", doc, app), "");
    for (const auto& g : doc.GeneratorArray()) {
        g->m_model = GetParam();
        // Machine 1 has no q-axis transient circuit (X'q = Xq, T'qo = 0): any time
        // constant leaves its E'd at zero.
        if (g->m_tqoPrime == 0.0) g->m_tqoPrime = 1.0;
    }
    ScopedWorkDir dir;
    // The case of the unsolved network: load buses at 1.0 p.u. and 0 degrees.
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
    ASSERT_NE(readFileText("pfinput.dat").find("   5 LOAD A        0000  0 1.0000   0.00"),
              std::string::npos);
    app.m_mode = CSkemtorApp::Mode::TransientStability;
    app.m_tsTolerance = 0.0001;
    app.m_timeStep = 0.01;
    app.m_simTime = 2.0;
    app.m_faultKind = 0;
    app.m_faultBus1 = 7;
    app.m_faultStartTime = 5.0;
    app.m_faultClearTime = 5.1;
    app.m_plotVariableCount = 3;
    app.m_plotVariables[0] = "Bus 1";
    app.m_plotVariables[1] = "Bus 2";
    app.m_plotVariables[2] = "Bus 3";
    FakeUserInterface ui;
    const CErrorReporter errors{{}};
    std::string simulatedCase;
    CStabilityCommands(doc, app, ui, errors, tarvex::engine::PFLINFLO, [&] {
        simulatedCase = readFileText("pfinput.dat");
        tarvex::engine::stability::TSMAIN();
    }).RunTransientStability();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text << "\n" << readFileText("ERROR.LOG");
    // Load A at its published power flow solution, 0.996 p.u. and -4.0 degrees.
    EXPECT_NE(simulatedCase.find("   5 LOAD A        0000  0 0.9956  -3.99"), std::string::npos)
        << simulatedCase;
    const Curves c = readPlot();
    ASSERT_EQ(c.angle.size(), 3u);
    ASSERT_GE(c.angle[0].size(), 200u); // the accumulated time may pass 2 s after 200 steps
    for (std::size_t k = 1; k < 3; ++k) {
        const double start = c.angle[k][0] - c.angle[0][0];
        for (std::size_t r = 0; r < c.angle[k].size(); ++r)
            ASSERT_NEAR(c.angle[k][r] - c.angle[0][r], start, 0.01) << "machine " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModels, StartFromSolvedPowerFlowTest,
                         ::testing::Values(CGenerator::kClassical, CGenerator::kTwoAxis),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == CGenerator::kClassical ? "Classical" : "TwoAxis";
                         });

// A power flow that fails ends the command with its message: nothing is simulated.
TEST(TransientExampleRunTest, APowerFlowFailureStopsTheCommand) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_EQ(openExample("transient-3-machine", doc, app), "");
    doc.FindBus(1)->m_type = CBus::kGenerator; // no slack bus left
    ScopedWorkDir dir;
    app.m_mode = CSkemtorApp::Mode::TransientStability;
    app.m_timeStep = 0.01;
    app.m_simTime = 1.0;
    FakeUserInterface ui;
    const CErrorReporter errors{{}};
    bool simulated = false;
    CStabilityCommands(doc, app, ui, errors, tarvex::engine::PFLINFLO, [&] {
        simulated = true;
    }).RunTransientStability();
    EXPECT_FALSE(simulated);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);
    EXPECT_FALSE(std::filesystem::exists("dyinput.dat"));
}

} // namespace
