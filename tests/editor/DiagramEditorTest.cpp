/*
 * Exercises the diagram editor through EditorFixture: each test builds a drawing with AddBus,
 * AddLine or the document's Add calls, drives the editor with clicks, mouse moves, double-clicks
 * and typed characters, and then checks the document, the application state and the fixture's
 * recorders. The recorders are the host's cursor and resize flags, the names of the dialogs
 * opened, and the messages and questions shown. The tests cover grid snapping, canvas growth,
 * multi-corner line drawing, how bus-attached symbols are turned and placed, and dragging a bus.
 * They also cover meters taking their values from power flow result files, which dialog a
 * double-click opens, and the rules for selecting and deleting elements. MeterPlacementTest adds a
 * scoped working folder for the result files its tests write. DeleteRefusalTest runs one body over
 * a table of attachments that each keep a bus or branch from deletion.
 */
#include "editor/BusAttachedTool.h"
#include "editor/LineTool.h"
#include "editor/Snap.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ScopedWorkDir.h"

#include <functional>

using Tool = CSkemtorApp::Tool;
using Mode = CSkemtorApp::Mode;

namespace tarvex::test {
namespace {

// The cases trace the rule on a grid of 10. Positive 135 rounds up to 140 and 134 rounds down to
// 130. Negative values are cut toward zero instead of rounded, so -127 and -121 become -120, -135
// becomes -130, and -9 becomes 0.
TEST(SnapTest, PositiveRoundsToNearestNegativeMovesTowardZero) {
    struct Case {
        CPointL in, out;
    };
    for (const Case& c :
         {Case{{133, -127}, {130, -120}}, Case{{135, -135}, {140, -130}},
          Case{{134, -121}, {130, -120}}, Case{{0, -5}, {0, 0}}, Case{{9, -9}, {10, 0}}}) {
        EXPECT_EQ(editing::SnapPoint(c.in), c.out) << c.in.x << "," << c.in.y;
    }
}

TEST_F(EditorFixture, PlacementClicksSnapPointerClicksDoNot) {
    // The click (133, -127) snaps to (130, -120), which becomes the bar's right end. The expected
    // rect shows a bar 70 wide and 10 high, spanning x 60..130 and y -120..-110.
    CBus& bus = AddBus(133, -127);
    EXPECT_EQ(bus.GetRect(), (CRectL{60, -110, 130, -120}));
    EXPECT_EQ(bus.m_number, 1);
    EXPECT_EQ(app.m_tool, Tool::Pointer) << "a completed placement returns to the pointer";
    EXPECT_TRUE(dialogs.opened.empty()) << "a new bus opens no dialog";

    // Snapped, (131, -115) would land on the bar's right edge; unsnapped it misses.
    Click(Tool::Pointer, 131, -115);
    EXPECT_FALSE(bus.IsSelected());
    Click(Tool::Pointer, 129, -115);
    EXPECT_TRUE(bus.IsSelected());
}

TEST_F(EditorFixture, PlacementClickNearTheEdgeGrowsTheCanvasEvenWhenItMisses) {
    // The click at x 5910 is near the 6000 edge, so the width grows by 250 to 6250 even though no
    // bus is there to take a capacitor. The second click grows the height the same way, and
    // host.resizes counts both.
    Click(Tool::Capacitor, 5910, -300);
    EXPECT_EQ(app.m_canvasSize.width, 6250);
    EXPECT_EQ(app.m_canvasSize.height, 6000);
    EXPECT_EQ(doc.GetCapacitanceCount(), 0);
    EXPECT_EQ(app.m_tool, Tool::Capacitor) << "a miss keeps the tool armed";
    Click(Tool::Capacitor, 300, -5910);
    EXPECT_EQ(app.m_canvasSize.height, 6250);
    EXPECT_EQ(host.resizes, 2);
    Click(Tool::Pointer, 6240, -6240);
    EXPECT_EQ(app.m_canvasSize.width, 6250) << "pointer clicks never grow the canvas";
}

TEST_F(EditorFixture, LineKeepsEveryCornerAndEndsOnTheBusClicked) {
    AddBus(200, -200);
    AddBus(500, -400);
    // The first click lands on bus 1 and starts the line. The next two clicks miss every bus and
    // are kept as corners, so three points are pending and no line exists yet. The fourth click,
    // on bus 2, closes the line with four points and clears the pending count.
    Click(Tool::Line, 150, -190);
    Click(Tool::Line, 300, -190); // off every bus: a corner
    Click(Tool::Line, 300, -390);
    EXPECT_EQ(doc.GetLineCount(), 0);
    EXPECT_EQ(doc.m_newLinePointCount, 3);
    Click(Tool::Line, 450, -390);
    ASSERT_EQ(doc.GetLineCount(), 1);
    const CLine& line = *doc.GetLine(0);
    EXPECT_EQ(line.m_bus1, 1);
    EXPECT_EQ(line.m_bus2, 2);
    ASSERT_EQ(line.m_pointCount, 4);
    EXPECT_EQ(line.GetPoint(1), (CPointL{300, -190}));
    EXPECT_EQ(line.GetPoint(3), (CPointL{450, -390}));
    EXPECT_EQ(doc.m_newLinePointCount, 0);
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"line"});
}

