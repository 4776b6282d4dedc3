/*
 * Drives the bus dialogs through EditBus and checks what reaches the bus, the document and its
 * undo history. Each fixture test sets ui.script, which receives the dialog EditBus opens and
 * types, clicks, accepts or rejects on it. Afterwards ui.messages holds the message boxes shown
 * and ui.runs counts the dialogs opened. The app's mode decides which dialog opens: CDialogBusEdit
 * in network editing, and CDialogBusPowerFlow in power flow and optimal power flow. A CUndoStack
 * built after the buses are added takes that document as its baseline, so HasUnsavedChanges and
 * Checkpoint tell whether a dialog changed anything.
 */
#include "dialogs/DialogBusEdit.h"
#include "dialogs/DialogBusPowerFlow.h"
#include "dialogs/ElementDialogRunners.h"
#include "dialogs/SpinButtons.h"

#include "ScriptedDialogs.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/UndoStack.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tarvex::test::ScriptedDialogs;

// Reads the line edit registered under the id in the dialog's field set, as currently shown,
// whether typed or formatted by the dialog.
QString TextOf(const CElementDialog& dialog, int id) {
    return dialog.Fields().Edit(id)->text();
}

// Sets the field text directly, as typing would, so a later spinner step or OK reads it.
void Type(CElementDialog& dialog, int id, const char* text) {
    dialog.Fields().Edit(id)->setText(QString::fromLatin1(text));
}

// Drawing dialog: the spinners step by 20 within the range of the orientation.
struct SpinCase {
    // 1 for a horizontal bus, 0 for vertical; passed to the bus constructor as its orientation.
    int horizontal;
    // Id of the spinner control stepped, kWidthSpin or kHeightSpin.
    int spin;
    // +1 steps up by 20, -1 steps down by 20.
    int direction;
    // Size given to Resize before the dialog opens, height first.
    int startHeight, startWidth;
    // Texts the height and width fields must show after the one step.
    int expectedHeight, expectedWidth;
};

// Each case builds a fresh bus and dialog, so no step carries over. A step stops at the range
// instead of passing it: width 210 with +1 stays 210, and height 10 with +1 gives 30 but with -1
// stays 10. The long side of either orientation runs 30..210 and the short side 10..50.
TEST(DialogBusEdit, SpinnersStepByTwentyWithinTheOrientationRange) {
    using D = CDialogBusEdit;
    const SpinCase cases[] = {
        {1, D::kWidthSpin, +1, 10, 70, 10, 90},   // a standard horizontal bar widens
        {1, D::kWidthSpin, +1, 10, 210, 10, 210}, // at the top of 30..210
        {1, D::kWidthSpin, -1, 10, 30, 10, 30},   // at the bottom
        {1, D::kHeightSpin, +1, 50, 70, 50, 70},  // height of a horizontal bar: 10..50
        {1, D::kHeightSpin, +1, 10, 70, 30, 70},
        {1, D::kHeightSpin, -1, 10, 70, 10, 70},
        {0, D::kHeightSpin, +1, 70, 10, 90, 10}, // vertical: height 30..210
        {0, D::kHeightSpin, +1, 210, 10, 210, 10},
        {0, D::kWidthSpin, +1, 70, 50, 70, 50}, // vertical: width 10..50
        {0, D::kWidthSpin, +1, 70, 10, 70, 30},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "horizontal " << c.horizontal << " spin " << c.spin
                                        << " from " << c.startHeight << "x" << c.startWidth);
        // Bus at 200,100 with number 1; the third argument sets the orientation under test.
        CBus bus(200, 100, c.horizontal, 1);
        bus.Resize(c.startHeight, c.startWidth);
        D dialog(bus);
        // Steps once through the dialog itself without clicking; the other field must stay as it
        // opened.
        dialog.Step(c.spin, c.direction);
        EXPECT_EQ(TextOf(dialog, D::kHeight), QString::number(c.expectedHeight));
        EXPECT_EQ(TextOf(dialog, D::kWidth), QString::number(c.expectedWidth));
    }
}

