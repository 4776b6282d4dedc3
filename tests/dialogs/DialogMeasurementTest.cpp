/*
 * Runs the meter dialogs (power flow, power injection, voltage, current) and the capacitance
 * dialog through their Edit functions and ScriptedDialogs. It checks the texts they open with,
 * what OK writes back and what cancel leaves. A meter part switched off by its check box shows
 * "None", keeps its value, and returns it rounded through the field's format. Every meter dialog
 * refuses a deviation of zero or less at OK. The current dialog's direction button swaps the buses
 * and, when power-flow results are in use, takes the current for the new direction from the branch
 * results file the fixture writes.
 */
#include "dialogs/DialogCapacitance.h"
#include "dialogs/DialogCurrentMeasurement.h"
#include "dialogs/DialogPowerFlowMeasurement.h"
#include "dialogs/DialogPowerInjection.h"
#include "dialogs/DialogVoltageMeasurement.h"
#include "dialogs/ElementDialogRunners.h"

#include "ScriptedDialogs.h"
#include "engine/core/ExchangeFiles.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using tarvex::test::ScriptedDialogs;

// Takes the CElementDialog base, so one helper reads fields of every dialog kind here.
QString TextOf(const CElementDialog& dialog, int id) {
    return dialog.Fields().Edit(id)->text();
}

class MeasurementDialogTest : public ::testing::Test {
protected:
    ScriptedDialogs ui;
    CSkemtorApp app;
    CSkemtorDoc doc;
};

TEST_F(MeasurementDialogTest, FlowMeterWithAPartSwitchedOffKeepsItsValues) {
    using D = CDialogPowerFlowMeasurement;
    // A meter from bus 2 to bus 5, as the direction test shows, with P 0.8, Q 0.1234567 and S.D.
    // 0.01; its reactive part starts switched off.
    CPowerFlow meter(0, 0, 2, 5, 0.8, 0.1234567, 0.01);
    meter.m_qSd = 0.00123456789;
    meter.m_qEnabled = 0;
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        EXPECT_EQ(TextOf(dialog, D::kReactive), "None");
        EXPECT_EQ(TextOf(dialog, D::kReactiveSd), "None");
        EXPECT_FALSE(dialog.Control<QCheckBox>(D::kReactiveEnabled)->isChecked());
        EXPECT_EQ(TextOf(dialog, D::kReal), "0.800000");
        // A deviation field opens as "0.01", not with six decimals.
        EXPECT_EQ(TextOf(dialog, D::kRealSd), "0.01");
        dialog.Fields().Edit(D::kReal)->setText("0.75");
        dialog.accept();
    };
    EXPECT_TRUE(EditPowerFlow(nullptr, meter, app, doc));
    EXPECT_DOUBLE_EQ(meter.m_p, 0.75);
    EXPECT_EQ(meter.m_qEnabled, 0);
    EXPECT_EQ(meter.m_pEnabled, 1);
    // Kept through "%f" and "%g": six decimals, six significant digits.
    EXPECT_DOUBLE_EQ(meter.m_q, 0.123457);
    EXPECT_DOUBLE_EQ(meter.m_qSd, 0.00123457);
}

TEST_F(MeasurementDialogTest, FlowMeterSwitchesAndDirectionAreTakenBack) {
    using D = CDialogPowerFlowMeasurement;
    CPowerFlow meter(0, 0, 2, 5, 0.8, -0.2, 0.01);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        // The click switches the real part off and hides P and its S.D. The reactive part stays
        // on, so its S.D. can still be typed.
        dialog.Control<QCheckBox>(D::kRealEnabled)->click();
        EXPECT_EQ(TextOf(dialog, D::kReal), "None");
        EXPECT_EQ(TextOf(dialog, D::kRealSd), "None");
        dialog.Control<QPushButton>(D::kChangeDirection)->click();
        EXPECT_EQ(TextOf(dialog, D::kBus1), "5");
        EXPECT_EQ(TextOf(dialog, D::kBus2), "2");
        dialog.Fields().Edit(D::kReactiveSd)->setText("0.02");
        dialog.accept();
    };
    EXPECT_TRUE(EditPowerFlow(nullptr, meter, app, doc));
    EXPECT_EQ(meter.m_pEnabled, 0);
    EXPECT_EQ(meter.m_qEnabled, 1);
    EXPECT_EQ(meter.m_bus1, 5);
    EXPECT_EQ(meter.m_bus2, 2);
    // P stays 0.8 with the real part off: a switched-off value is kept, not cleared.
    EXPECT_DOUBLE_EQ(meter.m_p, 0.8);
    EXPECT_DOUBLE_EQ(meter.m_qSd, 0.02);
}