TEST_F(EditorFixture, LineStopsTakingCornersWhenOnlyTheEndPointIsLeft) {
    AddBus(200, -200);
    // Of 120 clicks off every bus, only enough are taken to leave one slot free for the end point.
    // The pending count therefore stops at kMaxNewLinePoints - 1 and the status text reports that
    // the line is full. The final click on the bus still completes a line of kMaxPoints points.
    Click(Tool::Line, 150, -190);
    for (int i = 0; i < 120; ++i) Click(Tool::Line, 1000 + 10 * i, -1000);
    EXPECT_EQ(doc.m_newLinePointCount, CSkemtorDoc::kMaxNewLinePoints - 1);
    EXPECT_EQ(app.m_statusText, CLineTool::kFullMessage);
    Click(Tool::Line, 160, -190);
    ASSERT_EQ(doc.GetLineCount(), 1);
    EXPECT_EQ(doc.GetLine(0)->m_pointCount, CLine::kMaxPoints);
    EXPECT_EQ(doc.GetLine(0)->GetPoint(CLine::kMaxPoints - 1), (CPointL{160, -190}));
}

TEST_F(EditorFixture, BusAttachedSymbolTurnsWithSpaceAndStartsAtZeroAgain) {
    AddBus(200, -200);
    app.m_tool = Tool::Capacitor;
    // Each Space press turns the armed direction by 90, so two presses give 180. Placing the
    // capacitor resets the direction to 0, and Space does nothing while the line tool is armed.
    editor.Character(' ');
    editor.Character(' ');
    EXPECT_EQ(editor.m_direction, 180);
    editor.LeftButtonDown({150, -190});
    ASSERT_EQ(doc.GetCapacitanceCount(), 1);
    // 180 lies along a horizontal bar; the symbol is placed turned a quarter, standing
    // on the bar's top edge (bar y -200..-190), so nothing of it is inside the bar.
    EXPECT_EQ(doc.GetCapacitance(0)->m_orientation, 270);
    EXPECT_EQ(doc.GetCapacitance(0)->GetRect(), (CRectL{145, -170, 155, -190}));
    EXPECT_EQ(doc.GetCapacitance(0)->GetBus(), 1);
    EXPECT_EQ(editor.m_direction, 0);
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"capacitance"});
    app.m_tool = Tool::Line;
    editor.Character(' ');
    EXPECT_EQ(editor.m_direction, 0) << "only bus-attached tools turn";
}

