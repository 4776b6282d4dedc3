/*
 * Checks that the command table enables, checks and runs commands according to the mode and tool
 * held in the application state. Most tests write fields of state() directly and then call
 * Commands().Update() before reading an action's enabled or checked flag. trigger() runs a command
 * as a menu click would. Because of the Update step, a flag read afterwards reflects the state the
 * test just set, not the state left over from an earlier step.
 */
#include "tests/app/ProgramFixture.h"

#include <QToolBar>

namespace {

using tarvex::test::ProgramFixture;
using Mode = CSkemtorApp::Mode;
using Tool = CSkemtorApp::Tool;
using Id = CommandId;

// Only these six modes are tried. A rule is checked against each of them and against no other.
const Mode kModes[] = {Mode::NetworkEdit,  Mode::PowerFlow,          Mode::StateEstimation,
                       Mode::ShortCircuit, Mode::TransientStability, Mode::OptimalPowerFlow};

// For each command, the modes in which it is enabled.
struct ModeRule {
    // The command whose action is read.
    Id id;
    // An empty list means the command is expected to be disabled in every mode.
    std::vector<Mode> enabledIn;
};

class CommandRulesTest : public ProgramFixture {
protected:
    // Update runs before every read, so the action's flag follows the mode or result state the
    // test has just written rather than the one from the previous check.
    bool enabled(Id id) {
        program->Commands().Update();
        return action(id)->isEnabled();
    }
};

TEST_F(CommandRulesTest, EnableRulesFollowTheMode) {
    // Copies the six modes into a vector, so a rule can name `all` for a command that no mode
    // disables.
    const std::vector<Mode> all(std::begin(kModes), std::end(kModes));
    // With the fixture's fresh document, ToolCurrentMeasurement, NoAnalysisAvailable,
    // NoMeasurementsAvailable and EditUndo are expected to be disabled in every mode.
    // ToolGenerator, for example, is enabled only in TransientStability and OptimalPowerFlow.
    const ModeRule rules[] = {
        {Id::ToolPointer, all},
        {Id::ToolHorizontalBus, all},
        {Id::ToolVerticalBus, all},
        {Id::ToolLine, all},
        {Id::ToolCapacitor, all},
        {Id::ToolCircuitBreaker, {Mode::NetworkEdit}},
        {Id::ToolCurrentMeasurement, {}},
        {Id::ToolPowerFlowMeasurement, {Mode::StateEstimation}},
        {Id::ToolPowerInjectionMeasurement, {Mode::StateEstimation}},
        {Id::ToolVoltageMeasurement, {Mode::StateEstimation}},
        {Id::ToolGenerator, {Mode::TransientStability, Mode::OptimalPowerFlow}},
        {Id::ToolImpedanceToGround, {Mode::ShortCircuit}},
        {Id::ToolShortCircuit, {Mode::ShortCircuit}},
        {Id::RunPowerFlow, {Mode::PowerFlow}},
        {Id::RunObservability, {Mode::StateEstimation}},
        {Id::RunWlsEstimation, {Mode::StateEstimation}},
        {Id::RunLavEstimation, {Mode::StateEstimation}},
        {Id::RunMeterPlacement, {Mode::StateEstimation}},
        {Id::SetMeterCost, {Mode::StateEstimation}},
        {Id::RunShortCircuit, {Mode::ShortCircuit}},
        {Id::RunTransientStability, {Mode::TransientStability}},
        {Id::RunOptimalPowerFlow, {Mode::OptimalPowerFlow}},
        {Id::DisplayLosses, all},
        {Id::SavePowerFlowReport, all},
        {Id::UsePowerFlowResults, all},
        {Id::DeleteAllMeasurements, all},
        {Id::AnalysisOptions, all},
        {Id::CreateIeeeDataFile, all},
        {Id::PlotOptions, all},
        {Id::ModeShortCircuit, all},
        {Id::ModeNetworkEdit, all},
        {Id::NoAnalysisAvailable, {}},
        {Id::NoMeasurementsAvailable, {}},
        {Id::EditUndo, {}},
    };
    // Thirty-four rules crossed with six modes make 204 checks, and a failure names the command
    // and the mode as integers.
    for (const ModeRule& rule : rules)
        for (Mode mode : kModes) {
            // The mode is written straight into the state, not set through a mode command, so no
            // side effect of a mode change runs between checks.
            state().m_mode = mode;
            // True exactly when the mode is listed. For example, RunPowerFlow in ShortCircuit
            // gives false.
            const bool expected = std::find(rule.enabledIn.begin(), rule.enabledIn.end(), mode) !=
                                  rule.enabledIn.end();
            EXPECT_EQ(enabled(rule.id), expected)
                << "command " << static_cast<int>(rule.id) << " mode " << static_cast<int>(mode);
        }
}

// Each pass puts results back first, so ClearResults starts enabled. The pass then expects that
// mode command to wipe the results and gray ClearResults again.
TEST_F(CommandRulesTest, ClearResultsNeedsResultsAndEveryModeChangeRemovesThem) {
    for (Id modeCommand :
         {Id::ModeNetworkEdit, Id::ModePowerFlow, Id::ModeStateEstimation, Id::ModeShortCircuit,
          Id::ModeTransientStability, Id::ModeOptimalPowerFlow}) {
        // The results are marked without running any analysis, so only the enable rule of
        // ClearResults and the reset done by the mode command are under test.
        state().m_resultState = CSkemtorApp::kPowerFlowResults;
        EXPECT_TRUE(enabled(Id::ClearResults));
        trigger(modeCommand);
        EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults) << static_cast<int>(modeCommand);
        EXPECT_FALSE(enabled(Id::ClearResults));
    }
}

