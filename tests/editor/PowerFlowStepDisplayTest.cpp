// A step of a power flow run on the diagram: the buses in the colours of their mismatch
// on one logarithmic scale, the largest framed, the step's state on the labels and the
// legend naming the scale and the framed buses.
#include "editor/DiagramPainter.h"
#include "editor/FlowLegend.h"
#include "editor/MismatchScale.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/draw/SymbolDrawing.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::test {
namespace {

TEST(MismatchScaleTest, BandsStartAtTheToleranceAndGoUpByDecades) {
    const CMismatchScale scale(0.5, 1e-3); // bands from 1e-3, 1e-2 and 0.1 up
    ASSERT_EQ(scale.Edges(), (std::vector<double>{1e-3, 1e-2, 0.1}));
    const std::vector<CFlowColours::Entry> legend = scale.Legend();
    // The legend lists the bands from the top down, then the met and the grey rows.
    ASSERT_EQ(legend.size(), 5u);
    EXPECT_EQ(legend[0].text, "0.1 p.u. and over");
    EXPECT_EQ(legend[2].text, "0.001 - 0.01 p.u.");
    EXPECT_EQ(legend[3].text, "below 0.001 p.u. (met)");
    struct Case {
        std::optional<double> mismatch;
        CColor expected;
    };
    const Case cases[] = {
        {5e-4, CMismatchScale::kWithinTolerance},
        {1e-3, legend[2].colour},
        {-0.05, legend[1].colour},
        {0.5, legend[0].colour},
        {HUGE_VAL, legend[0].colour},
        {std::nullopt, CMismatchScale::kNoEquation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scale.Colour(c.mismatch), c.expected) << c.mismatch.value_or(-1.0);
    // A tolerance off the decades: its band reaches the next power of ten.
    EXPECT_EQ(CMismatchScale(2e-2, 5e-4).Edges(), (std::vector<double>{5e-4, 1e-3, 1e-2}));
}

// Slack bus 1 and load bus 2, solved, with a step of a run shown on them.
class StepOnDiagramTest : public ::testing::Test {
protected:
    CSkemtorDoc doc;
    CSkemtorApp app;
    CFlowDisplay flows;

    void SetUp() override {
        doc.AddBus(std::make_unique<CBus>(100, -200, 1, 1));
        doc.AddBus(std::make_unique<CBus>(500, -200, 1, 2));
        doc.GetBus(0)->m_type = CBus::kSlack;
        const CPointL points[2] = {{60, -200}, {460, -200}};
        doc.AddLine(std::make_unique<CLine>(points, 2, 1, 1, 2, 1, app));
        doc.GetLine(0)->SetFlowResult(0.4, 0.1, 1);
        doc.GetLine(0)->SetFlowResult(-0.39, -0.08, 2);
        doc.GetBus(0)->SetPowerFlowResult(1.02, 0.0, 40.5, 12.0, 1);
        doc.GetBus(1)->SetPowerFlowResult(0.97, -3.5, 0.0, 0.0, 1);
        app.m_mode = CSkemtorApp::Mode::PowerFlow;
        app.m_resultState = CSkemtorApp::kPowerFlowResults;
        app.m_displayChoice = 2; // line flows: a step must still show bus states only
        flows.voltageColours = true;
        auto step = std::make_shared<CPowerFlowStepDisplay>();
        step->scale = CMismatchScale(0.5, 1e-3);
        step->buses = {{1, std::nullopt, 1.02, 0.0}, {2, 0.05, 0.987, -3.21}};
        step->largestBus = 2;
        step->quantity = "|dP| (p.u.)";
        flows.step = step;
    }

    std::vector<std::string> painted() {
        RecordingSurface surface;
        CDiagramPainter::Draw(surface, doc, app, flows);
        return surface.calls;
    }
    static bool has(const std::vector<std::string>& calls, const std::string& wanted) {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.find(wanted) != std::string::npos;
        });
    }
    static std::string rect(const CRectL& r) {
        return "rect " + std::to_string(r.m_xMin) + "," + std::to_string(r.m_yMax) + "," +
               std::to_string(r.m_xMax) + "," + std::to_string(r.m_yMin);
    }
    // Whether `shape` is drawn while the brush or pen `setting` is in force.
    static bool drawnWith(const std::vector<std::string>& calls, const std::string& setting,
                          const std::string& shape) {
        const std::string kind = setting.substr(0, setting.find(' ') + 1); // "pen " or "brush "
        bool inForce = false;
        for (const std::string& call : calls) {
            if (call.rfind(kind, 0) == 0) inForce = call == setting;
            if (inForce && call == shape) return true;
        }
        return false;
    }
};

TEST_F(StepOnDiagramTest, BusesTakeTheirMismatchColourTheLargestIsFramedTheLabelsTheStepsState) {
    const std::vector<std::string> calls = painted();
    const CBus& load = *doc.GetBus(1);
    const CBus& slack = *doc.GetBus(0);
    const std::string bandOfLoad = "brush solid " + ToString(flows.step->scale.Colour(0.05));
    const std::string grey = "brush solid " + ToString(CMismatchScale::kNoEquation);
    EXPECT_TRUE(drawnWith(calls, bandOfLoad, rect(CSymbolDrawing::Inset(load.GetRect(), 1))));
    EXPECT_TRUE(drawnWith(calls, grey, rect(CSymbolDrawing::Inset(slack.GetRect(), 1))));
    // The frame of the largest mismatch, a pen in its colour round the bar of bus 2 only.
    const std::string frame = "pen solid " + std::to_string(CPowerFlowStepDisplay::kFrameWidth) +
                              " " + ToString(CPowerFlowStepDisplay::kLargestFrame);
    EXPECT_TRUE(
        drawnWith(calls, frame,
                  rect(CSymbolDrawing::Inset(load.GetRect(), -CPowerFlowStepDisplay::kFrameGap))));
    EXPECT_FALSE(
        drawnWith(calls, frame,
                  rect(CSymbolDrawing::Inset(slack.GetRect(), -CPowerFlowStepDisplay::kFrameGap))));
    // The step's voltage and angle, not the results' nor the voltage colours or flows.
    EXPECT_TRUE(has(calls, "[0.987 p.u.]"));
    EXPECT_TRUE(has(calls, "[-3.21\u00b0]"));
    EXPECT_FALSE(has(calls, "[0.970 p.u.]"));
    EXPECT_FALSE(has(calls, "MW]"));
    EXPECT_FALSE(has(calls, "brush solid " +
                                ToString(CFlowColours::Colour(CFlowColours::Classify(0.97, {})))));

    const auto blocks = CFlowLegend::Blocks(flows, app);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].title, "Mismatch |dP| (p.u.)");
    EXPECT_EQ(blocks[1].rows.at(0).text, "largest mismatch: bus 2");

    // Out of Power Flow mode the step is not shown.
    app.m_mode = CSkemtorApp::Mode::StateEstimation;
    EXPECT_EQ(flows.Step(app), nullptr);
    EXPECT_FALSE(has(painted(), "[0.987 p.u.]"));
}

} // namespace
} // namespace tarvex::test