TEST_F(EditorFixture, ASymbolClickedOnABarIsPlacedClearOfItWhereItsGhostShowedIt) {
    AddBus(200, -200); // bar x 130..200, y -200..-190
    struct Case {
        Tool tool;
        int turns; // presses of Space
        CPointL click;
        int orientation;
        CRectL rect;
    };
    // The direction is back to 0 after each placement, so turns counts from zero in every case.
    // The capacitor cases show that a click on either half of the bar yields the same rect below
    // the bar. The generator case, after three turns, sits on the top edge at -190.
    const Case cases[] = {
        // The first direction (0, along the bar) hangs below it at the click.
        {Tool::Capacitor, 0, {160, -195}, 90, {155, -200, 165, -220}},
        // Hanging down from a click on the top edge: from the bar's bottom edge.
        {Tool::Capacitor, 1, {160, -193}, 90, {155, -200, 165, -220}},
        {Tool::Generator, 3, {170, -195}, 270, {162, -165, 178, -190}},
    };
    for (const Case& c : cases) {
        app.m_tool = c.tool;
        for (int i = 0; i < c.turns; ++i) editor.Character(' ');
        // The ghost is drawn at the click before the button press. The check then requires its
        // single glyph call to carry the placed symbol's orientation and the corner (m_xMin,
        // m_yMax) of the rect that was actually placed.
        editor.MouseMove(c.click, true);
        RecordingSurface ghost;
        editor.DrawGhost(ghost);
        editor.LeftButtonDown(c.click);
        const CElement& placed =
            c.tool == Tool::Capacitor
                ? static_cast<const CElement&>(*doc.GetCapacitance(doc.GetCapacitanceCount() - 1))
                : *doc.GetGenerator(doc.GetGeneratorCount() - 1);
        EXPECT_EQ(placed.GetRect(), c.rect) << c.click.y;
        const std::string glyph = c.tool == Tool::Capacitor ? "capacitor" : "generator";
        EXPECT_EQ(ghost.Calls("glyph"),
                  std::vector<std::string>{"glyph " + glyph + " " + std::to_string(c.orientation) +
                                           " " + std::to_string(c.rect.m_xMin) + "," +
                                           std::to_string(c.rect.m_yMax)})
            << c.click.y;
    }
}

TEST_F(EditorFixture, GhostGlyphCoversTheRectangleTheSymbolWillGet) {
    // For all four directions and both symbol kinds, GhostCorner must equal the corner of
    // SymbolRect. The generator and the capacitor pass different size arguments to SymbolRect.
    for (int direction : {0, 90, 180, 270}) {
        for (bool generator : {false, true}) {
            const CPointL at{400, -300};
            const CPointL corner = CBusAttachedTool::GhostCorner(at, direction, generator);
            const CRectL rect = generator ? CElement::SymbolRect(at.x, at.y, direction, 25, 8)
                                          : CElement::SymbolRect(at.x, at.y, direction, 20, 5);
            EXPECT_EQ(corner, (CPointL{rect.m_xMin, rect.m_yMax})) << direction << generator;
        }
    }
}

// Only a bus with nothing on it follows the mouse after it was picked.
TEST_F(EditorFixture, PickedBusFollowsTheMouseOnlyWhileNothingIsConnected) {
    CBus& bus = AddBus(200, -200);
    Click(Tool::Pointer, 150, -195);
    ASSERT_TRUE(bus.IsSelected());
    // The drag point (303, -298) snaps to (300, -290): 303 rounds to 300 and -298 moves toward
    // zero. The bar's right end and bottom follow that point.
    editor.MouseMove({303, -298}, true);
    EXPECT_EQ(bus.m_xMax, 300);
    EXPECT_EQ(bus.m_yMin, -290);

    // Once a generator is attached the bus stays put. After the generator is removed, the bus
    // still stays put, because the mode is no longer network edit.
    doc.AddGenerator(std::make_unique<CGenerator>(240, -290, 0, bus.m_number));
    editor.MouseMove({500, -500}, true);
    EXPECT_EQ(bus.m_xMax, 300) << "a bus with a generator stays put";

    app.m_mode = Mode::PowerFlow;
    doc.RemoveGenerator(0);
    editor.MouseMove({500, -500}, true);
    EXPECT_EQ(bus.m_xMax, 300) << "buses move only in network edit mode";
}

TEST_F(EditorFixture, CursorHidesWhileAToolIsArmedInsideThePane) {
    app.m_tool = Tool::Generator;
    // The second argument tells whether the pointer is inside the pane. With a tool armed,
    // entering the pane hides and captures the cursor, and leaving the pane gives both back.
    editor.MouseMove({100, -100}, true);
    EXPECT_TRUE(host.cursorHidden);
    EXPECT_TRUE(host.captured);
    editor.MouseMove({100, -100}, false);
    EXPECT_FALSE(host.cursorHidden);
    EXPECT_FALSE(host.captured);
}

// Each meter test gets its own ScopedWorkDir member for the lifetime of the test, next to the
// result files that writeFileText creates.
class MeterPlacementTest : public EditorFixture {
protected:
    ScopedWorkDir dir;
};

