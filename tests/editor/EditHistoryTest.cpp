// Undo and redo of the editor's edits: every edit restores the document byte for byte as
// its file would hold it, and the modified flag follows the content.
#include "exchange/import/CaseImport.h"
#include "model/UndoStack.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/FileText.h"

#include <functional>

using Tool = CSkemtorApp::Tool;
using Mode = CSkemtorApp::Mode;

namespace tarvex::test {
namespace {

class EditHistoryTest : public EditorFixture {
protected:
    void SetUp() override { editor.SetHistory(&history); }

    std::string content() { return CUndoStack::Content(doc, app); }

    // Buses 1 and 2 joined by a line and bus 3 on its own, as drawn with the mouse,
    // taken as the saved document.
    void drawNetwork(const std::function<void(CSkemtorDoc&)>& more = {}) {
        AddBus(200, -200);
        AddBus(500, -200);
        AddLine({150, -190}, {450, -190});
        AddBus(800, -400);
        if (more) more(doc);
        history.Reset();
        dialogs.opened.clear();
    }

    CUndoStack history{doc, app};
};

class EachEditTest;

struct Edit {
    const char* what;
    std::function<void(EachEditTest&)> act;
    std::function<void(CSkemtorDoc&)> more = {}; // added to the saved network

    friend void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.what; }
};

class EachEditTest : public EditHistoryTest, public ::testing::WithParamInterface<Edit> {
public:
    // The fixture's helpers for the table below.
    using EditHistoryTest::AddBus;
    using EditHistoryTest::Click;
    CDiagramEditor& Editor() { return editor; }
    CSkemtorDoc& Doc() { return doc; }
    CSkemtorApp& App() { return app; }
    FakeDialogs& Dialogs() { return dialogs; }
};

TEST_P(EachEditTest, UndoRestoresTheBytesBeforeAndRedoTheBytesAfter) {
    drawNetwork(GetParam().more);
    const std::string before = content();
    ASSERT_FALSE(doc.IsModified());

    GetParam().act(*this);
    const std::string after = content();
    ASSERT_NE(after, before) << "the edit changed nothing";
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(history.CanUndo());

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(content(), before);
    EXPECT_FALSE(doc.IsModified()) << "back to the saved content";
    EXPECT_FALSE(history.CanUndo()) << "the edit was one step";
    ASSERT_TRUE(history.CanRedo());

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(content(), after);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(history.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(
    EveryEdit, EachEditTest,
    ::testing::Values(Edit{"place_bus", [](EachEditTest& f) { f.AddBus(800, -700); }},
                      Edit{"place_line_with_its_dialog",
                           [](EachEditTest& f) {
                               f.Dialogs().lineAnswer = [](CLine& line) { line.m_x = 0.25; };
                               f.Click(Tool::Line, 160, -190);
                               f.Click(Tool::Line, 300, -300); // a corner
                               f.Click(Tool::Line, 460, -190);
                           }},
                      Edit{"place_a_turned_capacitor",
                           [](EachEditTest& f) {
                               f.App().m_tool = Tool::Capacitor;
                               f.Editor().Character(' ');
                               f.Editor().LeftButtonDown({180, -195});
                               ASSERT_EQ(f.Doc().GetCapacitance(0)->m_orientation, 90);
                           }},
                      Edit{"move_a_bus",
                           [](EachEditTest& f) {
                               f.Click(Tool::Pointer, 790, -395); // picks bus 3 up
                               f.Editor().MouseMove({900, -600}, true);
                               f.Editor().MouseMove({1000, -700}, true);
                               f.Click(Tool::Pointer, 3000, -3000); // puts it down
                               ASSERT_EQ(f.Doc().GetBus(2)->m_xMax, 1000);
                           }},
                      Edit{"delete_with_d",
                           [](EachEditTest& f) {
                               f.Click(Tool::Pointer, 300, -190); // the line
                               f.Editor().Character('d');
                               ASSERT_EQ(f.Doc().GetLineCount(), 0);
                           }},
                      Edit{"delete_with_the_delete_key",
                           [](EachEditTest& f) {
                               f.Click(Tool::Pointer, 300, -190);
                               f.Editor().DeleteSelection();
                               ASSERT_EQ(f.Doc().GetLineCount(), 0);
                           }},
                      Edit{"dialog_change",
                           [](EachEditTest& f) {
                               f.Dialogs().busAnswer = [](CBus& bus) { bus.m_name = "NORTH"; };
                               f.Editor().DoubleClick({190, -195});
                           }},
                      Edit{"breaker_toggle",
                           [](EachEditTest& f) {
                               f.Editor().DoubleClick({300, -190});
                           },
                           [](CSkemtorDoc& doc) {
                               doc.AddBreaker(std::make_unique<CCircuitBreaker>(300, -190, 1, 2));
                           }}),
    [](const ::testing::TestParamInfo<Edit>& test) { return std::string(test.param.what); });

TEST_F(EditHistoryTest, AMoveInProgressIsUndoneBeforeTheStepBeforeIt) {
    drawNetwork();
    AddBus(800, -700);
    const std::string placed = content();
    Click(Tool::Pointer, 790, -695);
    editor.MouseMove({1000, -900}, true);
    // Undo while the bus still hangs on the pointer: the move goes first, then the
    // placement.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(content(), placed);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.GetBusCount(), 3);
}

TEST_F(EditHistoryTest, ADialogClosedWithoutChangeIsNoStepAndLeavesTheDocumentUnmodified) {
    drawNetwork();
    editor.DoubleClick({190, -195}); // Cancel
    editor.DoubleClick({300, -190}); // the line's dialog, OK with nothing changed
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"bus", "line"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistoryTest, SelectingIsNoEditAndANewEditDropsTheRedoSteps) {
    drawNetwork();
    Click(Tool::Pointer, 190, -195);
    Click(Tool::Pointer, 300, -190);
    EXPECT_FALSE(history.CanUndo()) << "the selection is not saved";
    AddBus(800, -700);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.CanRedo());
    AddBus(800, -900);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(doc.GetBusCount(), 4);
}

TEST_F(EditHistoryTest, UndoPastTheSaveMarksTheDocumentModifiedAndRedoBackClearsIt) {
    drawNetwork();
    AddBus(800, -700);
    history.MarkSaved();
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(doc.IsModified()) << "the file on disk still has the third bus";
    ASSERT_TRUE(history.Redo());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EditHistoryTest, UndoDropsTheBranchInProgressAndTheResults) {
    drawNetwork();
    AddBus(800, -700);
    Click(Tool::Line, 160, -190);
    ASSERT_EQ(doc.m_newLinePointCount, 1);
    app.m_resultState = CSkemtorApp::kPowerFlowResults;
    app.m_statusText = "B1: PFlow";
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.m_newLinePointCount, 0);
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults)
        << "results of another network are not shown on this one";
    EXPECT_EQ(app.m_statusText, "");
}

