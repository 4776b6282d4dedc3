// The convergence history in the plot pane: the largest mismatch of each step on a
// logarithmic axis, P and Q apart, the step shown marked.
#include "view/ConvergenceHistoryDrawing.h"
#include "view/LogPlotAxis.h"

#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tarvex::test::RecordingSurface;
using tarvex::test::ToString;

TEST(LogPlotAxisTest, DecadesAreEvenlySpacedAndLabelled) {
    const CLogPlotAxis axis(3e-4, 0.8); // 1e-4 .. 1
    EXPECT_EQ(axis.LowExponent(), -4);
    EXPECT_EQ(axis.HighExponent(), 0);
    // 400 pixels over four decades, from 500 at the bottom up to 100.
    for (int e = -4; e <= 0; ++e)
        EXPECT_EQ(axis.Pixel(std::pow(10.0, e), 500, 100), 500 - 100 * (e + 4)) << e;
    EXPECT_EQ(axis.Pixel(std::sqrt(10.0) * 1e-2, 500, 100), 250); // half a decade above 0.01
    EXPECT_EQ(axis.Pixel(0.0, 500, 100), 500);
    EXPECT_EQ(axis.Pixel(HUGE_VAL, 500, 100), 100);
    EXPECT_EQ(CLogPlotAxis::Label(-4), "1e-4");
    EXPECT_EQ(CLogPlotAxis::Label(-3), "0.001");
    EXPECT_EQ(CLogPlotAxis::Label(2), "100");
}

// Fast decoupled half-iterations P, Q, P, Q, P with the third shown.
CConvergenceHistoryDrawing::Input run() {
    CConvergenceHistoryDrawing::Input input;
    input.steps = {{0.9, {}}, {{}, 0.3}, {0.05, {}}, {{}, 4e-3}, {2e-4, {}}};
    input.current = 2;
    input.toleranceP = input.toleranceQ = 1e-3;
    return input;
}

// The centres of the small squares drawn with the brush of `colour`, in order.
std::vector<std::pair<int, int>> points(const RecordingSurface& surface, CColor colour) {
    std::vector<std::pair<int, int>> centres;
    bool inColour = false;
    for (const std::string& call : surface.calls) {
        if (call.rfind("brush ", 0) == 0) inColour = call == "brush solid " + ToString(colour);
        int x1, y1, x2, y2;
        if (inColour && std::sscanf(call.c_str(), "rect %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 &&
            x2 - x1 == 2 * CConvergenceHistoryDrawing::kMarker)
            centres.push_back({(x1 + x2) / 2, (y1 + y2) / 2});
    }
    return centres;
}

TEST(ConvergenceHistoryDrawingTest, EachHalfIsASeriesOnTheLogAxisAndTheStepShownIsFramed) {
    RecordingSurface surface;
    CConvergenceHistoryDrawing::Draw(surface, run(), 800, 400);
    const auto p = points(surface, CConvergenceHistoryDrawing::kPColor);
    const auto q = points(surface, CConvergenceHistoryDrawing::kQColor);
    ASSERT_EQ(p.size(), 3u);
    ASSERT_EQ(q.size(), 2u);
    // The steps march right evenly, the halves taking turns.
    const int dx = q[0].first - p[0].first;
    EXPECT_GT(dx, 0);
    EXPECT_EQ(p[1].first - q[0].first, dx);
    EXPECT_EQ(p[2].first - p[1].first, 2 * dx);
    // Heights on the log axis: 0.9 -> 0.05 falls 1.255 decades, 0.05 -> 2e-4 2.398.
    const double decade = (p[1].second - p[0].second) / std::log10(0.9 / 0.05);
    EXPECT_NEAR((p[2].second - p[1].second) / decade, std::log10(0.05 / 2e-4), 0.02);
    EXPECT_NEAR((q[1].second - q[0].second) / decade, std::log10(0.3 / 4e-3), 0.02);

    // The frame of the step shown is centred on its point.
    bool framed = false;
    for (const std::string& call : surface.calls) {
        int x1, y1, x2, y2;
        if (std::sscanf(call.c_str(), "rect %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 &&
            x2 - x1 == 2 * CConvergenceHistoryDrawing::kCurrentFrame)
            framed = (x1 + x2) / 2 == p[1].first && (y1 + y2) / 2 == p[1].second;
    }
    EXPECT_TRUE(framed);
    // Axes and legend say what is drawn, with units.
    const std::string all = surface.Joined();
    for (const char* text : {"[Largest mismatch (p.u., logarithmic)]", "[Half-iteration]",
                             "[P half: largest |\u0394P|]", "[Q half: largest |\u0394Q|]",
                             "[Shown: step 3 of 5]", "[tolerance]"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
}

} // namespace