// branchotp.dat holds both ends of every branch; a meter on a branch drawn from bus 2 to
// bus 1 must take the 2 -> 1 row, never the 1 -> 2 one.
TEST_F(MeterPlacementTest, FlowMeterTakesTheRowOfItsBranchDirection) {
    AddBus(200, -200);
    AddBus(500, -200);
    AddLine({450, -190}, {150, -190}); // from bus 2 to bus 1
    // The line is drawn from bus 2 to bus 1, so the meter must read the second row. Its P and Q
    // come from -0.490 and -0.120, and the current meter takes 0.505 from the same row.
    writeFileText("branchotp.dat", "1 2 0.500 0.100 0.510 0\n2 1 -0.490 -0.120 0.505 0\n");
    app.m_usePowerFlowResults = true;

    Click(Tool::PowerFlowMeasurement, 300, -190);
    ASSERT_EQ(doc.GetPowerFlowCount(), 1);
    const CPowerFlow& flow = *doc.GetPowerFlow(0);
    EXPECT_EQ(flow.GetBus(1), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(flow.m_p), -0.49f);
    EXPECT_FLOAT_EQ(static_cast<float>(flow.m_q), -0.12f);

    Click(Tool::CurrentMeasurement, 320, -190);
    ASSERT_EQ(doc.GetCurrentCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(doc.GetCurrent(0)->m_value), 0.505f);
    // The "line" entry comes from AddLine opening the line dialog. Each meter placement then opens
    // its own dialog.
    EXPECT_EQ(dialogs.opened,
              (std::vector<std::string>{"line", "power flow meter", "current meter"}));
}

TEST_F(MeterPlacementTest, BusMetersSkipTheStatusAndKeepDefaultsWithoutARow) {
    AddBus(200, -200);
    AddBus(500, -200);
    // The leading "0" line is the status line and is skipped. Bus 2's row gives the voltage 1.020
    // and the injection -0.300 and -0.100 from its last two columns. Bus 1 has no row, so its
    // meter keeps the default 1.0.
    writeFileText("busotp.dat", "0\n2 1.020 -1.5 0.0 0.0 -0.300 -0.100\n");
    app.m_usePowerFlowResults = true;

    Click(Tool::VoltageMeasurement, 450, -195);
    Click(Tool::PowerInjectionMeasurement, 460, -195);
    Click(Tool::VoltageMeasurement, 150, -195); // bus 1 has no row
    ASSERT_EQ(doc.GetVoltageCount(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(doc.GetVoltage(0)->m_value), 1.02f);
    EXPECT_EQ(doc.GetVoltage(1)->m_value, 1.0);
    ASSERT_EQ(doc.GetPowerInjectionCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(doc.GetPowerInjection(0)->m_p), -0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(doc.GetPowerInjection(0)->m_q), -0.1f);
}

TEST_F(MeterPlacementTest, MissingResultFileLeavesTheDefaults) {
    AddBus(200, -200);
    AddBus(500, -200);
    AddLine({150, -190}, {450, -190});
    app.m_usePowerFlowResults = true;
    // With no branch result file present, the flow meter is still placed with P at 0 and no
    // message is shown.
    Click(Tool::PowerFlowMeasurement, 300, -190);
    ASSERT_EQ(doc.GetPowerFlowCount(), 1);
    EXPECT_EQ(doc.GetPowerFlow(0)->m_p, 0.0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EditorFixture, DoubleClickOpensOnlyTheDialogsOfTheMode) {
    AddBus(200, -200);
    AddBus(500, -200);
    AddLine({150, -190}, {450, -190});
    doc.AddBreaker(std::make_unique<CCircuitBreaker>(300, -190, 1, 2));
    doc.AddGenerator(std::make_unique<CGenerator>(130, -195, 0, 1));
    dialogs.opened.clear();

    // A double-click on the breaker toggles it open and opens no dialog. Once the breaker is
    // selected, it also blocks the line dialog on its branch.
    editor.DoubleClick({300, -190}); // the breaker on the branch: only the breaker
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_FALSE(doc.GetBreaker(0)->IsClosed());
    editor.DoubleClick({400, -190}); // the branch beside it
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"line"});

    doc.GetBreaker(0)->SetSelected(1);
    dialogs.opened.clear();
    editor.DoubleClick({400, -190});
    EXPECT_TRUE(dialogs.opened.empty()) << "a selected breaker keeps the line dialog closed";

    editor.DoubleClick({120, -195}); // the generator, hidden in network edit mode
    EXPECT_TRUE(dialogs.opened.empty());
    // The generator cost dialog opens only in optimal power flow mode, where generators are shown.
    app.m_mode = Mode::OptimalPowerFlow;
    editor.DoubleClick({120, -195});
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"generator cost"});

    dialogs.opened.clear();
    editor.DoubleClick({190, -195}); // the bus, and the generator beside it is not hit
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"bus"});
}