// The spinner steps from the text in the field, not from the bus: with 110 typed over the bus's
// width of 70, Down gives 90 and two Ups give 130, while the height field keeps the bus's 10.
TEST(DialogBusEdit, SpinnerButtonsStepTheTypedValue) {
    CBus bus(200, 100, 1, 1);
    CDialogBusEdit dialog(bus);
    Type(dialog, CDialogBusEdit::kWidth, "110");
    auto* spin = dialog.Control<CSpinButtons>(CDialogBusEdit::kWidthSpin);
    ASSERT_NE(spin, nullptr);
    spin->Down()->click();
    EXPECT_EQ(TextOf(dialog, CDialogBusEdit::kWidth), "90");
    spin->Up()->click();
    spin->Up()->click();
    EXPECT_EQ(TextOf(dialog, CDialogBusEdit::kWidth), "130");
    EXPECT_EQ(TextOf(dialog, CDialogBusEdit::kHeight), "10");
}

class EditBusTest : public ::testing::Test {
protected:
    // Adds a horizontal bus to the document, which takes ownership; the returned reference stays
    // usable for as long as the document keeps the bus. The type defaults to a load bus.
    CBus& AddBus(int x, int y, int number, int type = CBus::kLoad) {
        auto bus = std::make_unique<CBus>(x, y, 1, number);
        bus->m_type = type;
        CBus& ref = *bus;
        doc.AddBus(std::move(bus));
        return ref;
    }

    // Its script runs on each dialog EditBus opens; messages and runs record what was shown.
    ScriptedDialogs ui;
    CSkemtorApp app;
    CSkemtorDoc doc;
};

// The bus opens 70 by 10 at 130..200 and 100..110. Halving the width change in integers loses the
// odd pixel, so the new width is 202 - 128 = 74, while height 30 about the centre 105 gives
// 90..120. Name, number and area are stored as typed and the orientation stays horizontal.
TEST_F(EditBusTest, OkResizesAboutTheCentreAndTakesNameNumberArea) {
    CBus& bus = AddBus(200, 100, 1);
    CUndoStack history(doc, app); // the network as opened
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusEdit&>(d);
        Type(dialog, CDialogBusEdit::kWidth, "75"); // typed sizes are not range-checked
        Type(dialog, CDialogBusEdit::kHeight, "30");
        Type(dialog, CDialogBusEdit::kName, "North");
        Type(dialog, CDialogBusEdit::kNumber, "7");
        Type(dialog, CDialogBusEdit::kArea, "2");
        dialog.accept();
    };
    // No parent widget; true means the dialog was accepted.
    EXPECT_TRUE(EditBus(nullptr, bus, app, doc));
    // 70 -> 75 moves each side by (75 - 70) / 2 = 2; 10 -> 30 moves top and bottom by 10.
    EXPECT_EQ(bus.m_xMin, 128);
    EXPECT_EQ(bus.m_xMax, 202);
    EXPECT_EQ(bus.m_yMin, 90);
    EXPECT_EQ(bus.m_yMax, 120);
    EXPECT_EQ(bus.m_name, "North");
    EXPECT_EQ(bus.m_number, 7);
    EXPECT_EQ(bus.m_area, 2);
    EXPECT_EQ(bus.m_horizontal, 1);
    // At the checkpoint the editor takes after every dialog.
    EXPECT_TRUE(history.HasUnsavedChanges());
}

// Cancel, or OK with every value as it was, changes nothing and leaves the document
// unmodified at the editor's checkpoint after the dialog: just looking must not ask to
// save later.
TEST_F(EditBusTest, CancelOrAnUnchangedOkLeaveTheDocumentUnmodified) {
    CBus& bus = AddBus(200, 100, 1);
    bus.m_name = "Old";
    CUndoStack history(doc, app);
    // Width and name are typed and then rejected, so the bus must keep 130..200 and "Old".
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusEdit&>(d);
        Type(dialog, CDialogBusEdit::kWidth, "150");
        Type(dialog, CDialogBusEdit::kName, "New");
        dialog.reject();
    };
    EXPECT_FALSE(EditBus(nullptr, bus, app, doc));
    EXPECT_EQ(bus.m_xMin, 130);
    EXPECT_EQ(bus.m_xMax, 200);
    EXPECT_EQ(bus.m_name, "Old");
    EXPECT_FALSE(history.HasUnsavedChanges());

    // An OK with nothing typed still returns true but records no change.
    ui.script = [](QDialog& d) { d.accept(); };
    EXPECT_TRUE(EditBus(nullptr, bus, app, doc));
    EXPECT_EQ(bus.GetRect(), (CRectL{130, 110, 200, 100}));
    EXPECT_FALSE(history.HasUnsavedChanges());
    // Switching mode makes EditBus open CDialogBusPowerFlow instead; an unchanged OK there must
    // not mark the document either.
    app.m_mode = CSkemtorApp::Mode::PowerFlow;
    EXPECT_TRUE(EditBus(nullptr, bus, app, doc));
    EXPECT_FALSE(history.HasUnsavedChanges()) << "the power flow Bus Data dialog neither";
}