// After each mode command, the state holds that mode and, of the six mode actions, only the
// triggered one is checked.
TEST_F(CommandRulesTest, ModeCommandsSetTheModeAndItsCheckMark) {
    const std::pair<Id, Mode> modes[] = {
        {Id::ModePowerFlow, Mode::PowerFlow},
        {Id::ModeStateEstimation, Mode::StateEstimation},
        {Id::ModeShortCircuit, Mode::ShortCircuit},
        {Id::ModeTransientStability, Mode::TransientStability},
        {Id::ModeOptimalPowerFlow, Mode::OptimalPowerFlow},
        {Id::ModeNetworkEdit, Mode::NetworkEdit},
    };
    for (const auto& [id, mode] : modes) {
        trigger(id);
        EXPECT_EQ(state().m_mode, mode);
        // Compares the triggered action against every other one, so the mode check marks must act
        // as a group where only one can be on at a time.
        for (const auto& [other, otherMode] : modes)
            EXPECT_EQ(action(other)->isChecked(), other == id) << static_cast<int>(other);
    }
}

// StateEstimation is set first because the rule table enables ToolVoltageMeasurement in that mode
// only. A disabled command would not run.
TEST_F(CommandRulesTest, ToolCommandsArmTheToolAndCheckOnlyIt) {
    state().m_mode = Mode::StateEstimation;
    trigger(Id::ToolVoltageMeasurement);
    EXPECT_EQ(state().m_tool, Tool::VoltageMeasurement);
    EXPECT_TRUE(action(Id::ToolVoltageMeasurement)->isChecked());
    EXPECT_FALSE(action(Id::ToolPointer)->isChecked());
    // Clicking it again leaves it armed: a check mark shows state, it does not toggle it.
    trigger(Id::ToolVoltageMeasurement);
    EXPECT_EQ(state().m_tool, Tool::VoltageMeasurement);
    EXPECT_TRUE(action(Id::ToolVoltageMeasurement)->isChecked());

    // Arming a different tool moves the check mark, so no more than one tool shows as armed.
    trigger(Id::ToolHorizontalBus);
    EXPECT_EQ(state().m_tool, Tool::HorizontalBus);
    EXPECT_FALSE(action(Id::ToolVoltageMeasurement)->isChecked());
    EXPECT_TRUE(action(Id::ToolHorizontalBus)->isChecked());
}

// Execute reports false for a command its rules disable and leaves the state alone. The tool stays
// at Pointer, and RunPowerFlow raises no message.
TEST_F(CommandRulesTest, DisabledCommandsDoNotRunWhenTriggered) {
    state().m_mode = Mode::NetworkEdit;
    program->Commands().Update();
    EXPECT_FALSE(program->Commands().Execute(Id::ToolVoltageMeasurement));
    EXPECT_EQ(state().m_tool, Tool::Pointer);
    EXPECT_FALSE(program->Commands().Execute(Id::RunPowerFlow));
    EXPECT_TRUE(ui.messages.empty());
}