// A double-click opens the dialog of the element a click there selects and no other:
// a flow meter drawn on its branch, a bus where a line ends.
TEST_F(EditorFixture, DoubleClickOpensTheDialogOfTheElementAClickSelects) {
    AddBus(200, -200);
    AddBus(500, -200);
    AddLine({150, -190}, {450, -190});
    doc.AddPowerFlow(std::make_unique<CPowerFlow>(300, -190, 1, 2, 0, 0, 0.001));
    app.m_mode = Mode::StateEstimation;
    struct Case {
        CPointL point;
        const char* dialog;
    };
    const Case cases[] = {
        {{300, -190}, "power flow meter"}, {{150, -195}, "bus"}, {{400, -190}, "line"}};
    for (const Case& c : cases) {
        Click(Tool::Pointer, c.point.x, c.point.y);
        const bool flowSelected = doc.GetPowerFlow(0)->IsSelected();
        const bool busSelected = doc.GetBus(0)->IsSelected();
        const bool lineSelected = doc.GetLine(0)->IsSelected();
        // The selected flags are summed so that exactly one of the three elements is selected at
        // each point. The double-click must then open that element's dialog.
        EXPECT_EQ(flowSelected + busSelected + lineSelected, 1) << c.dialog;
        app.m_tool = Tool::Pointer;
        dialogs.opened.clear();
        editor.DoubleClick(c.point);
        EXPECT_EQ(dialogs.opened, std::vector<std::string>{c.dialog});
    }
}

TEST_F(EditorFixture, DeleteTakesTheFirstSelectedKindOnly) {
    CBus& bus = AddBus(200, -200);
    doc.AddCapacitance(std::make_unique<CCapacitance>(150, -195, 90, 1));
    doc.GetCapacitance(0)->SetSelected(1);
    bus.SetSelected(1);
    // Upper-case D does nothing. Each lower-case d deletes only the first selected kind and clears
    // the status text, so the capacitor goes first and the bus goes on the next press.
    editor.Character('D');
    EXPECT_EQ(doc.GetCapacitanceCount(), 1) << "only lower-case d deletes";
    app.m_statusText = "old";
    editor.Character('d');
    EXPECT_EQ(doc.GetCapacitanceCount(), 0);
    EXPECT_EQ(doc.GetBusCount(), 1);
    EXPECT_EQ(app.m_statusText, "");
    editor.Character('d');
    EXPECT_EQ(doc.GetBusCount(), 0);
}

// A second branch drawn over the first: a click selects only the one on top, the one
// drawn last, and "d" deletes exactly that one.
TEST_F(EditorFixture, AClickSelectsOnlyTheTopElementAndDDeletesExactlyIt) {
    AddBus(200, -200);
    AddBus(500, -200);
    CLine& first = AddLine({150, -190}, {450, -190});
    AddLine({160, -190}, {460, -190});
    // The two overlapping lines are told apart by m_x. The click selects the one added last, and d
    // leaves the first one.
    first.m_x = 0.1; // tells the two apart
    Click(Tool::Pointer, 300, -190);
    EXPECT_FALSE(doc.GetLine(0)->IsSelected());
    EXPECT_TRUE(doc.GetLine(1)->IsSelected());
    editor.Character('d');
    ASSERT_EQ(doc.GetLineCount(), 1);
    EXPECT_EQ(doc.GetLine(0)->m_x, 0.1) << "the original stays";

    // A capacitor drawn over a bus is on top of it; the bus is not selected with it.
    doc.AddCapacitance(std::make_unique<CCapacitance>(190, -195, 90, 1));
    Click(Tool::Pointer, 188, -197);
    EXPECT_TRUE(doc.GetCapacitance(0)->IsSelected());
    EXPECT_FALSE(doc.GetBus(0)->IsSelected());
    // Off the capacitor, the bus alone.
    Click(Tool::Pointer, 140, -195);
    EXPECT_FALSE(doc.GetCapacitance(0)->IsSelected());
    EXPECT_TRUE(doc.GetBus(0)->IsSelected());
}