// The shunt conductance field creates, changes and removes the bus's conductance, each
// edit one step of the history; with the conductance gone the document is byte for byte
// what it was before it had one, and undo walks the same way back.
TEST_F(EditBusTest, ShuntConductanceFieldAddsChangesAndRemovesItInOneStepEach) {
    CBus& bus = AddBus(200, 100, 1);
    AddBus(400, 100, 2);
    CUndoStack history(doc, app);
    // Serialized document before any conductance; the last snapshot and the undo walk are compared
    // with it.
    const std::string without = CUndoStack::Content(doc, app);
    // The baseline carries no shunt record, so its absence at the end shows a removal.
    ASSERT_EQ(without.find(CBus::kShuntClassName), std::string::npos);
    const struct {
        const char* typed;
        double kept;
    } edits[] = {{"0.05", 0.05}, {"-0,012", -0.012}, {"0", 0.0}};
    std::vector<std::string> contents = {without};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.typed);
        // The lambda holds edit by reference; EditBus runs it before the loop moves on.
        ui.script = [&edit](QDialog& d) {
            Type(dynamic_cast<CDialogBusEdit&>(d), CDialogBusEdit::kShuntG, edit.typed);
            d.accept();
        };
        ASSERT_TRUE(EditBus(nullptr, bus, app, doc));
        EXPECT_EQ(bus.m_shuntG, edit.kept);
        // Checkpoint is true once for the dialog's change and false right after, so the dialog
        // left exactly one step.
        EXPECT_TRUE(history.Checkpoint()) << "one step per dialog";
        EXPECT_FALSE(history.Checkpoint());
        const std::string content = CUndoStack::Content(doc, app);
        // The shunt record is written exactly when the kept value is nonzero.
        EXPECT_EQ(content.find(CBus::kShuntClassName) != std::string::npos, edit.kept != 0.0);
        contents.push_back(content);
    }
    EXPECT_EQ(contents.back(), without) << "removed: the bytes of a document that never had one";
    EXPECT_FALSE(history.HasUnsavedChanges());
    // contents holds the baseline plus one snapshot per edit, four in all; k runs 2, 1, 0, so each
    // of three undos restores the snapshot taken before the edit it undoes.
    for (std::size_t k = contents.size() - 1; k-- > 0;) {
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(CUndoStack::Content(doc, app), contents[k]) << "undo back to edit " << k;
    }
    // Those three steps were all the history held beyond the opening state.
    EXPECT_FALSE(history.CanUndo());
}

