// The View menu's pictures of a solved power flow: toggles kept in the profile from one
// start to the next, the legend, the result tooltips and the moving arrows' clock.
#include "app/CFlowChoices.h"
#include "tests/app/ProgramFixture.h"
#include "view/CDiagramExporter.h"
#include "view/CSkemtorView.h"

#include <QApplication>
#include <QWidget>

namespace tarvex::test {
namespace {

using Id = CommandId;

class FlowPicturesMenuTest : public ProgramFixture {
protected:
    CSkemtorView& view() { return *frame().DiagramPane().view; }

    // An analysis command, and the redraw of every view that the program's user
    // interface does after it (the scripted one only counts them).
    void run(Id id) {
        trigger(id);
        program->RedrawAllViews();
    }

    void SolveTwoBuses() {
        state().SetCaseName("TWO BUS TEST");
        buildTwoBusNetwork();
        trigger(Id::ModePowerFlow);
        run(Id::RunPowerFlow);
        ASSERT_EQ(state().m_resultState, CSkemtorApp::kPowerFlowResults);
    }

    // The program closed and started again on the same profile.
    void Restart() {
        program.reset();
        program = std::make_unique<CDesktopApp>(
            ui, *profile, CErrorReporter(std::vector<std::filesystem::path>{}), [] {});
    }
};

TEST_F(FlowPicturesMenuTest, EachToggleIsKeptFromOneStartToTheNext) {
    const Id toggles[] = {Id::ViewFlowArrows,     Id::ViewMovingArrows, Id::ViewLoadingColours,
                          Id::ViewVoltageColours, Id::ViewPriceColours, Id::ViewResultTooltips};
    for (const Id id : toggles) {
        program->Commands().Update();
        EXPECT_FALSE(action(id)->isChecked()) << "off at the first start";
    }
    // The moving arrows move the arrows: grayed until those are on.
    program->Commands().Update();
    EXPECT_FALSE(action(Id::ViewMovingArrows)->isEnabled());
    trigger(Id::ViewFlowArrows);
    trigger(Id::ViewMovingArrows);
    trigger(Id::ViewVoltageColours);
    EXPECT_TRUE(view().Flows().arrows && view().Flows().animated && view().Flows().voltageColours);

    Restart();
    program->Commands().Update();
    const CFlowDisplay& flows = view().Flows();
    EXPECT_TRUE(flows.arrows);
    EXPECT_TRUE(flows.animated);
    EXPECT_FALSE(flows.loadingColours);
    EXPECT_TRUE(flows.voltageColours);
    EXPECT_FALSE(flows.tooltips);
    EXPECT_TRUE(action(Id::ViewFlowArrows)->isChecked());
    EXPECT_TRUE(action(Id::ViewVoltageColours)->isChecked());
    EXPECT_FALSE(action(Id::ViewLoadingColours)->isChecked());

    // Turned off, it stays off at the next start.
    trigger(Id::ViewVoltageColours);
    trigger(Id::ViewResultTooltips);
    Restart();
    EXPECT_FALSE(view().Flows().voltageColours);
    EXPECT_TRUE(view().Flows().tooltips);
    EXPECT_TRUE(CFlowChoices::Load(*profile).tooltips);
}

TEST_F(FlowPicturesMenuTest, TheMovingArrowsClockRunsOnlyWithArrowsAndResultsOnDisplay) {
    frame().show();
    SolveTwoBuses();
    EXPECT_FALSE(view().FlowsMoving()) << "nothing asked for";
    trigger(Id::ViewFlowArrows);
    EXPECT_FALSE(view().FlowsMoving()) << "still arrows";
    trigger(Id::ViewMovingArrows);
    EXPECT_TRUE(view().FlowsMoving());

    const double before = view().Flows().seconds;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 4 * CSkemtorView::kFlowFrameMs) QApplication::processEvents();
    EXPECT_GT(view().Flows().seconds, before) << "the arrows move on with the clock";

    run(Id::ClearResults);
    EXPECT_FALSE(view().FlowsMoving()) << "no results, no clock";
    run(Id::RunPowerFlow);
    EXPECT_TRUE(view().FlowsMoving());
    trigger(Id::ModeNetworkEdit);
    EXPECT_FALSE(view().FlowsMoving()) << "another mode hides the results";
    trigger(Id::ModePowerFlow);
    run(Id::RunPowerFlow);
    EXPECT_TRUE(view().FlowsMoving());
    trigger(Id::ViewFlowArrows);
    EXPECT_FALSE(view().FlowsMoving()) << "the arrows turned off";
    trigger(Id::ViewFlowArrows);
    EXPECT_TRUE(view().FlowsMoving());
    frame().hide();
    EXPECT_FALSE(view().FlowsMoving()) << "a hidden pane draws nothing";
}

TEST_F(FlowPicturesMenuTest, TheLegendAndTheTooltipFollowTheTogglesAndTheResults) {
    frame().show();
    SolveTwoBuses();
    auto* legend = view().viewport()->findChild<QWidget*>(QStringLiteral("flowLegend"));
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(legend->isVisible());
    const CRectL plain = CDiagramExporter::PictureBounds(view());
    trigger(Id::ViewLoadingColours);
    EXPECT_TRUE(legend->isVisible());
    // A picture of the diagram carries the legend below it.
    const CRectL withLegend = CDiagramExporter::PictureBounds(view());
    EXPECT_LT(withLegend.m_yMin, plain.m_yMin - CSkemtorView::kPictureLegendGap);
    EXPECT_EQ(withLegend.m_yMax, plain.m_yMax);
    EXPECT_TRUE(view().viewport()->rect().contains(legend->geometry()));
    run(Id::ClearResults);
    EXPECT_FALSE(legend->isVisible()) << "no results, no legend";
    run(Id::RunPowerFlow);
    EXPECT_TRUE(legend->isVisible());

    // Over the load bus's bar: its results, once the tooltips are asked for.
    const CBus& load = *doc().GetBus(1);
    const QPoint onBus =
        view().ToPixel({(load.m_xMin + load.m_xMax) / 2, (load.m_yMin + load.m_yMax) / 2});
    EXPECT_TRUE(view().ToolTipAt(onBus).isEmpty());
    trigger(Id::ViewResultTooltips);
    const QString tip = view().ToolTipAt(onBus);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Bus 2 (load)\nV = "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Load: P = 50.00 MW, Q = 0.00 MVAr")))
        << tip.toStdString();
}

} // namespace
} // namespace tarvex::test