TEST_F(EditHistoryTest, AnAnalysisWritingItsSolutionIsNoStepAndNoModification) {
    drawNetwork();
    doc.GetBus(1)->m_voltage = 0.98; // as a run writes the solved voltage back
    history.Absorb();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(history.CanUndo());

    AddBus(800, -700);
    doc.GetBus(1)->m_voltage = 0.97;
    history.Absorb();
    EXPECT_TRUE(doc.IsModified()) << "the new bus is still unsaved";
    EXPECT_TRUE(history.CanUndo());
}

// An imported case replaces the whole network. The importer leaves the modified flag
// alone: the checkpoint the program takes after every command finds the new network, so
// it asks to be saved, and undo gives back the drawn one.
TEST_F(EditHistoryTest, AnImportedCaseIsUnsavedAndUndoesAsOneStep) {
    drawNetwork();
    const std::string before = content();
    const auto imported = CCaseImport::ImportFile(casePath("ieee14cdf.txt"), doc, app);
    ASSERT_TRUE(imported.ok) << imported.message;
    ASSERT_EQ(doc.GetBusCount(), 14);
    ASSERT_TRUE(history.Checkpoint());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(content(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EditHistoryTest, OnlyTheNewestStepsAreKept) {
    for (std::size_t i = 0; i < CUndoStack::kMaxSteps + 5; ++i) {
        doc.AddBus(std::make_unique<CBus>(100, -100, 1, doc.NextBusNumber()));
        history.Checkpoint();
    }
    int undone = 0;
    while (history.Undo()) ++undone;
    EXPECT_EQ(undone, static_cast<int>(CUndoStack::kMaxSteps));
    EXPECT_EQ(doc.GetBusCount(), 5);
}

// The Escape key: a branch in progress is dropped and the tool disarmed.
TEST_F(EditorFixture, EscapeDropsTheBranchInProgressAndDisarmsTheTool) {
    AddBus(200, -200);
    CBus& second = AddBus(500, -200);
    Click(Tool::Line, 150, -190);
    Click(Tool::Line, 300, -300);
    ASSERT_EQ(doc.m_newLinePointCount, 2);
    host.cursorHidden = true;
    host.captured = true;
    app.m_cursorCaptured = true;

    editor.Cancel();
    EXPECT_EQ(doc.m_newLinePointCount, 0);
    EXPECT_EQ(app.m_tool, Tool::Pointer);
    EXPECT_FALSE(host.cursorHidden);
    EXPECT_FALSE(host.captured);
    EXPECT_FALSE(app.m_cursorCaptured);
    // The next line starts afresh.
    Click(Tool::Line, 460, -190);
    EXPECT_EQ(doc.m_newLinePointCount, 1);
    EXPECT_EQ(doc.GetLineCount(), 0);

    // A picked-up bus is put down where it is.
    editor.Cancel();
    Click(Tool::Pointer, 490, -195);
    ASSERT_TRUE(second.IsSelected());
    editor.Cancel();
    EXPECT_FALSE(second.IsSelected());
    editor.MouseMove({900, -900}, true);
    EXPECT_EQ(second.m_xMax, 500);

    // With a placement tool armed, Escape places nothing and turns the symbol back.
    app.m_tool = Tool::Capacitor;
    editor.Character(' ');
    editor.Cancel();
    EXPECT_EQ(editor.m_direction, 0);
    EXPECT_EQ(app.m_tool, Tool::Pointer);
    EXPECT_EQ(doc.GetCapacitanceCount(), 0);
}

// Cancel on the dialog that placing opens takes the new element away: the document,
// its modified flag and the history are as they were before the click.
TEST_F(EditHistoryTest, CancelOnANewElementsDialogPlacesNothing) {
    drawNetwork();
    const std::string before = content();
    dialogs.confirm = false;
    struct Case {
        const char* what;
        Mode mode;
        std::function<void()> place;
    };
    const Case cases[] = {
        {"line", Mode::NetworkEdit,
         [&] {
             Click(Tool::Line, 460, -195);
             Click(Tool::Line, 760, -395);
         }},
        {"capacitor", Mode::NetworkEdit, [&] { Click(Tool::Capacitor, 190, -195); }},
        {"flow meter", Mode::StateEstimation,
         [&] { Click(Tool::PowerFlowMeasurement, 300, -190); }},
        {"voltage meter", Mode::StateEstimation,
         [&] { Click(Tool::VoltageMeasurement, 190, -195); }},
        {"fault", Mode::ShortCircuit, [&] { Click(Tool::ShortCircuit, 490, -195); }},
    };
    for (const Case& c : cases) {
        app.m_mode = c.mode;
        dialogs.opened.clear();
        c.place();
        EXPECT_EQ(dialogs.opened.size(), 1u) << c.what;
        EXPECT_EQ(content(), before) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
        EXPECT_FALSE(history.CanUndo()) << c.what;
    }
    // Confirmed, the element stays.
    dialogs.confirm = true;
    app.m_mode = Mode::NetworkEdit;
    Click(Tool::Capacitor, 190, -195);
    EXPECT_EQ(doc.GetCapacitanceCount(), 1);
    EXPECT_TRUE(history.CanUndo());
}

} // namespace
} // namespace tarvex::test
