// The diagram view as a widget: real mouse and key events on the canvas inside the
// scroll area, converted to logical units and handed to the editor. The editing rules
// themselves are the editor's; these tests check what the toolkit adds: scroll offsets,
// key text, the cursor, the mouse grab and the canvas widget's size.
#include "editor/ElementDialogRequests.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "view/CDiagramCanvas.h"
#include "view/CSkemtorView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Tool = CSkemtorApp::Tool;

class QuietUserInterface : public CUserInterface {
public:
    int messages = 0;
    void ShowMessage(const std::string&, const std::string&, Icon) override { ++messages; }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override { return {}; }
    std::optional<std::string> AskCaseName(const std::string&) override { return {}; }
    void ShowLosses(const Losses&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RedrawAllViews() override {}
    void ShowAnalysisStatus(const std::string&) override {}
};

// Every dialog is closed with Cancel at once.
class CancellingDialogs : public CElementDialogRequests {
public:
    int opened = 0;
    bool EditBus(CBus&) override {
        ++opened;
        return false;
    }
    bool EditLine(CLine&) override {
        ++opened;
        return false;
    }
    bool EditCapacitance(CCapacitance&) override {
        ++opened;
        return false;
    }
    bool EditPowerFlowMeter(CPowerFlow&) override {
        ++opened;
        return false;
    }
    bool EditCurrentMeter(CCurrent&) override {
        ++opened;
        return false;
    }
    bool EditPowerInjectionMeter(CPowerInjection&) override {
        ++opened;
        return false;
    }
    bool EditVoltageMeter(CVoltage&) override {
        ++opened;
        return false;
    }
    bool EditShort(CShort&) override {
        ++opened;
        return false;
    }
    bool EditZground(CZground&) override {
        ++opened;
        return false;
    }
    bool EditGeneratorDynamics(CGenerator&) override {
        ++opened;
        return false;
    }
    bool EditGeneratorCost(CGenerator&) override {
        ++opened;
        return false;
    }
};

class DiagramViewWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<CSkemtorView>(doc, app, ui, dialogs);
        view->resize(400, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    CDiagramCanvas& canvas() { return view->Canvas(); }

    // A click as the window system delivers it: at a point of the top-level window,
    // routed by the toolkit to the widget under it.
    void windowClick(QPoint canvasPixel) {
        const QPoint at = canvas().mapTo(view->window(), canvasPixel);
        QTest::mouseMove(view->windowHandle(), at);
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
    }

    // The pointer moving over the canvas with no button down. The event goes straight to
    // the canvas, as it does while the canvas holds the mouse and the pointer is outside
    // the pane, and whether or not the pointer was there before.
    void moveTo(QPoint canvasPixel) {
        QMouseEvent move(QEvent::MouseMove, canvasPixel, canvas().mapToGlobal(canvasPixel),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &move);
    }

    void addBus(int x, int y) { doc.AddBus(std::make_unique<CBus>(x, y, 1, doc.NextBusNumber())); }

    bool cursorHidden() {
        return canvas().testAttribute(Qt::WA_SetCursor) &&
               canvas().cursor().shape() == Qt::BlankCursor;
    }

    CSkemtorDoc doc;
    CSkemtorApp app;
    QuietUserInterface ui;
    CancellingDialogs dialogs;
    std::unique_ptr<CSkemtorView> view;
};

TEST_F(DiagramViewWidgetTest, AClickInAScrolledViewLandsAtItsLogicalPoint) {
    view->horizontalScrollBar()->setValue(500);
    view->verticalScrollBar()->setValue(450);
    ASSERT_EQ(canvas().pos(), QPoint(-500, -450));

    // A point in the middle of what is now visible.
    const CPointL target{720, -620};
    const QPoint pixel = view->ToPixel(target);
    ASSERT_TRUE(view->IsInsideViewport(pixel));
    EXPECT_EQ(view->ToLogical(pixel), target);

    app.m_tool = Tool::HorizontalBus;
    windowClick(pixel);
    ASSERT_EQ(doc.GetBusCount(), 1);
    // The bar's lower right corner is where the click was.
    EXPECT_EQ(doc.GetBus(0)->m_xMax, target.x);
    EXPECT_EQ(doc.GetBus(0)->m_yMin, target.y);
}

TEST_F(DiagramViewWidgetTest, TheCursorHidesOverTheCanvasWhileAToolIsArmed) {
    app.m_tool = Tool::HorizontalBus;
    const QPoint inside = view->ToPixel({100, -100});
    moveTo(inside);
    EXPECT_TRUE(cursorHidden());
    EXPECT_EQ(QWidget::mouseGrabber(), &canvas());

    // Scrolled away, the same canvas point is outside the pane: the cursor comes back
    // and the mouse is free.
    view->horizontalScrollBar()->setValue(600);
    ASSERT_FALSE(view->IsInsideViewport(inside));
    moveTo(inside);
    EXPECT_FALSE(cursorHidden());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    view->horizontalScrollBar()->setValue(0);
    moveTo(inside);
    ASSERT_TRUE(cursorHidden());
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, inside);
    ASSERT_EQ(doc.GetBusCount(), 1);
    EXPECT_EQ(app.m_tool, Tool::Pointer);
    EXPECT_FALSE(canvas().testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // With the pointer tool the cursor stays as it is.
    moveTo(view->ToPixel({300, -300}));
    EXPECT_FALSE(cursorHidden());
}

TEST_F(DiagramViewWidgetTest, TheDAndDeleteKeysDeleteTheSelectedElement) {
    addBus(200, -200);
    addBus(500, -200);
    addBus(800, -200);
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, view->ToPixel({470, -195}));
    ASSERT_TRUE(doc.GetBus(1)->IsSelected());
    ASSERT_FALSE(doc.GetBus(0)->IsSelected());
    // The click gave the canvas the keyboard.
    EXPECT_TRUE(canvas().hasFocus());

