/*
 * Checks that short-circuit results become diagram labels: each bus shows its voltage in black, a
 * faulted bus also its fault current in red, and a branch its current in blue near the end it
 * flows from. Each case draws onto a RecordingSurface and reads the recorded text calls back
 * through rows. A mode other than short circuit draws no labels.
 */
#include "model/Bus.h"
#include "model/Line.h"
#include "model/SkemtorApp.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tarvex::test::RecordingSurface;
using Calls = std::vector<std::string>;

CSkemtorApp shortCircuitResults() {
    CSkemtorApp app;
    app.m_mode = CSkemtorApp::Mode::ShortCircuit;
    app.m_resultState = CSkemtorApp::kShortCircuitResults;
    return app;
}

// The text of each label row with its colour: "R,G,B [TEXT]".
Calls rows(const RecordingSurface& surface) {
    Calls found;
    for (const std::string& call : surface.Calls("text")) {
        // Skips the position and alignment fields, so "text 1,2 left 0,0,0 default [V]" gives
        // "0,0,0 [V]".
        const auto colour = call.find(' ', call.find(' ', 5) + 1) + 1;
        found.push_back(call.substr(colour, call.find(' ', colour) - colour) +
                        call.substr(call.find(" [")));
    }
    return found;
}

TEST(ShortCircuitLabelsTest, BusesShowTheirVoltageAndTheFaultedBusItsCurrentWithUnits) {
    const CSkemtorApp app = shortCircuitResults();
    CBus faulted(100, -100, 1, 4);
    // The first pair shows as If and the second as V, rounded to three and one decimals: 5.4321
    // gives 5.432 and -84.26 gives -84.3.
    faulted.SetShortCircuitResult(5.4321, -84.26, 0.0, 0.0);
    CBus other(300, -100, 1, 5);
    other.SetShortCircuitResult(0.0, 0.0, 0.41236, -12.34);

    RecordingSurface atFault;
    faulted.DrawLabels(atFault, app);
    EXPECT_EQ(rows(atFault),
              (Calls{"255,0,0 [If 5.432 p.u. -84.3\xC2\xB0]", "0,0,0 [V 0.000 p.u. 0.0\xC2\xB0]"}))
        << atFault.Joined();
    RecordingSurface elsewhere;
    other.DrawLabels(elsewhere, app);
    EXPECT_EQ(rows(elsewhere), (Calls{"0,0,0 [V 0.412 p.u. -12.3\xC2\xB0]"}));

    // Other modes or results keep the short-circuit values off the diagram.
    CSkemtorApp edit = app;
    // Only the mode changes, so an empty surface here comes from the mode alone.
    edit.m_mode = CSkemtorApp::Mode::NetworkEdit;
    RecordingSurface none;
    faulted.DrawLabels(none, edit);
    EXPECT_TRUE(none.calls.empty()) << none.Joined();
}

TEST(ShortCircuitLabelsTest, ABranchShowsItsCurrentNearTheEndItFlowsFrom) {
    const CSkemtorApp app = shortCircuitResults();
    const std::vector<CPointL> points{{100, -100}, {700, -100}};
    for (const int end : {1, 2}) {
        // A fresh line for each end, so the result from the earlier end cannot carry over.
        CLine line(points.data(), 2, 3, 1, 5, 1, CSkemtorApp{});
        line.SetShortCircuitResult(1.23456, -80.125, end);
        RecordingSurface surface;
        line.DrawLabels(surface, app);
        const Calls texts = surface.Calls("text");
        ASSERT_EQ(rows(surface), (Calls{"0,0,255 [I 1.235 p.u. -80.1\xC2\xB0]"}))
            << surface.Joined();
        int x = 0;
        // The branch runs from x 100 to 700, so its midpoint is 400; a third in from each end is
        // 300 or 500.
        std::sscanf(texts[0].c_str(), "text %d", &x);
        if (end == 1) {
            EXPECT_LT(x, 400) << "a third in from bus 3";
        } else {
            EXPECT_GT(x, 400) << "a third in from bus 5";
        }
    }
    // SetShortCircuitResult is never called on this line.
    CLine quiet(points.data(), 2, 3, 1, 5, 1, CSkemtorApp{});
    RecordingSurface surface;
    quiet.DrawLabels(surface, app);
    EXPECT_TRUE(surface.calls.empty()) << "a branch without a result has no label";
}

} // namespace
