/*
 * Opens the short-circuit and impedance-to-ground dialogs through EditShort and EditZground,
 * scripts them with ui.script, and checks what is stored in the fault or impedance element. The
 * fault tests cover which type button opens checked, how a click or no choice is stored, and the
 * fault impedance fields with their refusal of a negative resistance. The impedance test covers
 * the switches that show a sequence's values or "None".
 */
#include "dialogs/DialogShortCircuit.h"
#include "dialogs/DialogZground.h"
#include "dialogs/ElementDialogRunners.h"

#include "ScriptedDialogs.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using tarvex::test::ScriptedDialogs;

class FaultDialogTest : public ::testing::Test {
protected:
    // Runs the script on each dialog the runner functions open.
    ScriptedDialogs ui;
    CSkemtorApp app;
    CSkemtorDoc doc;
};

struct FaultCase {
    int storedType; // the element's type on opening
    bool threeChecked, oneChecked;
    int click; // button pressed, or 0
    int expectedType;
};

// A stored type of 0 checks neither button, and OK then stores three-phase. The bus field shows
// the element's bus, 9, passed as the fourth constructor argument.
TEST_F(FaultDialogTest, FaultTypeButtonsAndTheZeroRule) {
    using D = CDialogShortCircuit;
    const FaultCase cases[] = {
        {CShort::kThreePhase, true, false, 0, CShort::kThreePhase}, // a new fault
        {CShort::kThreePhase, true, false, D::kSinglePhase, CShort::kSinglePhase},
        {CShort::kSinglePhase, false, true, 0, CShort::kSinglePhase},
        {CShort::kSinglePhase, false, true, D::kThreePhase, CShort::kThreePhase},
        {0, false, false, 0, CShort::kThreePhase}, // no choice: stored as three-phase
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedType << " click " << c.click);
        CShort fault(0, 0, 0, 9);
        fault.m_faultType = c.storedType;
        // Captures c by reference; EditShort runs the script before the loop moves on.
        ui.script = [&](QDialog& d) {
            auto& dialog = dynamic_cast<D&>(d);
            EXPECT_EQ(dialog.Control<QRadioButton>(D::kThreePhase)->isChecked(), c.threeChecked);
            EXPECT_EQ(dialog.Control<QRadioButton>(D::kSinglePhase)->isChecked(), c.oneChecked);
            EXPECT_EQ(dialog.Fields().Edit(D::kBus)->text(), "9");
            if (c.click) dialog.Control<QRadioButton>(c.click)->click();
            dialog.accept();
        };
        EXPECT_TRUE(EditShort(nullptr, fault, app, doc));
        EXPECT_EQ(fault.m_faultType, c.expectedType);
    }
}

// A new fault shows a zero resistance as "0.000000"; each unbalanced type is stored together with
// the typed resistance and reactance.
TEST_F(FaultDialogTest, UnbalancedTypesAndTheFaultImpedanceAreStored) {
    using D = CDialogShortCircuit;
    const struct {
        int click, type;
    } cases[] = {{D::kLineToLine, CShort::kLineToLine},
                 {D::kDoubleLineToGround, CShort::kDoubleLineToGround}};
    for (const auto& c : cases) {
        CShort fault(0, 0, 0, 9);
        ui.script = [&](QDialog& d) {
            auto& dialog = dynamic_cast<D&>(d);
            EXPECT_EQ(dialog.Fields().Edit(D::kFaultR)->text(), "0.000000");
            dialog.Control<QRadioButton>(c.click)->click();
            dialog.Fields().Edit(D::kFaultR)->setText("0.01");
            dialog.Fields().Edit(D::kFaultX)->setText("0.2");
            dialog.accept();
        };
        EXPECT_TRUE(EditShort(nullptr, fault, app, doc));
        EXPECT_EQ(fault.m_faultType, c.type);
        EXPECT_DOUBLE_EQ(fault.m_faultR, 0.01);
        EXPECT_DOUBLE_EQ(fault.m_faultX, 0.2);
    }
    // A negative resistance is refused and the dialog stays open.
    CShort fault(0, 0, 0, 9);
    // -0.1 keeps the dialog open, so reject closes it and the resistance stays 0.
    ui.script = [&](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        dialog.Fields().Edit(D::kFaultR)->setText("-0.1");
        dialog.accept();
        EXPECT_FALSE(dialog.result() == QDialog::Accepted);
        dialog.reject();
    };
    EXPECT_FALSE(EditShort(nullptr, fault, app, doc));
    EXPECT_EQ(fault.m_faultR, 0.0);
}

// A button clicked before cancelling is not stored: the fault keeps three-phase, the type a new
// CShort has.
TEST_F(FaultDialogTest, CancelKeepsTheFaultType) {
    CShort fault(0, 0, 0, 9);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogShortCircuit&>(d);
        dialog.Control<QRadioButton>(CDialogShortCircuit::kSinglePhase)->click();
        dialog.reject();
    };
    EXPECT_FALSE(EditShort(nullptr, fault, app, doc));
    EXPECT_EQ(fault.m_faultType, CShort::kThreePhase);
}

// With both switches off, every impedance field shows "None" although the element holds values.
// Turning the positive-sequence switch on shows r1 and x1 with six decimals. The zero-sequence
// values left behind "None" are kept unchanged, and the bus stays 2.
TEST_F(FaultDialogTest, ImpedanceSwitchesShowNoneAndStoreTheFlags) {
    using D = CDialogZground;
    CZground impedance(0, 0, 0, 2);
    impedance.m_r1 = 0.01;
    impedance.m_x1 = 0.2;
    impedance.m_r0 = 0.03;
    impedance.m_x0 = 0.6;
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        // A new impedance to ground has both switches off.
        for (int id : {D::kR1, D::kX1, D::kR0, D::kX0})
            EXPECT_EQ(dialog.Fields().Edit(id)->text(), "None") << id;
        dialog.Control<QCheckBox>(D::kPosEnabled)->click();
        EXPECT_EQ(dialog.Fields().Edit(D::kR1)->text(), "0.010000");
        EXPECT_EQ(dialog.Fields().Edit(D::kX1)->text(), "0.200000");
        dialog.Fields().Edit(D::kX1)->setText("0.25");
        dialog.accept();
    };
    EXPECT_TRUE(EditZground(nullptr, impedance, app, doc));
    EXPECT_EQ(impedance.m_posEnabled, 1);
    EXPECT_EQ(impedance.m_zeroEnabled, 0);
    EXPECT_DOUBLE_EQ(impedance.m_r1, 0.01);
    EXPECT_DOUBLE_EQ(impedance.m_x1, 0.25);
    EXPECT_DOUBLE_EQ(impedance.m_r0, 0.03);
    EXPECT_DOUBLE_EQ(impedance.m_x0, 0.6);
    EXPECT_EQ(impedance.m_bus, 2);
}

} // namespace