    // Upper-case D is no command.
    QTest::keyClick(&canvas(), 'D');
    EXPECT_EQ(doc.GetBusCount(), 3);
    QTest::keyClick(&canvas(), 'd');
    ASSERT_EQ(doc.GetBusCount(), 2);
    EXPECT_EQ(doc.GetBus(0)->m_xMax, 200);
    EXPECT_EQ(doc.GetBus(1)->m_xMax, 800);

    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, view->ToPixel({770, -195}));
    QTest::keyClick(&canvas(), Qt::Key_Delete);
    ASSERT_EQ(doc.GetBusCount(), 1);
    EXPECT_EQ(doc.GetBus(0)->m_xMax, 200);
    EXPECT_EQ(ui.messages, 0);
}

TEST_F(DiagramViewWidgetTest, EscapeDropsTheBranchInProgressAndFreesTheCursor) {
    addBus(200, -200);
    app.m_tool = Tool::Line;
    moveTo(view->ToPixel({150, -190}));
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, view->ToPixel({150, -190}));
    moveTo(view->ToPixel({250, -150}));
    ASSERT_EQ(doc.m_newLinePointCount, 1);
    ASSERT_TRUE(cursorHidden());

    QTest::keyClick(&canvas(), Qt::Key_Escape);
    EXPECT_EQ(doc.m_newLinePointCount, 0);
    EXPECT_EQ(app.m_tool, Tool::Pointer);
    EXPECT_FALSE(cursorHidden());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Two buses placed one over the other: the click takes only the one on top.
TEST_F(DiagramViewWidgetTest, AClickOnOverlappingElementsSelectsOnlyTheTopOne) {
    addBus(200, -200);
    addBus(230, -200);
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, view->ToPixel({190, -195}));
    EXPECT_FALSE(doc.GetBus(0)->IsSelected());
    EXPECT_TRUE(doc.GetBus(1)->IsSelected());
    QTest::keyClick(&canvas(), 'd');
    ASSERT_EQ(doc.GetBusCount(), 1);
    EXPECT_EQ(doc.GetBus(0)->m_xMax, 200) << "the bus underneath stays";
}

TEST_F(DiagramViewWidgetTest, ZoomKeepsThePointUnderTheAnchorAndScalesTheCanvas) {
    view->horizontalScrollBar()->setValue(300);
    view->verticalScrollBar()->setValue(200);
    const QPoint anchor(120, 90); // in the viewport
    const QPoint canvasPixel = canvas().mapFrom(view->viewport(), anchor);
    const CPointL under = view->ToLogical(canvasPixel);
    const int width = canvas().width();

    view->SetZoom(2.0, anchor);
    EXPECT_DOUBLE_EQ(view->Zoom(), 2.0);
    EXPECT_NEAR(canvas().width(), 2 * width, 1);
    const CPointL after = view->ToLogical(canvas().mapFrom(view->viewport(), anchor));
    EXPECT_NEAR(after.x, under.x, 1);
    EXPECT_NEAR(after.y, under.y, 1);

    // A click lands where the zoomed picture shows it.
    app.m_tool = Tool::HorizontalBus;
    const QPoint pixel = view->ToPixel({1000, -600});
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, pixel);
    ASSERT_EQ(doc.GetBusCount(), 1);
    EXPECT_EQ(doc.GetBus(0)->m_xMax, 1000);
    EXPECT_EQ(doc.GetBus(0)->m_yMin, -600);

    // The limits hold.
    view->SetZoom(100.0);
    EXPECT_DOUBLE_EQ(view->Zoom(), CSkemtorView::kMaxZoom);
    view->SetZoom(0.001);
    EXPECT_DOUBLE_EQ(view->Zoom(), CSkemtorView::kMinZoom);
}

