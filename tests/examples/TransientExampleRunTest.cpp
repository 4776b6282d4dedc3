// The bundled nine-bus, three-machine example through the Run transient stability
// command with the real engines: the classic fault at bus 7 cleared by opening line
// 7-5 keeps the machines in step when cleared in 0.1 s and loses machine 2 when the
// clearing comes 0.3 s late.
#include "engine/core/PowerFlow.h"
#include "engine/stability/Stability.h"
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

} // namespace