// The field shows an imported conductance exactly, so an OK without typing keeps it to the
// last bit; a value the case file's columns 107-114 cannot hold is refused. Both bus
// dialogs have it: Bus Data of the power flow mode and the bus dialog of the other modes.
TEST_F(EditBusTest, ShuntConductanceOpensExactAndStaysWithinTheCaseFileColumns) {
    // Each mode gets its own bus, numbered 1 and 2 and placed 100 apart, and its own history built
    // after the conductance is set, so 0.0123456789 is part of that baseline.
    const struct {
        CSkemtorApp::Mode mode;
        int field;
    } dialogs[] = {{CSkemtorApp::Mode::NetworkEdit, CDialogBusEdit::kShuntG},
                   {CSkemtorApp::Mode::PowerFlow, CDialogBusPowerFlow::kShuntG}};
    int number = 0;
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.field);
        app.m_mode = dialog.mode;
        // Cleared so the one refusal message counted below belongs to this mode.
        ui.messages.clear();
        CBus& bus = AddBus(200, 100 + 100 * number, number + 1);
        ++number;
        bus.m_shuntG = 0.0123456789;
        CUndoStack history(doc, app);
        const int field = dialog.field;
        ui.script = [field](QDialog& d) {
            // Shown with all its digits, unlike the six-decimal "%f" fields of the power flow
            // dialog.
            EXPECT_EQ(TextOf(dynamic_cast<CElementDialog&>(d), field), "0.0123456789");
            d.accept();
        };
        ASSERT_TRUE(EditBus(nullptr, bus, app, doc));
        EXPECT_EQ(bus.m_shuntG, 0.0123456789);
        // The text read back gives the same double, so the OK records no step.
        EXPECT_FALSE(history.Checkpoint());

        ui.script = [field](QDialog& d) {
            Type(dynamic_cast<CElementDialog&>(d), field, "0.25");
            d.accept();
        };
        ASSERT_TRUE(EditBus(nullptr, bus, app, doc));
        EXPECT_EQ(bus.m_shuntG, 0.25);
        EXPECT_TRUE(history.Checkpoint());

        bool stayedOpen = false;
        ui.script = [field, &stayedOpen](QDialog& d) {
            // Out of range: accept is refused, a message names the field, and the stored 0.25
            // stays.
            Type(dynamic_cast<CElementDialog&>(d), field, "1000");
            d.accept();
            // Still not Accepted after accept() means validation kept the dialog open; reject then
            // closes it so EditBus can return.
            stayedOpen = d.result() != QDialog::Accepted;
            d.reject();
        };
        EXPECT_FALSE(EditBus(nullptr, bus, app, doc));
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("shunt conductance")))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(bus.m_shuntG, 0.25);
    }
}

// Both lines get the same two points; per the checks, only the first is at the edited bus 1.
// Changing that bus's area to 4 makes that line a tie line with kTieLineArea, while the second
// keeps area 0. The edit also clears the bus's selection.
TEST_F(EditBusTest, AreaChangeReachesTheBranchesAtTheBusAndDeselectsIt) {
    CBus& first = AddBus(200, 100, 1);
    AddBus(400, 100, 2);
    AddBus(600, 100, 3);
    const CPointL points[2] = {{150, 105}, {350, 105}};
    doc.AddLine(std::make_unique<CLine>(points, 2, 1, 1, 2, 1, app));
    doc.AddLine(std::make_unique<CLine>(points, 2, 2, 1, 3, 1, app));
    first.SetSelected(1);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusEdit&>(d);
        Type(dialog, CDialogBusEdit::kArea, "4");
        dialog.accept();
    };
    EditBus(nullptr, first, app, doc);
    EXPECT_EQ(doc.GetLine(0)->m_area, CLine::kTieLineArea);
    EXPECT_EQ(doc.GetLine(0)->m_tieLine, 1);
    EXPECT_EQ(doc.GetLine(1)->m_area, 0); // not at this bus: left as it was
    EXPECT_EQ(doc.GetLine(1)->m_tieLine, 0);
    EXPECT_EQ(first.IsSelected(), 0);
}

// A fraction in the integer field refuses the whole OK: the name typed alongside is not stored
// either, so m_name stays empty as AddBus left it, and the refused text is left selected for
// retyping.
TEST_F(EditBusTest, IntegerFieldRefusesAFractionAndStaysOpen) {
    CBus& bus = AddBus(200, 100, 3);
    bool stayedOpen = false;
    ui.script = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusEdit&>(d);
        Type(dialog, CDialogBusEdit::kNumber, "3.5");
        Type(dialog, CDialogBusEdit::kName, "Renamed");
        dialog.accept();
        stayedOpen = dialog.result() != QDialog::Accepted;
        EXPECT_EQ(dialog.Fields().Edit(CDialogBusEdit::kNumber)->selectedText(), "3.5");
        dialog.reject();
    };
    EXPECT_FALSE(EditBus(nullptr, bus, app, doc));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please enter an integer.");
    EXPECT_EQ(bus.m_number, 3);
    EXPECT_EQ(bus.m_name, "");
}

// Power flow dialog: which fields the bus type fixes on opening.
struct OpeningCase {
    // Bus type set before the dialog opens.
    int type;
    // Id of the radio button that must open checked.
    int checked;
    // Whether real generation, reactive generation and the reactive limits are editable.
    bool genPEnabled, genQEnabled, limitsEnabled;
    // Whether both reactive limit fields show "None".
    bool limitsNone;
};

