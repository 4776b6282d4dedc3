// The optimal power flow example: three generators with different cost curves, and the
// line 5-7 that the cheap generator 2 overloads until "Limit Constraints" is chosen.
#include "engine/opf/Opf.h"
#include "exchange/ErrorReporter.h"
#include "exchange/OptimalPowerFlowCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/examples/ExampleFiles.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvex::test;

namespace {

struct ExampleRun {
    COptimalPowerFlowCommands::Dispatch dispatch;
    double line57 = 0; // larger apparent power of the two ends, MVA
    int rating57 = 0;
    double swingDispatched = 0; // MW the dispatch program gave the swing generator
};

ExampleRun runExample(int constraints) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    ExampleRun run;
    EXPECT_EQ(openExample("optimal-power-flow", doc, app), "");
    app.m_mode = CSkemtorApp::Mode::OptimalPowerFlow;
    app.m_opfConstraints = constraints;
    FakeUserInterface ui;
    const CErrorReporter errors{{}};
    COptimalPowerFlowCommands(doc, app, ui, errors, tarvex::engine::OPFMAIN).RunOptimalPowerFlow();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    run.dispatch = COptimalPowerFlowCommands::ReadDispatch("opfoutput.dat");
    const auto& opf = tarvex::engine::opfModule();
    for (int g = 1; g <= opf.cost.NOPG; ++g)
        if (opf.cost.OGBUS[g] == 1)
            run.swingDispatched = opf.disp.PDISP[g] * opf.pf.network.BASEMVA;
    for (const auto& line : doc.LineArray())
        if (line->m_bus1 == 5 && line->m_bus2 == 7) {
            run.rating57 = line->m_mvaLimit;
            run.line57 = app.m_mvaBase * std::max(std::hypot(line->m_flowP1, line->m_flowQ1),
                                                  std::hypot(line->m_flowP2, line->m_flowQ2));
        }
    return run;
}

TEST(OptimalPowerFlowExampleTest, TheLineLimitBindsOnlyWithLimitConstraints) {
    const ExampleRun free = runExample(0);
    const ExampleRun limited = runExample(1);
    ASSERT_TRUE(free.dispatch.complete);
    ASSERT_TRUE(limited.dispatch.complete);
    ASSERT_EQ(free.dispatch.rows.size(), 3u);
    EXPECT_GT(free.line57, free.rating57 + 5.0);
    // Within the rating, up to the two decimals of the result file.
    EXPECT_LE(limited.line57, limited.rating57 + 0.02);
    EXPECT_GT(limited.dispatch.totalCost, free.dispatch.totalCost + 1.0);
    // The cheap generator 2 gives up output to the dearer ones.
    EXPECT_LT(limited.dispatch.rows[1].p, free.dispatch.rows[1].p - 5.0);
    // Distinct curves: no two generators share their incremental cost without limits.
    EXPECT_NE(free.dispatch.rows[0].lambda, free.dispatch.rows[1].lambda);
    EXPECT_NE(free.dispatch.rows[1].lambda, free.dispatch.rows[2].lambda);
    // The report reproduces the dispatch: the swing generator's reported output (bus 1,
    // the first row) is what the program gave it, with or without the limit.
    for (const ExampleRun* run : {&free, &limited}) {
        ASSERT_EQ(run->dispatch.rows[0].bus, 1);
        EXPECT_NEAR(run->dispatch.rows[0].p, run->swingDispatched, 0.5);
    }
}

} // namespace