// What a click selected in one mode and another mode hides is neither kept selected by
// the next click nor deleted unseen.
TEST_F(EditorFixture, HiddenElementsAreNeitherSelectedNorDeleted) {
    AddBus(200, -200);
    doc.AddVoltage(std::make_unique<CVoltage>(150, -195, 90, 1, 1.0, 0.001));
    app.m_mode = Mode::StateEstimation;
    Click(Tool::Pointer, 148, -197);
    ASSERT_TRUE(doc.GetVoltage(0)->IsSelected());
    // After the switch to power flow mode the selected voltage meter is hidden. d skips it, and
    // the next click passes through to the bus.
    app.m_mode = Mode::PowerFlow;
    editor.Character('d');
    EXPECT_EQ(doc.GetVoltageCount(), 1) << "the hidden meter is not deleted";
    Click(Tool::Pointer, 148, -197);
    EXPECT_FALSE(doc.GetVoltage(0)->IsSelected());
    EXPECT_TRUE(doc.GetBus(0)->IsSelected()) << "the meter is hidden: the bus is on top";
}

TEST_F(EditorFixture, BusWithOnlyAGeneratorIsDeletedAndTheGeneratorStays) {
    // A generator does not block deleting its bus, and it stays in the document. No message is
    // shown.
    AddBus(200, -200).SetSelected(1);
    doc.AddGenerator(std::make_unique<CGenerator>(130, -195, 0, 1));
    editor.Character('d');
    EXPECT_EQ(doc.GetBusCount(), 0);
    EXPECT_EQ(doc.GetGeneratorCount(), 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EditorFixture, DeletingASlackBusAsksFirst) {
    CBus& bus = AddBus(200, -200);
    bus.m_type = CBus::kSlack;
    bus.SetSelected(1);
    // The answers are consumed in order. The first slack-bus warning is declined, which keeps the
    // bus, and the second is accepted, which deletes it.
    ui.answers = {false, true};
    editor.Character('d');
    EXPECT_EQ(doc.GetBusCount(), 1);
    editor.Character('d');
    EXPECT_EQ(doc.GetBusCount(), 0);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"Warning: Deleting Slack Bus",
                                                      "Warning: Deleting Slack Bus"}));
}

// what names the generated test, attach adds the blocking elements, and title and text are the
// single message expected with an exclamation icon.
struct Refusal {
    const char* what;
    std::function<void(CSkemtorDoc&)> attach;
    const char* title;
    const char* text;
};

class DeleteRefusalTest : public EditorFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DeleteRefusalTest, ConnectedBusOrBranchIsKeptWithItsMessage) {
    AddBus(200, -200);
    AddBus(500, -200);
    const Refusal& refusal = GetParam();
    // Only the branch message text contains "branch." ("branches connected to this bus." does
    // not), so those cases add a line and select it while every other case selects bus 1.
    const bool branch = std::string(refusal.text).find("branch.") != std::string::npos;
    if (branch) AddLine({150, -190}, {450, -190});
    refusal.attach(doc);
    if (branch)
        doc.GetLine(0)->SetSelected(1);
    else
        doc.GetBus(0)->SetSelected(1);
    const int buses = doc.GetBusCount();
    const int lines = doc.GetLineCount();
    app.m_statusText = "kept";

    editor.Character('d');
    // A refused delete leaves the bus and line counts unchanged and keeps the status text as it
    // was.
    EXPECT_EQ(doc.GetBusCount(), buses);
    EXPECT_EQ(doc.GetLineCount(), lines);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, refusal.title);
    EXPECT_EQ(ui.messages[0].text, refusal.text);
    EXPECT_EQ(ui.messages[0].icon, CUserInterface::Icon::Exclamation);
    EXPECT_EQ(app.m_statusText, "kept");
}

const char* const kBusMeters =
    "There are measurements connected to this bus.  This bus cannot be deleted.";
const char* const kBranchMeters =
    "There are measurements connected to this branch.  This branch cannot be deleted.";