// CircuitBreaker is enabled only in NetworkEdit, so leaving that mode must drop it back to
// Pointer. Line is enabled in every mode, so it survives the switch to StateEstimation.
TEST_F(CommandRulesTest, AToolTheModeGraysDoesNotStayArmed) {
    state().m_mode = Mode::NetworkEdit;
    trigger(Id::ToolCircuitBreaker);
    ASSERT_EQ(state().m_tool, Tool::CircuitBreaker);
    trigger(Id::ModePowerFlow);
    EXPECT_EQ(state().m_tool, Tool::Pointer);
    // A tool every mode offers stays.
    trigger(Id::ToolLine);
    trigger(Id::ModeStateEstimation);
    EXPECT_EQ(state().m_tool, Tool::Line);
}

// The flag is written directly, and Update alone must bring the check mark into line with it.
TEST_F(CommandRulesTest, UsePowerFlowResultsIsCheckedWhileOn) {
    state().m_usePowerFlowResults = true;
    program->Commands().Update();
    EXPECT_TRUE(action(Id::UsePowerFlowResults)->isChecked());
    // Switching it off asks nothing and touches no meter.
    trigger(Id::UsePowerFlowResults);
    EXPECT_FALSE(state().m_usePowerFlowResults);
    EXPECT_FALSE(action(Id::UsePowerFlowResults)->isChecked());
    EXPECT_TRUE(ui.questions.empty());
}

// MarkSaved clears the modified flag, so the later IsModified check shows that meter placement
// itself changed the document. The single cost dialog is expected to list three entries, and
// placement must add at least two meters.
TEST_F(CommandRulesTest, MeterCostAndPlacementRunOnTheDiagram) {
    // Two buses and one branch: the cost list holds the flow 1-2 and both injections; the
    // one angle needs one meter and a spare against its loss.
    buildTwoBusNetwork();
    program->History().MarkSaved();
    state().m_mode = Mode::StateEstimation;
    trigger(Id::SetMeterCost);
    EXPECT_EQ(ui.meterCostDialogs, std::vector<int>{3});
    trigger(Id::RunMeterPlacement);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_GE(doc().GetPowerInjectionCount() + doc().GetPowerFlowCount(), 2);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kObservabilityResults);
}

TEST_F(CommandRulesTest, RunShortCircuitSolvesAFaultOnTheDiagram) {
    // The two-bus network with a generator reactance of 0.2 at bus 1 and a three-phase
    // fault at bus 2: I = 1 / (j0.2 + j0.1) = 3.333 p.u. at -90 degrees.
    buildTwoBusNetwork();
    auto source = std::make_unique<CZground>(0, 0, 0, 1);
    source->m_x1 = 0.2;
    source->m_posEnabled = 1;
    doc().AddZground(std::move(source));
    doc().AddShort(std::make_unique<CShort>(0, 0, 0, 2));
    state().m_mode = Mode::ShortCircuit;
    trigger(Id::RunShortCircuit);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kShortCircuitResults);
    // 1 / (0.2 + 0.1) = 3.333 p.u. GetBus takes an array index, so index 1 is the second bus,
    // where the fault sits.
    EXPECT_NEAR(doc().GetBus(1)->m_scCurrent, 1 / 0.3, 1e-5);
    EXPECT_NEAR(doc().GetBus(1)->m_scCurrentAngle, -90, 1e-4);
}

TEST_F(CommandRulesTest, ToolbarsHoldTheirButtonsInOrderWithTheirTooltips) {
    // Separators come out as "---", so the expected lists show where each button group breaks as
    // well as the order of the tooltips.
    auto tooltips = [](QToolBar* bar) {
        QStringList texts;
        for (QAction* button : bar->actions())
            texts << (button->isSeparator() ? QStringLiteral("---") : button->toolTip());
        return texts;
    };
    EXPECT_EQ(tooltips(frame().StandardToolBar()),
              QStringList(
                  {"New", "Open", "Save", "---", "Cut", "Copy", "Paste", "---", "Print", "About"}));
    EXPECT_EQ(
        tooltips(frame().ElementToolBar()),
        QStringList({"Choose to return to pointer", "---", "Place a Vertical Bus",
                     "Place a Horizontal Bus", "Place a Line or Transformer", "Place a Capacitor",
                     "---", "Place a Circuit Breaker", "---", "Place a Power Flow Measurement",
                     "Place a Current Measurement", "Place a Power Injection Measurement",
                     "Place a Voltage Measurement", "Place a Generator", "---",
                     "Place an Impedance to Ground", "Place a Short Circuit"}));
    // The button and the menu item are one action.
    EXPECT_TRUE(frame().ElementToolBar()->actions().contains(action(Id::ToolLine)));
    // The status tip is a separate text from the tooltip "Choose to return to pointer".
    EXPECT_EQ(action(Id::ToolPointer)->statusTip(), "Pointer");
}

} // namespace
