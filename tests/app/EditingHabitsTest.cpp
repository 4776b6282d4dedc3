// The editing habits a student brings from other programs, in the whole program: undo
// and redo from the Edit menu and their keys, Escape and Delete on the canvas, zoom and
// fit from the View menu, the window's place remembered, and dialogs that change nothing
// leaving the document unmodified.
#include "tests/app/ProgramFixture.h"

#include "dialogs/DialogBusEdit.h"
#include "dialogs/DialogLineData.h"
#include "exchange/ErrorReporter.h"
#include "model/DocumentFile.h"
#include "tests/dialogs/ScriptedDialogs.h"
#include "tests/support/FileText.h"
#include "view/CDiagramCanvas.h"
#include "view/CDiagramExporter.h"
#include "view/CSkemtorView.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <deque>
#include <filesystem>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::ScriptedDialogs;
using Id = CommandId;
using Tool = CSkemtorApp::Tool;
using Mode = CSkemtorApp::Mode;

// Each test starts from an empty document named HABITS in a shown 1000 by 760 frame. Dialogs are
// answered from the answers deque in queue order, so a test queues one answer for each dialog it
// expects before the action that opens it.
class EditingHabitsTest : public ProgramFixture {
protected:
    void SetUp() override {
        // The case name is queued before Start, so the case-name question that Start may ask is
        // answered from the script rather than with the fake's default of no answer.
        ui.caseNames.push_back("HABITS");
        ASSERT_TRUE(program->Start({}));
        // Anything Start reported is dropped, so later checks on ui.messages see only what the
        // test itself caused.
        ui.messages.clear();
        frame().resize(1000, 760);
        // Mouse and key events below go to canvas pixels that ToPixel computes, so the window must
        // be on screen and laid out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
        // Unscripted dialogs are closed with Cancel.
        dialogs.script = [this](QDialog& dialog) {
            // With nothing queued the dialog is rejected, which is the same as Cancel, so an
            // unexpected dialog changes nothing.
            if (answers.empty()) {
                dialog.reject();
                return;
            }
            // The answer is taken off the queue before it runs, so a dialog opened from inside
            // that answer finds the next answer at the front.
            auto answer = std::move(answers.front());
            answers.pop_front();
            answer(dialog);
        };
    }

    CSkemtorView& view() { return *frame().DiagramPane().view; }
    CDiagramCanvas& canvas() { return view().Canvas(); }

    // The pointer is moved to the point before the click, as a real mouse would be; a bus picked
    // up by a click follows later mouse moves from there.
    void clickAt(CPointL point) {
        const QPoint pixel = view().ToPixel(point);
        QTest::mouseMove(&canvas(), pixel);
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, pixel);
    }
    // The double click is sent after a plain click at the same pixel.
    void doubleClickAt(CPointL point) {
        const QPoint pixel = view().ToPixel(point);
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, pixel);
        QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, pixel);
    }
    // A tool command followed by one click; for a bus tool the click places the bus.
    void place(Id tool, CPointL point) {
        trigger(tool);
        clickAt(point);
    }

    // The document as File Save would write it, leaving its modified flag alone.
    std::string savedBytes() {
        // Every call overwrites snapshot.tvx in the working directory. EXPECT rather than ASSERT
        // lets the caller still compare whatever text was read.
        EXPECT_TRUE(CDocumentFile::Save("snapshot.tvx", doc(), state()).ok);
        return tarvex::test::readFileText("snapshot.tvx");
    }

    // Copies a bundled example into the working directory and opens it with File Open.
    void openExample(const char* name) {
        const std::filesystem::path source =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / name;
        // copy_file with default options throws if the name already exists in the working
        // directory, so a test can copy a given example this way only once.
        std::filesystem::copy_file(source, name);
        // The fake interface pops openNames when File Open asks for a document name.
        ui.openNames.push_back(std::string(name));
        trigger(Id::FileOpen);
        // A non-empty bus list is the sign the open worked; otherwise the first message the
        // program showed is printed.
        ASSERT_GT(doc().GetBusCount(), 0) << (ui.messages.empty() ? "" : ui.messages[0].text);
    }

    // Counts dialog runs and records messages; its script is set in SetUp.
    ScriptedDialogs dialogs;
    // One entry per expected dialog, consumed front first by the script.
    std::deque<std::function<void(QDialog&)>> answers;
};