INSTANTIATE_TEST_SUITE_P(
    EveryRule, DeleteRefusalTest,
    ::testing::Values(
        Refusal{"capacitance",
                [](CSkemtorDoc& d) {
                    d.AddCapacitance(std::make_unique<CCapacitance>(150, -195, 0, 1));
                    // A short is added as well, but only the capacitance message is expected, so
                    // only the first blocking kind is reported.
                    d.AddShort(std::make_unique<CShort>(150, -195, 0, 1)); // reported second
                },
                "Warning: Connected Capacitance",
                "There is a capacitance connected to this bus.  This bus cannot be deleted."},
        Refusal{"short",
                [](CSkemtorDoc& d) { d.AddShort(std::make_unique<CShort>(150, -195, 0, 1)); },
                "Warning: Connected Short circuit",
                "There is a Short circuit connected to this bus.  This bus cannot be deleted."},
        Refusal{"zground",
                [](CSkemtorDoc& d) { d.AddZground(std::make_unique<CZground>(150, -195, 0, 1)); },
                "Warning: Connected Z ground circuit",
                "There is an Impedance to ground connected to this bus.  This bus cannot be "
                "deleted."},
        Refusal{"injection",
                [](CSkemtorDoc& d) {
                    d.AddPowerInjection(
                        std::make_unique<CPowerInjection>(150, -195, 0, 1, 0, 0, 0.001));
                },
                "Warning: Connected Measurements", kBusMeters},
        Refusal{"voltage",
                [](CSkemtorDoc& d) {
                    d.AddVoltage(std::make_unique<CVoltage>(150, -195, 0, 1, 1.0, 0.001));
                },
                "Warning: Connected Measurements", kBusMeters},
        Refusal{"line end",
                [](CSkemtorDoc& d) {
                    const CPointL points[2] = {{450, -190}, {150, -190}};
                    // A second line, ending on bus 1, blocks deleting that bus even though no line
                    // is selected.
                    d.AddLine(std::make_unique<CLine>(points, 2, 2, 1, 1, 1, CSkemtorApp{}));
                },
                "Warning: Connected Branches",
                "There are branches connected to this bus.  This bus cannot be deleted."},
        Refusal{"flow meter reversed",
                [](CSkemtorDoc& d) {
                    d.AddPowerFlow(std::make_unique<CPowerFlow>(300, -190, 2, 1, 0, 0, 0.001));
                },
                "Warning: Connected Measurements", kBranchMeters},
        Refusal{"current meter",
                [](CSkemtorDoc& d) {
                    d.AddCurrent(std::make_unique<CCurrent>(300, -190, 1, 2, 0, 0.001));
                },
                "Warning: Connected Measurements", kBranchMeters},
        Refusal{"breaker",
                [](CSkemtorDoc& d) {
                    // A breaker on the branch is refused with the same measurements message as the
                    // meters.
                    d.AddBreaker(std::make_unique<CCircuitBreaker>(300, -190, 2, 1));
                },
                "Warning: Connected Measurements", kBranchMeters}),
    [](const ::testing::TestParamInfo<Refusal>& test) {
        // Spaces in what become underscores, because gtest accepts only letters, digits and
        // underscores in parameter names.
        std::string name = test.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

} // namespace
} // namespace tarvex::test

namespace tarvex::test {

// Deleting a bus and placing another fills the gap: two buses with one number would
// make every analysis read one of them as the other.
TEST_F(EditorFixture, ANewBusTakesTheSmallestUnusedNumber) {
    AddBus(200, -200);
    AddBus(400, -200);
    AddBus(600, -200);
    Click(Tool::Pointer, 350, -195); // bus 2
    ASSERT_TRUE(doc.GetBus(1)->IsSelected());
    editor.Character('d');
    ASSERT_EQ(doc.GetBusCount(), 2);
    // After bus 2 is deleted, the next bus takes the free number 2 and the one after takes 4.
    // BusArray shows them appended at the end, so a bus's number does not follow its position.
    EXPECT_EQ(AddBus(200, -400).m_number, 2);
    EXPECT_EQ(AddBus(400, -400).m_number, 4);
    std::vector<int> numbers;
    for (const auto& bus : doc.BusArray()) numbers.push_back(bus->m_number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 2, 4}));
}

} // namespace tarvex::test