TEST_F(DiagramViewWidgetTest, ControlAndTheWheelZoomThePlainWheelScrolls) {
    // Sent to the viewport, where the window system's wheel event arrives after the
    // canvas has passed it on.
    auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        const QPoint at(100, 100);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), CSkemtorView::kZoomStep);
    wheel(-240, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0 / CSkemtorView::kZoomStep);
    const int scrolled = view->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0 / CSkemtorView::kZoomStep);
    EXPECT_GT(view->verticalScrollBar()->value(), scrolled);
}

TEST_F(DiagramViewWidgetTest, FitShowsTheWholeDiagramInThePane) {
    // Far apart: at true size they never fit a 400 x 300 pane together.
    addBus(300, -300);
    addBus(3000, -2000);
    view->FitToWindow();
    ASSERT_LT(view->Zoom(), 1.0);
    const QRect visible = view->viewport()->rect();
    for (CPointL corner :
         {CPointL{230, -290}, CPointL{300, -300}, CPointL{2930, -1990}, CPointL{3000, -2000}}) {
        const QPoint at = canvas().mapTo(view->viewport(), view->ToPixel(corner));
        EXPECT_TRUE(visible.contains(at)) << corner.x << "," << corner.y;
    }

    // A small diagram is enlarged to fill the pane; limited to true size, it is not.
    while (doc.GetBusCount() > 0) doc.RemoveBus(0);
    addBus(300, -300);
    view->FitToWindow();
    EXPECT_GT(view->Zoom(), 1.0);
    view->FitToWindow(1.0);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
    const QPoint at = canvas().mapTo(view->viewport(), view->ToPixel({265, -295}));
    EXPECT_TRUE(visible.contains(at));
}

TEST_F(DiagramViewWidgetTest, KeysReachTheEditorWhenThePaneIsGivenTheFocus) {
    // The main window gives the focus to the pane, not to the canvas inside it, at start
    // and on F6; keys must work before the first click on the canvas.
    addBus(200, -200);
    doc.GetBus(0)->SetSelected(1);
    view->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, 'd');
    EXPECT_EQ(doc.GetBusCount(), 0);
}

TEST_F(DiagramViewWidgetTest, TheSpaceBarTurnsTheSymbolAboutToBePlaced) {
    addBus(300, -300);
    app.m_mode = CSkemtorApp::Mode::TransientStability;
    app.m_tool = Tool::Generator;
    const QPoint onBus = view->ToPixel({260, -300});
    moveTo(onBus);
    const QRect aroundBus =
        QRect(view->ToPixel({180, -240}), view->ToPixel({340, -360})).normalized();
    const QImage before = canvas().grab(aroundBus).toImage();
    QTest::keyClick(&canvas(), Qt::Key_Space);
    QTest::keyClick(&canvas(), Qt::Key_Space);
    EXPECT_EQ(view->Editor().m_direction, 180);
    // The ghost on the screen turned with it.
    EXPECT_NE(canvas().grab(aroundBus).toImage(), before);

    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, onBus);
    ASSERT_EQ(doc.GetGeneratorCount(), 1);
    // 180 lies along the horizontal bar: the machine is placed turned a quarter, above
    // the bar, as the ghost showed it.
    EXPECT_EQ(doc.GetGenerator(0)->m_orientation, 270);
    EXPECT_EQ(view->Editor().m_direction, 0);
}

TEST_F(DiagramViewWidgetTest, ClickingNearTheEdgeMakesTheCanvasWidgetLarger) {
    const QSize before = canvas().size();
    EXPECT_EQ(before.width(),
              static_cast<int>(std::lround(app.m_canvasSize.width * view->PixelsPerUnit())));
    const int maximumBefore = view->horizontalScrollBar()->maximum();

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    const CPointL nearRightEdge{app.m_canvasSize.width - 50, -150};
    const QPoint pixel = view->ToPixel(nearRightEdge);
    ASSERT_TRUE(view->IsInsideViewport(pixel));
    app.m_tool = Tool::HorizontalBus;
    windowClick(pixel);

    ASSERT_EQ(doc.GetBusCount(), 1);
    EXPECT_GT(canvas().width(), before.width());
    EXPECT_EQ(canvas().height(), before.height());
    EXPECT_EQ(canvas().width(),
              static_cast<int>(std::lround(app.m_canvasSize.width * view->PixelsPerUnit())));
    // The scroll range follows, so the new room can be reached.
    EXPECT_GT(view->horizontalScrollBar()->maximum(), maximumBefore);
}

} // namespace