// Slack fixes both generation values, PV fixes reactive generation and opens the limits, PQ opens
// both generation values and fixes the limits. Even disabled, generation shows the stored value
// with six decimals; the angle is always disabled and shown with two, so -3.14159 reads "-3.14".
TEST(DialogBusPowerFlow, OpeningStateFollowsTheBusType) {
    using D = CDialogBusPowerFlow;
    const OpeningCase cases[] = {
        {CBus::kSlack, D::kSlack, false, false, false, true},
        {CBus::kGenerator, D::kPV, true, false, true, false},
        {CBus::kLoad, D::kPQ, true, true, false, true},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.type);
        CBus bus(200, 100, 1, 1);
        bus.m_type = c.type;
        bus.m_genP = 40;
        bus.m_genQ = -12.5;
        bus.m_angle = -3.14159;
        D dialog(bus);
        EXPECT_TRUE(dialog.Control<QRadioButton>(c.checked)->isChecked());
        EXPECT_EQ(dialog.Fields().Edit(D::kGenP)->isEnabled(), c.genPEnabled);
        EXPECT_EQ(dialog.Fields().Edit(D::kGenQ)->isEnabled(), c.genQEnabled);
        // Generation fixed on opening still shows its value.
        EXPECT_EQ(TextOf(dialog, D::kGenP), "40.000000");
        EXPECT_EQ(TextOf(dialog, D::kGenQ), "-12.500000");
        EXPECT_EQ(dialog.Fields().Edit(D::kQMax)->isEnabled(), c.limitsEnabled);
        EXPECT_EQ(TextOf(dialog, D::kQMax) == "None", c.limitsNone);
        EXPECT_EQ(TextOf(dialog, D::kQMin) == "None", c.limitsNone);
        EXPECT_FALSE(dialog.Fields().Edit(D::kAngle)->isEnabled());
        EXPECT_EQ(TextOf(dialog, D::kAngle), "-3.14");
        EXPECT_TRUE(dialog.Fields().Edit(D::kVoltage)->isEnabled());
        EXPECT_TRUE(dialog.Fields().Edit(D::kLoadP)->isEnabled());
    }
}

// Switching type blanks disabled fields with "None" but keeps typed text: 25.5 typed into real
// generation comes back as "25.500000" under PV after Slack, and reactive generation, blank under
// both, returns to the bus's 5 under PQ. PV shows limits of 100 and -100 here.
TEST(DialogBusPowerFlow, TypeButtonsSwitchFieldsAndKeepTypedValues) {
    using D = CDialogBusPowerFlow;
    CBus bus(200, 100, 1, 1);
    bus.m_genP = 10;
    bus.m_genQ = 5;
    D dialog(bus);
    Type(dialog, D::kGenP, "25.5");
    dialog.Control<QRadioButton>(D::kSlack)->click();
    EXPECT_EQ(dialog.Type(), CBus::kSlack);
    for (int id : {D::kGenP, D::kGenQ, D::kQMax, D::kQMin}) {
        EXPECT_EQ(TextOf(dialog, id), "None") << id;
        EXPECT_FALSE(dialog.Fields().Edit(id)->isEnabled()) << id;
    }
    dialog.Control<QRadioButton>(D::kPV)->click();
    EXPECT_EQ(TextOf(dialog, D::kGenP), "25.500000");
    EXPECT_EQ(TextOf(dialog, D::kGenQ), "None");
    EXPECT_EQ(TextOf(dialog, D::kQMax), "100.000000");
    EXPECT_EQ(TextOf(dialog, D::kQMin), "-100.000000");
    dialog.Control<QRadioButton>(D::kPQ)->click();
    EXPECT_EQ(TextOf(dialog, D::kGenP), "25.500000");
    EXPECT_EQ(TextOf(dialog, D::kGenQ), "5.000000");
    EXPECT_EQ(TextOf(dialog, D::kQMax), "None");
    EXPECT_EQ(dialog.Type(), CBus::kLoad);
}

class EditPowerFlowBusTest : public EditBusTest {
protected:
    // Runs before each test, so every EditBus here opens CDialogBusPowerFlow.
    void SetUp() override { app.m_mode = CSkemtorApp::Mode::PowerFlow; }
};