TEST_F(MeasurementDialogTest, CancelLeavesTheFlowMeterAlone) {
    using D = CDialogPowerFlowMeasurement;
    CPowerFlow meter(0, 0, 2, 5, 0.8, -0.2, 0.01);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        // Direction, switch and value all change before reject, and none of these changes reaches
        // the meter.
        dialog.Control<QPushButton>(D::kChangeDirection)->click();
        dialog.Control<QCheckBox>(D::kRealEnabled)->click();
        dialog.Fields().Edit(D::kReactive)->setText("0.5");
        dialog.reject();
    };
    EXPECT_FALSE(EditPowerFlow(nullptr, meter, app, doc));
    EXPECT_EQ(meter.m_bus1, 2);
    EXPECT_EQ(meter.m_pEnabled, 1);
    EXPECT_DOUBLE_EQ(meter.m_q, -0.2);
}

TEST_F(MeasurementDialogTest, InjectionMeterPartsAndDeviations) {
    using D = CDialogPowerInjection;
    // A meter at bus 4 with P 0.3, Q 0.1 and S.D. 0.001, both parts on.
    CPowerInjection meter(0, 0, 0, 4, 0.3, 0.1, 0.001);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        EXPECT_EQ(TextOf(dialog, D::kBus), "4");
        EXPECT_FALSE(dialog.Fields().Edit(D::kBus)->isEnabled());
        dialog.Control<QCheckBox>(D::kReactiveEnabled)->click();
        dialog.Fields().Edit(D::kReal)->setText("-0.45");
        dialog.Fields().Edit(D::kRealSd)->setText("0.005");
        dialog.accept();
    };
    EXPECT_TRUE(EditPowerInjection(nullptr, meter, app, doc));
    EXPECT_DOUBLE_EQ(meter.m_p, -0.45);
    EXPECT_DOUBLE_EQ(meter.m_pSd, 0.005);
    EXPECT_EQ(meter.m_qEnabled, 0);
    // Q keeps 0.1, since "0.100000" from "%f" reads back as 0.1.
    EXPECT_DOUBLE_EQ(meter.m_q, 0.1);
    EXPECT_EQ(meter.m_bus, 4);
}

// Every meter is weighted by the inverse of its variance: OK refuses a deviation of 0 or
// less in each meter dialog (the estimators would refuse the whole run), and accepts a
// positive one. A part switched off is not checked.
TEST_F(MeasurementDialogTest, DeviationsOfZeroOrLessAreRefusedAtOk) {
    // One meter of each kind, each with a positive S.D., so only the field under test can fail.
    const CPowerFlow flow(0, 0, 1, 2, 0.5, 0.1, 0.01);
    const CPowerInjection injection(0, 0, 0, 2, -0.2, -0.1, 0.01);
    const CVoltage voltage(0, 0, 0, 1, 1.0, 0.004);
    const CCurrent current(0, 0, 1, 2, 0.3, 0.01);
    // Each call builds new dialogs, so every text is tried on dialogs in their opening state.
    const auto dialogs = [&]() {
        std::vector<std::pair<std::unique_ptr<CElementDialog>, int>> made;
        made.emplace_back(std::make_unique<CDialogPowerFlowMeasurement>(flow),
                          CDialogPowerFlowMeasurement::kRealSd);
        made.emplace_back(std::make_unique<CDialogPowerFlowMeasurement>(flow),
                          CDialogPowerFlowMeasurement::kReactiveSd);
        made.emplace_back(std::make_unique<CDialogPowerInjection>(injection),
                          CDialogPowerInjection::kRealSd);
        made.emplace_back(std::make_unique<CDialogPowerInjection>(injection),
                          CDialogPowerInjection::kReactiveSd);
        made.emplace_back(std::make_unique<CDialogVoltageMeasurement>(voltage),
                          CDialogVoltageMeasurement::kSd);
        made.emplace_back(std::make_unique<CDialogCurrentMeasurement>(current, false),
                          CDialogCurrentMeasurement::kSd);
        return made;
    };
    for (const char* text : {"0", "-0.01", "0.02"}) {
        // Each pair holds a dialog and the id of its deviation field; the flow and injection
        // dialogs appear twice, once for the real and once for the reactive S.D.
        for (auto& [dialog, sd] : dialogs()) {
            SCOPED_TRACE(std::string(text) + " in field " + std::to_string(sd));
            // Cleared for each dialog, so the size check counts only this accept.
            ui.messages.clear();
            dialog->Fields().Edit(sd)->setText(QString::fromLatin1(text));
            dialog->accept();
            // Only "0.02" is positive, so only it may close the dialog; "0" and "-0.01" must each
            // give exactly one message about the S.D.
            const bool positive = std::string(text) == "0.02";
            EXPECT_EQ(dialog->result() == QDialog::Accepted, positive);
            if (positive) continue;
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.messages[0].text.startsWith(
                "S.D.: a standard deviation must be greater than zero"));
        }
    }
}

