// What the element dialogs refuse before a value reaches the power flow case file, the
// warning for a branch without impedance, what a refused OK leaves on the screen, and
// the captions that name their element.
#include "dialogs/DialogBusEdit.h"
#include "dialogs/DialogBusPowerFlow.h"
#include "dialogs/DialogCapacitance.h"
#include "dialogs/DialogGeneratorExciterPage.h"
#include "dialogs/DialogGeneratorMachinePage.h"
#include "dialogs/DialogGeneratorTS.h"
#include "dialogs/DialogLineData.h"
#include "dialogs/DialogPowerFlowMeasurement.h"
#include "dialogs/DialogVoltageMeasurement.h"
#include "dialogs/ElementDialogRunners.h"

#include "ScriptedDialogs.h"
#include "model/Bus.h"
#include "model/Capacitance.h"
#include "model/Generator.h"
#include "model/Line.h"
#include "model/PowerFlow.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/Voltage.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>

namespace {

using tarvex::test::ScriptedDialogs;
using Bus = CDialogBusPowerFlow;

CBus PqBus() {
    CBus bus(200, 100, 1, 3);
    bus.m_type = CBus::kLoad;
    return bus;
}

// Presses OK with `text` typed into field `id`; true when the dialog closed.
bool AcceptWith(CElementDialog& dialog, int id, const char* text) {
    dialog.Fields().Edit(id)->setText(QString::fromLatin1(text));
    dialog.accept();
    return dialog.result() == QDialog::Accepted;
}

// Voltage above 0 and at most 2 p.u.; powers within what their columns hold.
TEST(DialogRanges, BusDataRefusesWhatTheCaseFileCannotHold) {
    const QString voltage = "The bus voltage must be above 0 and at most 2 p.u.";
    const QString load = "Real Load (MW) must be from -99999.99 to 999999.99, the values the "
                         "power flow case file holds.";
    const struct {
        int id;
        const char* text;
        bool accepted;
        QString message;
    } cases[] = {
        {Bus::kVoltage, "-1", false, voltage},
        {Bus::kVoltage, "0", false, voltage},
        {Bus::kVoltage, "2.0001", false, voltage},
        {Bus::kVoltage, "nan", false, voltage},
        {Bus::kVoltage, "2", true, {}},
        {Bus::kVoltage, "0.95", true, {}},
        {Bus::kLoadP, "1000000", false, load},
        {Bus::kLoadP, "999999.99", true, {}},
        {Bus::kLoadP, "-99999.99", true, {}},
        {Bus::kLoadQ, "10000000", false,
         "Reactive Load (MVAr) must be from -999999.99 to 9999999.99, the values the power "
         "flow case file holds."},
        {Bus::kGenP, "100000", false,
         "Real Generation (MW) must be from -9999.99 to 99999.99, the values the power flow "
         "case file holds."},
        {Bus::kNumber, "10000", false, "The bus number must be from 1 to 9999."},
        {Bus::kNumber, "0", false, "The bus number must be from 1 to 9999."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedDialogs ui;
        const CBus bus = PqBus();
        Bus dialog(bus);
        EXPECT_EQ(AcceptWith(dialog, c.id, c.text), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(dialog.Fields().LastInvalid(), dialog.Fields().Edit(c.id));
    }
}

// The limits of a slack or PQ bus show "None"; an OK refused for another field must
// leave them so, not show the kept numbers of limits that do not apply.
TEST(DialogRanges, NoneLimitsStayNoneAfterARefusedOk) {
    for (const char* refused : {"abc", "-1"}) {
        SCOPED_TRACE(refused);
        ScriptedDialogs ui;
        CBus bus = PqBus();
        bus.m_type = CBus::kSlack;
        bus.m_genP = 120.5;
        Bus dialog(bus);
        ASSERT_EQ(dialog.Fields().Edit(Bus::kQMax)->text(), "None");
        EXPECT_FALSE(AcceptWith(dialog, Bus::kVoltage, refused));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(dialog.Fields().Edit(Bus::kQMax)->text(), "None");
        EXPECT_EQ(dialog.Fields().Edit(Bus::kQMin)->text(), "None");
        EXPECT_EQ(dialog.Fields().Edit(Bus::kGenP)->text(), "120.500000"); // a display field
        // Made a PV bus, the limits show their kept values again.
        dialog.Control<QRadioButton>(Bus::kPV)->click();
        EXPECT_EQ(dialog.Fields().Edit(Bus::kQMax)->text(), "100.000000");
    }
}

// A disabled field is not checked: the user could not correct it.
TEST(DialogRanges, DisabledFieldsAreNotChecked) {
    ScriptedDialogs ui;
    CBus bus = PqBus();
    bus.m_qMax = 1e6; // cannot be written, but a PQ bus does not write its limits
    Bus dialog(bus);
    EXPECT_TRUE(AcceptWith(dialog, Bus::kVoltage, "1.02"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(DialogRanges, DrawingBusDataChecksNumberAndArea) {
    ScriptedDialogs ui;
    const CBus bus = PqBus();
    CDialogBusEdit dialog(bus);
    EXPECT_FALSE(AcceptWith(dialog, CDialogBusEdit::kArea, "100"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The area number must be from -9 to 99, the values the power "
                                   "flow case file holds.");
    EXPECT_TRUE(AcceptWith(dialog, CDialogBusEdit::kArea, "12"));
}

CLine NewLine() {
    CSkemtorApp settings; // the defaults of a new line: R = X = 0
    const CPointL points[2] = {{0, 0}, {100, 0}};
    return CLine(points, 2, 1, 1, 2, 1, settings);
}

// A line without resistance and reactance is accepted, but only after a warning that
// it has no impedance; one with either is accepted silently.
TEST(DialogRanges, LineWithoutImpedanceIsWarnedAboutBeforeClosing) {
    const struct {
        const char* r;
        const char* x;
        bool warned;
    } cases[] = {{"0", "0", true}, {"0.0", "-0", true}, {"0.01", "0", false}, {"0", "0.1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.x);
        ScriptedDialogs ui;
        const CLine line = NewLine();
        CDialogLineData dialog(line);
        dialog.Fields().Edit(CDialogLineData::kR)->setText(QString::fromLatin1(c.r));
        dialog.Fields().Edit(CDialogLineData::kX)->setText(QString::fromLatin1(c.x));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(ui.messages.size(), c.warned ? 1u : 0u);
        if (!c.warned) continue;
        EXPECT_EQ(ui.messages[0].title, "Warning: No Impedance");
        EXPECT_EQ(ui.messages[0].text,
                  "The line has no impedance: its resistance and reactance are both 0.  The power "
                  "flow cannot solve a network with it until its reactance is entered.");
        EXPECT_EQ(ui.messages[0].icon, QMessageBox::Warning);
    }
    // A refused value comes first; the warning only with values that will be kept.
    ScriptedDialogs ui;
    const CLine line = NewLine();
    CDialogLineData dialog(line);
    EXPECT_FALSE(AcceptWith(dialog, CDialogLineData::kB, "100"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The susceptance (p.u.) must be from -9.99999 to 99.99999, the "
                                   "values the power flow case file holds.");
}

TEST(DialogRanges, LineDataChecksTheColumnsOfItsFields) {
    const struct {
        int id;
        const char* text;
    } refused[] = {{CDialogLineData::kR, "1000"},
                   {CDialogLineData::kX, "-1000"},
                   {CDialogLineData::kMvaLimit, "100000"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        ScriptedDialogs ui;
        CLine line = NewLine();
        line.m_x = 0.1;
        CDialogLineData dialog(line);
        EXPECT_FALSE(AcceptWith(dialog, c.id, c.text));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(dialog.Fields().LastInvalid(), dialog.Fields().Edit(c.id));
    }
}

// Captions name the element the dialog edits, spelt right.
TEST(DialogRanges, CaptionsNameTheirElement) {
    ScriptedDialogs ui;
    const CCapacitance shunt(0, 0, 0, 4);
    CDialogCapacitance capacitor(shunt);
    EXPECT_EQ(capacitor.windowTitle(), "Capacitor Data");
    bool labelled = false;
    for (const QLabel* label : capacitor.findChildren<QLabel*>())
        labelled = labelled || label->text() == "&Susceptance: ";
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(AcceptWith(capacitor, CDialogCapacitance::kSusceptance, "1000"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The susceptance (p.u.) must be from -99.9999 to 999.9999, the "
                                   "values the power flow case file holds.");

    const CGenerator generator(0, 0, 0, 2);
    EXPECT_EQ(CDialogGeneratorTS(generator).windowTitle(),
              "Generator Data For Transient Stability Studies");
    const CPowerFlow meter(0, 0, 1, 2, 0.5, 0.1, 0.001);
    EXPECT_EQ(CDialogPowerFlowMeasurement(meter).windowTitle(), "Power Flow Measurement Data");
}

} // namespace

namespace {

using Machine = CDialogGeneratorMachinePage;
using Exciter = CDialogGeneratorExciterPage;

// OK refuses what the transient program would divide by or run backwards with, names
// the field and selects its text; a decimal comma reads as a point.
TEST(DialogRanges, GeneratorRefusesWhatTheTransientRunCannotUse) {
    const struct {
        bool exciter;
        int id;
        const char* text;
        const char* message; // null when accepted
    } cases[] = {
        {false, Machine::kH, "0", "H: the inertia constant must be above 0 s."},
        {false, Machine::kH, "-2", "H: the inertia constant must be above 0 s."},
        {false, Machine::kXdPrime, "0", "X'd: the transient reactance must be above 0 p.u."},
        {false, Machine::kTdoPrime, "-0.1", "T'do: a time constant must not be negative."},
        {false, Machine::kTqoPrime, "-1", "T'qo: a time constant must not be negative."},
        {true, Exciter::kTa, "-0.02", "TA: a time constant must not be negative."},
        {true, Exciter::kTf, "-1", "TF: a time constant must not be negative."},
        {true, Exciter::kKa, "0", "KA: the regulator gain must be above 0 p.u."},
        {false, Machine::kTdoPrime, "0", nullptr},
        {false, Machine::kH, "3,5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedDialogs ui;
        const CGenerator generator(0, 0, 0, 4);
        CDialogGeneratorTS sheet(generator);
        sheet.MachinePage().Control<QRadioButton>(Machine::kTwoAxis)->click();
        CDialogFields& fields =
            c.exciter ? sheet.ExciterPage().Fields() : sheet.MachinePage().Fields();
        fields.Edit(c.id)->setText(QString::fromLatin1(c.text));
        sheet.accept();
        if (!c.message) {
            EXPECT_EQ(sheet.result(), QDialog::Accepted);
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(fields.LastInvalid(), fields.Edit(c.id));
        EXPECT_EQ(fields.Edit(c.id)->selectedText(), QString::fromLatin1(c.text));
    }
    // The comma case stored 3.5.
    ScriptedDialogs ui;
    CGenerator generator(0, 0, 0, 4);
    ui.script = [](QDialog& d) {
        auto& sheet = dynamic_cast<CDialogGeneratorTS&>(d);
        sheet.MachinePage().Fields().Edit(Machine::kH)->setText(QStringLiteral("3,5"));
        sheet.accept();
    };
    CSkemtorApp app;
    app.m_mode = CSkemtorApp::Mode::TransientStability;
    CSkemtorDoc doc;
    ASSERT_TRUE(EditGenerator(nullptr, generator, app, doc));
    EXPECT_DOUBLE_EQ(generator.m_h, 3.5);
}

// Every meter's standard deviation must be above 0: the estimators weight a measurement
// by the inverse of its variance.
TEST(DialogRanges, AMeterStandardDeviationMustBeAboveZero) {
    for (const char* text : {"0", "-0.01", "0,004"}) {
        SCOPED_TRACE(text);
        ScriptedDialogs ui;
        const CVoltage meter(0, 0, 0, 1, 1.0, 0.004);
        CDialogVoltageMeasurement dialog(meter);
        const bool accepted = AcceptWith(dialog, CDialogVoltageMeasurement::kSd, text);
        EXPECT_EQ(accepted, std::string(text) == "0,004");
        if (accepted) {
            EXPECT_DOUBLE_EQ(dialog.Fields().Value(CDialogVoltageMeasurement::kSd), 0.004);
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("S.D.:")))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(dialog.Fields().Edit(CDialogVoltageMeasurement::kSd)->selectedText(),
                  QString::fromLatin1(text));
    }
}

} // namespace