TEST_F(EditPowerFlowBusTest, OkStoresEveryValueWithFixedFieldsRounded) {
    CBus& bus = AddBus(200, 100, 1, CBus::kSlack);
    bus.m_angle = 12.3456789;
    bus.m_genP = 1.23456789;
    bus.m_qMax = 55.5;
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusPowerFlow&>(d);
        Type(dialog, CDialogBusPowerFlow::kVoltage, "1.04");
        Type(dialog, CDialogBusPowerFlow::kLoadP, "30");
        Type(dialog, CDialogBusPowerFlow::kLoadQ, "-7.25");
        Type(dialog, CDialogBusPowerFlow::kName, "Slack");
        dialog.accept();
    };
    EXPECT_TRUE(EditBus(nullptr, bus, app, doc));
    EXPECT_EQ(bus.m_type, CBus::kSlack);
    EXPECT_EQ(bus.m_name, "Slack");
    EXPECT_DOUBLE_EQ(bus.m_voltage, 1.04);
    EXPECT_DOUBLE_EQ(bus.m_loadP, 30);
    EXPECT_DOUBLE_EQ(bus.m_loadQ, -7.25);
    // Fixed fields come back through "%f": six decimals, whatever they showed.
    EXPECT_DOUBLE_EQ(bus.m_angle, 12.345679);
    EXPECT_DOUBLE_EQ(bus.m_genP, 1.234568);
    EXPECT_DOUBLE_EQ(bus.m_qMax, 55.5);
    EXPECT_TRUE(ui.messages.empty()); // the only slack bus
}

// One bad field refuses the whole OK: the 50 typed for load is not stored, the voltage keeps 1.0,
// and LastInvalid points at the voltage edit.
TEST_F(EditPowerFlowBusTest, NonNumericEntryIsRefusedAndNothingStored) {
    CBus& bus = AddBus(200, 100, 1);
    bool stayedOpen = false;
    ui.script = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusPowerFlow&>(d);
        Type(dialog, CDialogBusPowerFlow::kLoadP, "50");
        Type(dialog, CDialogBusPowerFlow::kVoltage, "1.0a");
        dialog.accept();
        stayedOpen = dialog.result() != QDialog::Accepted;
        EXPECT_EQ(dialog.Fields().LastInvalid(),
                  dialog.Fields().Edit(CDialogBusPowerFlow::kVoltage));
        dialog.reject();
    };
    EXPECT_FALSE(EditBus(nullptr, bus, app, doc));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please enter a number.");
    EXPECT_DOUBLE_EQ(bus.m_loadP, 0.0);
    EXPECT_DOUBLE_EQ(bus.m_voltage, 1.0);
}

// The edited bus becomes slack beside buses 1 and 5, already slack: one warning per other slack
// bus, in the order they were added, none for load bus 2, and the change is stored anyway.
TEST_F(EditPowerFlowBusTest, NewSlackBusIsWarnedAboutEveryOtherSlackBus) {
    AddBus(200, 100, 1, CBus::kSlack);
    AddBus(400, 100, 2, CBus::kLoad);
    AddBus(600, 100, 5, CBus::kSlack);
    CBus& edited = AddBus(800, 100, 4, CBus::kLoad);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogBusPowerFlow&>(d);
        dialog.Control<QRadioButton>(CDialogBusPowerFlow::kSlack)->click();
        dialog.accept();
    };
    EXPECT_TRUE(EditBus(nullptr, edited, app, doc));
    EXPECT_EQ(edited.m_type, CBus::kSlack);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Warning: More Than One Slack Bus");
    EXPECT_EQ(ui.messages[0].text,
              "Bus 1 is already a slack bus.  There is now more than one slack bus.");
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ui.messages[1].text,
              "Bus 5 is already a slack bus.  There is now more than one slack bus.");
}

// Optimal power flow mode opens the same dialog; runs counts exactly one dialog shown.
TEST_F(EditPowerFlowBusTest, OptimalPowerFlowModeAlsoOpensThePowerFlowData) {
    app.m_mode = CSkemtorApp::Mode::OptimalPowerFlow;
    CBus& bus = AddBus(200, 100, 1);
    bool powerFlowDialog = false;
    ui.script = [&](QDialog& d) {
        powerFlowDialog = dynamic_cast<CDialogBusPowerFlow*>(&d) != nullptr;
        d.reject();
    };
    EditBus(nullptr, bus, app, doc);
    EXPECT_EQ(ui.runs, 1);
    EXPECT_TRUE(powerFlowDialog);
}

} // namespace