TEST_F(MeasurementDialogTest, VoltageMeterAndCapacitorTakeTheirValues) {
    CVoltage meter(0, 0, 0, 3, 1.0, 0.001);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogVoltageMeasurement&>(d);
        EXPECT_EQ(TextOf(dialog, CDialogVoltageMeasurement::kVoltage), "1.000000");
        EXPECT_EQ(TextOf(dialog, CDialogVoltageMeasurement::kSd), "0.001");
        dialog.Fields().Edit(CDialogVoltageMeasurement::kVoltage)->setText("1.02");
        // A deviation in exponent form, "1e-4", is accepted.
        dialog.Fields().Edit(CDialogVoltageMeasurement::kSd)->setText("1e-4");
        dialog.accept();
    };
    EXPECT_TRUE(EditVoltage(nullptr, meter, app, doc));
    EXPECT_DOUBLE_EQ(meter.m_value, 1.02);
    EXPECT_DOUBLE_EQ(meter.m_sd, 1e-4);

    // A shunt at bus 6; a negative susceptance is accepted as typed.
    CCapacitance shunt(0, 0, 0, 6);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogCapacitance&>(d);
        EXPECT_EQ(TextOf(dialog, CDialogCapacitance::kBus), "6");
        dialog.Fields().Edit(CDialogCapacitance::kSusceptance)->setText("-0.19");
        dialog.accept();
    };
    EXPECT_TRUE(EditCapacitance(nullptr, shunt, app, doc));
    EXPECT_DOUBLE_EQ(shunt.m_susceptance, -0.19);
    EXPECT_EQ(shunt.m_bus, 6);
}

class CurrentDirectionTest : public MeasurementDialogTest {
protected:
    void SetUp() override {
        // Rows: from, to, P, Q, |I|, over-limit flag.
        tarvex::test::writeFileText(tarvex::files::kBranchResults, "1 2 0.5 0.1 0.51 0\n"
                                                                   "2 1 -0.49 -0.12 0.52 0\n"
                                                                   "2 1 -0.40 -0.10 0.99 0\n");
    }
    // A member, so it is built before SetUp writes the results file and destroyed after the test.
    tarvex::test::ScopedWorkDir dir;
};

TEST_F(CurrentDirectionTest, WithPowerFlowResultsTheNewDirectionTakesItsCurrent) {
    app.m_usePowerFlowResults = true;
    CCurrent meter(0, 0, 1, 2, 0.51, 0.001);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogCurrentMeasurement&>(d);
        dialog.Control<QPushButton>(CDialogCurrentMeasurement::kChangeDirection)->click();
        EXPECT_EQ(TextOf(dialog, CDialogCurrentMeasurement::kBus1), "2");
        EXPECT_EQ(TextOf(dialog, CDialogCurrentMeasurement::kBus2), "1");
        EXPECT_EQ(TextOf(dialog, CDialogCurrentMeasurement::kCurrent), "0.520000");
        dialog.accept();
    };
    EXPECT_TRUE(EditCurrent(nullptr, meter, app, doc));
    EXPECT_EQ(meter.m_bus1, 2);
    EXPECT_EQ(meter.m_bus2, 1);
    EXPECT_NEAR(meter.m_value, 0.52, 1e-6);
    EXPECT_TRUE(ui.messages.empty());
}

// Without m_usePowerFlowResults, the results file is not read, so the current stays 0.3.
TEST_F(CurrentDirectionTest, WithoutPowerFlowResultsOnlyTheBusesSwap) {
    CCurrent meter(0, 0, 1, 2, 0.3, 0.001);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogCurrentMeasurement&>(d);
        dialog.ChangeDirection();
        dialog.accept();
    };
    EXPECT_TRUE(EditCurrent(nullptr, meter, app, doc));
    EXPECT_EQ(meter.m_bus1, 2);
    EXPECT_DOUBLE_EQ(meter.m_value, 0.3);
}

TEST_F(CurrentDirectionTest, MissingResultFileIsReportedAndTheCurrentKept) {
    // With the results file gone, the swap reports one message naming the file, still swaps the
    // buses and keeps the current, and OK still succeeds.
    std::remove(tarvex::files::kBranchResults);
    app.m_usePowerFlowResults = true;
    CCurrent meter(0, 0, 1, 2, 0.3, 0.001);
    ui.script = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogCurrentMeasurement&>(d);
        dialog.ChangeDirection();
        dialog.accept();
    };
    EXPECT_TRUE(EditCurrent(nullptr, meter, app, doc));
    EXPECT_DOUBLE_EQ(meter.m_value, 0.3);
    EXPECT_EQ(meter.m_bus1, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(tarvex::files::kBranchResults));
}

} // namespace