// states[k] is the file text after edits[k]; index 0 is the new document.
TEST_F(EditingHabitsTest, UndoAndRedoOfEveryEditGiveBackTheSavedFileByteForByte) {
    std::vector<std::string> states{savedBytes()};
    std::vector<std::string> edits{"start"};
    auto done = [&](const char* edit) {
        states.push_back(savedBytes());
        edits.push_back(edit);
        // Each recorded step must change the saved bytes, so the undo loop below undoes exactly
        // one recorded edit per step.
        ASSERT_NE(states.back(), states[states.size() - 2]) << edit << " changed nothing";
    };

    place(Id::ToolHorizontalBus, {200, -200});
    done("place bus 1");
    place(Id::ToolHorizontalBus, {500, -200});
    done("place bus 2");
    // The line dialog opens when the line is finished, so its answer is queued before the tool is
    // chosen; it sets kX to 0.1 and accepts.
    answers.push_back([](QDialog& dialog) {
        auto* data = dynamic_cast<CDialogLineData*>(&dialog);
        ASSERT_NE(data, nullptr);
        data->Fields().Edit(CDialogLineData::kX)->setText(QStringLiteral("0.1"));
        data->accept();
    });
    trigger(Id::ToolLine);
    // Three clicks give a line with a bend; its first segment runs from (170, -190) to (300,
    // -300).
    clickAt({170, -190});
    clickAt({300, -300});
    clickAt({470, -190});
    done("place a line and fill its dialog");
    place(Id::ToolHorizontalBus, {800, -400});
    done("place bus 3");

    // A click on bus 3 picks it up; the mouse move drags it until Escape puts it down. The check
    // that m_xMax is 1000 shows its right end followed the pointer to x = 1000.
    clickAt({790, -395}); // picks bus 3 up
    QTest::mouseMove(&canvas(), view().ToPixel({1000, -600}));
    QTest::keyClick(&canvas(), Qt::Key_Escape); // puts it down
    ASSERT_EQ(doc().GetBus(2)->m_xMax, 1000);
    done("move bus 3");

    answers.push_back([](QDialog& dialog) {
        auto* data = dynamic_cast<CDialogBusEdit*>(&dialog);
        ASSERT_NE(data, nullptr);
        data->Fields().Edit(CDialogBusEdit::kName)->setText(QStringLiteral("NORTH"));
        data->accept();
    });
    // (150, -195) lies on bus 1, placed at (200, -200), so the double click opens its edit dialog.
    doubleClickAt({150, -195});
    done("rename bus 1 in its dialog");

    trigger(Id::ModeStateEstimation);
    // Placing a voltage meter opens a dialog; this answer accepts it unchanged.
    answers.push_back([](QDialog& dialog) { dialog.accept(); });
    trigger(Id::ToolVoltageMeasurement);
    clickAt({480, -195});
    done("place a voltage meter");
    // The yes/no confirmation asked by Delete All Measurements is answered Yes.
    ui.answers.push_back(true);
    trigger(Id::DeleteAllMeasurements);
    done("delete all measurements");

    trigger(Id::ModeNetworkEdit);
    // The midpoint of the first segment: ((170 + 300) / 2, (-190 - 300) / 2) = (235, -245).
    clickAt({235, -245}); // on the line's first segment
    ASSERT_TRUE(doc().GetLine(0)->IsSelected());
    QTest::keyClick(&canvas(), Qt::Key_Delete);
    done("delete the line");
    EXPECT_TRUE(doc().IsModified());

    // With nine edits there are ten states, so k runs from 9 down to 1 and each undo must restore
    // states[k - 1]. For example, the first undo takes the line deletion back to states[8].
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        trigger(Id::EditUndo);
        EXPECT_EQ(savedBytes(), states[k - 1]) << "undo of " << edits[k];
    }
    // Update recomputes the enabled state of the actions before it is read.
    program->Commands().Update();
    EXPECT_FALSE(action(Id::EditUndo)->isEnabled());
    // Undoing every step returns to the first state, so the modified flag clears as well.
    EXPECT_FALSE(doc().IsModified()) << "back to the new document";
    // Redo replays the same steps forward; each must reproduce the bytes recorded after that edit.
    for (std::size_t k = 1; k < states.size(); ++k) {
        trigger(Id::EditRedo);
        EXPECT_EQ(savedBytes(), states[k]) << "redo of " << edits[k];
    }
    program->Commands().Update();
    EXPECT_FALSE(action(Id::EditRedo)->isEnabled());
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EditingHabitsTest, TheKeysOfUndoAndRedoAndANewDocumentForgetsTheHistory) {
    EXPECT_EQ(action(Id::EditUndo)->shortcuts().value(0), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(action(Id::EditRedo)->shortcuts().value(0),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    place(Id::ToolHorizontalBus, {200, -200});
    ASSERT_EQ(doc().GetBusCount(), 1);

    // Shortcuts reach the canvas only while its window is active, so the frame is activated and
    // the canvas focused before the key clicks.
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    canvas().setFocus();
    QTest::keyClick(&canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().GetBusCount(), 0);
    QTest::keyClick(&canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc().GetBusCount(), 1);

    // The redone bus leaves the document modified, so File New asks to save; Discard answers that
    // question and NEXT answers the new case name.
    ui.saveChoices.push_back(tarvex::test::FakeDesktopUserInterface::SaveChoice::Discard);
    ui.caseNames.push_back("NEXT");
    trigger(Id::FileNew);
    program->Commands().Update();
    EXPECT_FALSE(action(Id::EditUndo)->isEnabled());
    EXPECT_FALSE(action(Id::EditRedo)->isEnabled());
}

TEST_F(EditingHabitsTest, AnOpenedDocumentStartsAFreshHistoryAndRunningIsNoEdit) {
    place(Id::ToolHorizontalBus, {200, -200});
    // The placed bus makes the first document modified, so the open asks to save once; Discard is
    // queued for it.
    ui.saveChoices.push_back(tarvex::test::FakeDesktopUserInterface::SaveChoice::Discard);
    openExample("five-bus.tvx");
    program->Commands().Update();
    EXPECT_FALSE(action(Id::EditUndo)->isEnabled());

    // A power flow writes its solution into the bus data: no step, nothing to save.
    trigger(Id::ModePowerFlow);
    // On failure, the first message shown explains why no results were produced.
    trigger(Id::RunPowerFlow);
    ASSERT_EQ(state().m_resultState, CSkemtorApp::kPowerFlowResults)
        << (ui.messages.empty() ? "" : ui.messages[0].text);
    program->Commands().Update();
    EXPECT_FALSE(action(Id::EditUndo)->isEnabled());
    EXPECT_FALSE(doc().IsModified());
    trigger(Id::FileNew);
    // The single question is the one from the open. File New after the run asks nothing, because
    // running changed no saved data.
    EXPECT_TRUE(ui.saveChangesTitles.size() == 1u) << "only the first document asked";
}

// The modified flag along every path that changes the document, in the order a student
// works: after each step the flag, the title bar's marker and the question on closing
// agree on whether the document differs from its file. The question comes first, as on
// closing the window, so a bus still hanging on the pointer counts too.
TEST_F(EditingHabitsTest, TheModifiedMarkerFollowsEveryPathThatChangesTheDocument) {
    using SaveChoice = tarvex::test::FakeDesktopUserInterface::SaveChoice;
    // dir is the fixture's folder; the file is written there by the first save.
    const std::string file = (dir.path() / "lab.tvx").string();
    // Queues an answer that sets the name when one is given, or accepts unchanged when it is null,
    // then double-clicks bus 1 to open its dialog.
    const auto busDialog = [this](const char* name) {
        answers.push_back([name](QDialog& dialog) {
            auto* data = dynamic_cast<CDialogBusEdit*>(&dialog);
            ASSERT_NE(data, nullptr);
            if (name) data->Fields().Edit(CDialogBusEdit::kName)->setText(name);
            data->accept();
        });
        doubleClickAt({150, -195}); // bus 1
    };
    // Queues Discard for the save question the command will ask, then runs it.
    const auto discardAnd = [this](Id command) {
        ui.saveChoices.push_back(SaveChoice::Discard);
        trigger(command);
    };
    // One student action and whether the document must count as modified right after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool modified;
    };
    const Step steps[] = {
        {"a new document", [] {}, false},
        {"place a bus",
         [&] {
             place(Id::ToolHorizontalBus, {200, -200});
         },
         true},
        {"save under a name",
         [&] {
             ui.documentNames.push_back(file);
             trigger(Id::FileSave);
         },
         false},
        {"place a second bus",
         [&] {
             place(Id::ToolHorizontalBus, {500, -200});
         },
         true},
        {"undo back to the saved state", [&] { trigger(Id::EditUndo); }, false},
        {"redo", [&] { trigger(Id::EditRedo); }, true},
        {"save again", [&] { trigger(Id::FileSave); }, false},
        {"pick bus 2 up and move it",
         [&] {
             // Bus 2 was placed at (500, -200), so (490, -195) picks it up. The move alone already
             // counts as a change, before Escape puts it down.
             clickAt({490, -195});
             QTest::mouseMove(&canvas(), view().ToPixel({700, -500}));
             ASSERT_EQ(doc().GetBus(1)->m_xMax, 700);
         },
         true},
        {"put it down", [&] { QTest::keyClick(&canvas(), Qt::Key_Escape); }, true},
        {"save the move", [&] { trigger(Id::FileSave); }, false},
        {"OK on a dialog with nothing changed", [&] { busDialog(nullptr); }, false},
        {"OK on a dialog with a new name", [&] { busDialog("NORTH"); }, true},
        {"undo the new name", [&] { trigger(Id::EditUndo); }, false},
        {"delete bus 2",
         [&] {
             // After the move bus 2 sits at (700, -500), so (690, -495) selects it for Delete.
             clickAt({690, -495});
             QTest::keyClick(&canvas(), Qt::Key_Delete);
             ASSERT_EQ(doc().GetBusCount(), 1);
         },
         true},
        {"open the saved file, the deletion discarded",
         [&] {
             ui.openNames.push_back(file);
             discardAnd(Id::FileOpen);
             ASSERT_EQ(doc().GetBusCount(), 2);
         },
         false},
        {"place a bus in it",
         [&] {
             place(Id::ToolHorizontalBus, {800, -400});
         },
         true},
        {"open a bundled example, the bus discarded",
         [&] {
             // The bus just placed makes the document modified, so the open asks to save and
             // Discard answers it.
             ui.saveChoices.push_back(SaveChoice::Discard);
             openExample("five-bus.tvx");
         },
         false},
        {"run a power flow on it",
         [&] {
             trigger(Id::ModePowerFlow);
             trigger(Id::RunPowerFlow);
             ASSERT_EQ(state().m_resultState, CSkemtorApp::kPowerFlowResults);
         },
         false},
        {"File New",
         [&] {
             ui.caseNames.push_back("NEXT");
             trigger(Id::FileNew);
         },
         false},
    };
    // Every step is followed by the same closing check.
    for (const Step& step : steps) {
        step.act();
        const std::size_t asked = ui.saveChangesTitles.size();
        // Cancel when asked: the document stays as it is.
        EXPECT_EQ(program->SaveModified(), !step.modified) << step.what;
        // A modified document gets exactly one question; an unmodified one gets none.
        EXPECT_EQ(ui.saveChangesTitles.size() - asked, step.modified ? 1u : 0u) << step.what;
        EXPECT_EQ(doc().IsModified(), step.modified) << step.what;
        // IdleUpdate refreshes the window's modified marker, which is checked next.
        frame().IdleUpdate();
        EXPECT_EQ(frame().isWindowModified(), step.modified) << step.what;
        // Any Discard left over means the step asked fewer save questions than it was scripted
        // for.
        ASSERT_TRUE(ui.saveChoices.empty()) << step.what << ": asked less often than expected";
    }
}

// Looking at every dialog of a bundled example, with Cancel and with OK and nothing
// changed, leaves it unmodified: closing asks nothing.
TEST_F(EditingHabitsTest, DialogsClosedWithoutAChangeLeaveTheDocumentUnmodified) {
    openExample("five-bus.tvx");
    // Both modes are tried, each first with Cancel and then with OK on every dialog.
    for (Id mode : {Id::ModeNetworkEdit, Id::ModePowerFlow}) {
        trigger(mode);
        for (bool ok : {false, true}) {
            const auto close = [ok](QDialog& dialog) {
                if (ok)
                    dialog.accept();
                else
                    dialog.reject();
            };
            // One point per bus at the centre of its rectangle, and one per line at the midpoint
            // of its first two points.
            std::vector<CPointL> points;
            for (int i = 0; i < doc().GetBusCount(); ++i) {
                const CRectL bar = doc().GetBus(i)->GetRect();
                points.push_back({(bar.m_xMin + bar.m_xMax) / 2, (bar.m_yMin + bar.m_yMax) / 2});
            }
            for (int i = 0; i < doc().GetLineCount(); ++i) {
                const CLine& line = *doc().GetLine(i);
                const CPointL a = line.GetPoint(0), b = line.GetPoint(1);
                points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
            }
            const int before = dialogs.runs;
            for (CPointL point : points) {
                // Up to four dialogs may open from one double-click, and each gets the same close.
                // The queue is cleared afterwards so leftovers cannot answer the next point's
                // dialogs.
                for (int k = 0; k < 4; ++k) answers.push_back(close);
                doubleClickAt(point);
                answers.clear();
            }
            // At least one dialog ran for each bus; lines may or may not add more.
            EXPECT_GE(dialogs.runs - before, doc().GetBusCount()) << "every bus dialog opened";
            EXPECT_FALSE(doc().IsModified())
                << (ok ? "OK" : "Cancel") << " in mode " << static_cast<int>(mode);
        }
    }
    // True with an empty question list shows closing would go ahead without asking.
    EXPECT_TRUE(program->SaveModified());
    EXPECT_TRUE(ui.saveChangesTitles.empty()) << "closing asks nothing";

    // A real change still counts.
    trigger(Id::ModeNetworkEdit);
    const CRectL bar = doc().GetBus(0)->GetRect();
    answers.push_back([](QDialog& dialog) {
        auto* data = dynamic_cast<CDialogBusEdit*>(&dialog);
        ASSERT_NE(data, nullptr);
        data->Fields().Edit(CDialogBusEdit::kName)->setText(QStringLiteral("CHANGED"));
        data->accept();
    });
    // A rename through the same dialog must mark the document modified, so the checks above are
    // not passing only because dialogs never set the flag.
    doubleClickAt({(bar.m_xMin + bar.m_xMax) / 2, (bar.m_yMin + bar.m_yMax) / 2});
    EXPECT_TRUE(doc().IsModified());
}

TEST_F(EditingHabitsTest, TheViewMenuZoomsAndABundledExampleOpensWhole) {
    // The first seven entries of the View menu, with separators written as "---" and shortcuts
    // after a tab.
    QStringList view = menuTexts(CMenuLayout::kView);
    // The zoom commands, then the pictures of a solved power flow.
    EXPECT_EQ(view.mid(0, 7),
              QStringList({"&Toolbar", "&Status Bar", "Results Ta&ble", "---", "Zoom &In\tCtrl++",
                           "Zoom &Out\tCtrl+-", "&Fit to Window\tCtrl+0"}));
    trigger(Id::ViewZoomIn);
    // Starting at 1.0, one Zoom In gives exactly kZoomStep and one Zoom Out returns to exactly
    // 1.0.
    EXPECT_DOUBLE_EQ(this->view().Zoom(), CSkemtorView::kZoomStep);
    trigger(Id::ViewZoomOut);
    EXPECT_DOUBLE_EQ(this->view().Zoom(), 1.0);

    openExample("ieee14.tvx");
    EXPECT_LE(this->view().Zoom(), 1.0) << "an example is never shown larger than life";
    // Maps two opposite corners of the picture bounds from document coordinates to viewport pixels
    // and requires both inside the viewport, with two pixels of slack for rounding.
    auto wholeInView = [this] {
        const CRectL bounds = CDiagramExporter::PictureBounds(this->view());
        const QRect visible = this->view().viewport()->rect();
        for (CPointL corner :
             {CPointL{bounds.m_xMin, bounds.m_yMax}, CPointL{bounds.m_xMax, bounds.m_yMin}}) {
            const QPoint at = canvas().mapTo(this->view().viewport(), this->view().ToPixel(corner));
            EXPECT_TRUE(visible.adjusted(-2, -2, 2, 2).contains(at))
                << corner.x << "," << corner.y << " at " << at.x() << "," << at.y();
        }
    };
    wholeInView();

    trigger(Id::ViewZoomIn);
    trigger(Id::ViewZoomIn);
    // After two zoom steps in, Fit to Window must bring the whole picture back into view.
    trigger(Id::ViewFitToWindow);
    wholeInView();
    EXPECT_EQ(action(Id::ViewFitToWindow)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

// A document named on the command line is opened before the window shows; it is fitted
// once the pane has its size.
class StartWithDocumentTest : public ProgramFixture {};

TEST_F(StartWithDocumentTest, AnExampleNamedOnTheCommandLineOpensWhole) {
    std::filesystem::copy_file(std::filesystem::path(TARVEX_SOURCE_DIR) / "examples/ieee14.tvx",
                               "ieee14.tvx");
    ASSERT_TRUE(program->Start({QStringLiteral("ieee14.tvx")}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    // Lets pending events run, since the fit happens only once the pane has its size.
    QTest::qWait(20);
    CSkemtorView& view = *frame().DiagramPane().view;
    ASSERT_GT(doc().GetBusCount(), 0);
    EXPECT_LE(view.Zoom(), 1.0);
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    const QRect visible = view.viewport()->rect().adjusted(-2, -2, 2, 2);
    for (CPointL corner :
         {CPointL{bounds.m_xMin, bounds.m_yMax}, CPointL{bounds.m_xMax, bounds.m_yMin}}) {
        const QPoint at = view.Canvas().mapTo(view.viewport(), view.ToPixel(corner));
        EXPECT_TRUE(visible.contains(at)) << corner.x << "," << corner.y;
    }
}

TEST_F(EditingHabitsTest, TheWindowComesBackWithItsSizeAndPlace) {
    const QRect placed(60, 40, 820, 610);
    frame().setGeometry(placed);
    // Processing events applies the geometry. The place reported back may differ from the one
    // asked for, so only the size is asserted and before is kept as the reference.
    QTest::qWait(0);
    const QRect before = frame().geometry();
    ASSERT_EQ(before.size(), placed.size());
    // The first program's window closes before a second program is built on the same ui and
    // profile.
    ASSERT_TRUE(frame().close());

    // The new program shares the profile with the first, which is where a remembered window place
    // can be found. The error reporter gets an empty list of paths.
    program = std::make_unique<CDesktopApp>(
        ui, *profile, CErrorReporter(std::vector<std::filesystem::path>{}), [] {});
    ui.caseNames.push_back("AGAIN");
    ASSERT_TRUE(program->Start({}));
    // The whole rectangle must match, both size and position.
    EXPECT_EQ(frame().geometry(), before);
}

} // namespace
