// Analysis > Step Through Power Flow: the player over the recorded steps of the last run,
// what the diagram and the plot pane show at each step, and the player that a failed run
// opens with its likely causes.
#include "tests/app/ProgramFixture.h"

#include "app/CPowerFlowStepPlayer.h"
#include "editor/DiagramPainter.h"
#include "exchange/PowerFlowSteps.h"
#include "model/Bus.h"
#include "model/draw/Format.h"
#include "tests/support/RecordingSurface.h"
#include "view/CSkemtorView.h"
#include "view/CVoltagePlotView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::RecordingSurface;
using Id = CommandId;

// The bundled IEEE 14-bus example in Power Flow mode, its load buses at 1 p.u. and every
// angle at 0 (Clear Results), so that a run takes several iterations.
class PowerFlowStepPlayerTest : public ProgramFixture {
protected:
    void SetUp() override {
        const auto example = std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / "ieee14.tvx";
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        trigger(Id::ModePowerFlow);
        trigger(Id::ClearResults);
    }

    CPowerFlowStepPlayer* player() { return program->StepPlayer(); }
    CSkemtorView& view() { return *frame().DiagramPane().view; }
    CVoltagePlotView& plot() { return *qobject_cast<CVoltagePlotView*>(frame().PlotPane()); }
    CPowerFlowSteps record() {
        std::optional<CPowerFlowSteps> steps = CPowerFlowSteps::Read(".");
        EXPECT_TRUE(steps.has_value());
        return steps ? *steps : CPowerFlowSteps();
    }

    // Every text the diagram draws with the display as it is now.
    std::vector<std::string> diagramTexts() {
        RecordingSurface surface;
        CDiagramPainter::Draw(surface, doc(), state(), view().Flows());
        return surface.Calls("text");
    }
    // The texts of the diagram's labels of bus `number`'s solved state.
    std::vector<std::string> labelOf(int number) {
        for (const auto& bus : doc().BusArray()) {
            if (bus->m_number != number) continue;
            RecordingSurface surface;
            CSkemtorApp shown = state();
            shown.m_resultState = CSkemtorApp::kPowerFlowResults;
            bus->DrawLabels(surface, shown);
            return surface.Calls("text");
        }
        return {};
    }

    void press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(player(), &event);
    }
};

TEST_F(PowerFlowStepPlayerTest, StepsThroughEveryRecordedStepByButtonsAndKeys) {
    trigger(Id::StepThroughPowerFlow);
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(ui.messages.empty());
    const CPowerFlowSteps steps = record();
    const int count = static_cast<int>(steps.Steps().size());
    ASSERT_GE(count, 6) << "a flat start takes several half-iterations";
    EXPECT_EQ(player()->StepCount(), count);
    EXPECT_EQ(player()->Current(), 0);

    struct Move {
        const char* name;
        std::function<void()> move;
        int expected; // -1: the last step
    };
    const Move moves[] = {
        {"Forward", [&] { player()->Forward(); }, 1},
        {"Forward", [&] { player()->Forward(); }, 2},
        {"Back", [&] { player()->Back(); }, 1},
        {"Last", [&] { player()->Last(); }, -1},
        {"Forward at the end", [&] { player()->Forward(); }, -1},
        {"Left", [&] { press(Qt::Key_Left); }, count - 2},
        {"First", [&] { player()->First(); }, 0},
        {"Back at the start", [&] { player()->Back(); }, 0},
        {"Right", [&] { press(Qt::Key_Right); }, 1},
        {"End", [&] { press(Qt::Key_End); }, -1},
        {"Home", [&] { press(Qt::Key_Home); }, 0},
    };
    for (const Move& move : moves) {
        move.move();
        const int expected = move.expected < 0 ? count - 1 : move.expected;
        ASSERT_EQ(player()->Current(), expected) << move.name;
        // The diagram, the plot pane and the player show the step moved to.
        const PowerFlowStep& step = steps.Steps()[static_cast<std::size_t>(expected)];
        const auto* shown = view().Flows().Step(state());
        ASSERT_NE(shown, nullptr) << move.name;
        EXPECT_EQ(shown->largestBus.value_or(0), step.largestBus) << move.name;
        EXPECT_TRUE(plot().ShowsPicture());
        EXPECT_TRUE(
            player()->StepText().startsWith(QStringLiteral("Step %1 of %2: Iteration %3, %4 half")
                                                .arg(expected + 1)
                                                .arg(count)
                                                .arg(step.iteration)
                                                .arg(QChar::fromLatin1(step.half))))
            << player()->StepText().toStdString();
        EXPECT_TRUE(player()->LargestText().endsWith(
            QStringLiteral(" p.u. at bus %1").arg(step.largestBus)))
            << player()->LargestText().toStdString();
    }
}

TEST_F(PowerFlowStepPlayerTest, StepsShowTheirStateAndTheLastShowsTheRunsResults) {
    trigger(Id::RunPowerFlow);
    ASSERT_TRUE(ui.messages.empty());
    ASSERT_EQ(state().m_resultState, CSkemtorApp::kPowerFlowResults);
    const std::vector<std::string> results = diagramTexts();
    const std::string verdict = state().m_statusText;
    const CPowerFlowSteps steps = record();
    // The player replays this run, not a second one from its solution.
    trigger(Id::StepThroughPowerFlow);
    ASSERT_NE(player(), nullptr);
    ASSERT_EQ(player()->StepCount(), static_cast<int>(steps.Steps().size()));

    // A load bus early in the run carries the voltage and angle of that step.
    const int bus = 14;
    const int at = steps.IndexOf(bus);
    ASSERT_GE(at, 0);
    player()->ShowStep(2);
    const PowerFlowStep& early = steps.Steps()[2];
    const std::vector<std::string> texts = diagramTexts();
    auto shows = [&](const std::string& label) {
        for (const std::string& text : texts)
            if (text.find("[" + label + "]") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows(FormatText("%.3f p.u.", early.voltagePu[static_cast<std::size_t>(at)])));
    EXPECT_TRUE(shows(FormatText("%.2f\u00b0", early.angleDeg[static_cast<std::size_t>(at)])));
    EXPECT_NE(texts, results);

    // The last step draws exactly what the results display draws, and the record's final
    // state is the one the results hold.
    player()->Last();
    EXPECT_EQ(diagramTexts(), results);
    for (const auto& solved : doc().BusArray()) {
        const int k = steps.IndexOf(solved->m_number);
        ASSERT_GE(k, 0);
        EXPECT_NEAR(steps.Steps().back().voltagePu[static_cast<std::size_t>(k)],
                    solved->m_pfVoltage, 1e-4)
            << "bus " << solved->m_number;
        EXPECT_NEAR(steps.Steps().back().angleDeg[static_cast<std::size_t>(k)], solved->m_pfAngle,
                    1e-2)
            << "bus " << solved->m_number;
    }

    // Closing brings back the results display: no step, the voltage profile, the verdict.
    player()->ShowStep(1);
    EXPECT_NE(state().m_statusText, verdict);
    player()->close();
    QApplication::processEvents();
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(view().Flows().step, nullptr);
    EXPECT_FALSE(plot().ShowsPicture());
    EXPECT_EQ(state().m_statusText, verdict);
    EXPECT_EQ(diagramTexts(), results);
}

TEST_F(PowerFlowStepPlayerTest, ANewtonRunStepsByWholeIterations) {
    state().m_pfMethod = 1;
    trigger(Id::StepThroughPowerFlow);
    ASSERT_NE(player(), nullptr);
    const CPowerFlowSteps steps = record();
    ASSERT_EQ(steps.RunMethod(), CPowerFlowSteps::Method::NewtonRaphson);
    ASSERT_EQ(player()->StepCount(), static_cast<int>(steps.Steps().size()));
    ASSERT_GE(player()->StepCount(), 3);
    EXPECT_EQ(
        player()->StepText(),
        QStringLiteral("Step 1 of %1: Iteration 0, the starting state").arg(player()->StepCount()));
    player()->Forward();
    EXPECT_EQ(player()->StepText(),
              QStringLiteral("Step 2 of %1: Iteration 1").arg(player()->StepCount()));
    // Every bus but the slack has an equation in a Newton iteration.
    const auto* shown = view().Flows().Step(state());
    ASSERT_NE(shown, nullptr);
    for (const auto& bus : shown->buses)
        EXPECT_EQ(bus.mismatch.has_value(), bus.number != steps.SlackBus()) << bus.number;
}

TEST_F(PowerFlowStepPlayerTest, GeneratorsSwitchedToLoadBusesAreAnnouncedAtTheirStep) {
    // Four times the load drives the generators to their reactive limits.
    for (const auto& bus : doc().BusArray()) {
        bus->m_loadP *= 4.0;
        bus->m_loadQ *= 4.0;
    }
    trigger(Id::RunPowerFlow);
    ASSERT_NE(player(), nullptr);
    const CPowerFlowSteps steps = record();
    int announced = 0;
    for (int k = 0; k < player()->StepCount(); ++k) {
        player()->ShowStep(k);
        const PowerFlowStep& step = steps.Steps()[static_cast<std::size_t>(k)];
        const auto* shown = view().Flows().Step(state());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->switchedToLoad, step.switchedToLoad) << "step " << k + 1;
        const std::string news = player()->AnnouncementText().toStdString();
        EXPECT_EQ(news.find("now a load bus") != std::string::npos ||
                      news.find("now load buses") != std::string::npos,
                  !step.switchedToLoad.empty())
            << "step " << k + 1 << ": " << news;
        if (step.switchedToLoad.empty()) continue;
        ++announced;
        for (const int bus : step.switchedToLoad)
            EXPECT_NE(news.find(std::to_string(bus)), std::string::npos) << news;
        EXPECT_NE(state().m_statusText.find(news), std::string::npos) << state().m_statusText;
    }
    EXPECT_GT(announced, 0);
}

TEST_F(PowerFlowStepPlayerTest, AnotherCommandClosesThePlayerFirst) {
    trigger(Id::StepThroughPowerFlow);
    ASSERT_NE(player(), nullptr);
    trigger(Id::ViewZoomIn);
    EXPECT_NE(player(), nullptr) << "zooming keeps the step on the diagram";
    trigger(Id::ModeNetworkEdit);
    QApplication::processEvents();
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(view().Flows().step, nullptr);
}

// Runs that fail: the message says so and names the likely causes, and the player opens
// at the run's last step with the bus of the largest mismatch framed.
struct Failure {
    const char* name;
    std::function<void(CSkemtorApp&, CSkemtorDoc&)> spoil;
    const char* says; // part of the message
    CPowerFlowSteps::Outcome outcome;
};

class FailedRunTest : public PowerFlowStepPlayerTest,
                      public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedRunTest, OpensThePlayerAtTheLastStepAndNamesTheCauses) {
    GetParam().spoil(state(), doc());
    trigger(Id::RunPowerFlow);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_NE(text.find("The step player shows the last steps"), std::string::npos) << text;

    const CPowerFlowSteps steps = record();
    EXPECT_EQ(steps.RunOutcome(), GetParam().outcome);
    ASSERT_NE(player(), nullptr);
    ASSERT_EQ(player()->StepCount(), static_cast<int>(steps.Steps().size()));
    EXPECT_EQ(player()->Current(), player()->StepCount() - 1);
    const auto* shown = view().Flows().Step(state());
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(steps.Steps().back().largestBus, 0);
    EXPECT_EQ(shown->largestBus.value_or(0), steps.Steps().back().largestBus);
    // The causes the message lists are the player's too.
    if (!player()->CausesText().isEmpty()) {
        EXPECT_NE(text.find(player()->CausesText().toStdString()), std::string::npos) << text;
    }
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults);
}

INSTANTIATE_TEST_SUITE_P(
    IeeeFourteen, FailedRunTest,
    ::testing::Values(
        // Four times the load: the generators run into their reactive limits and the
        // run diverges.
        Failure{"Diverges",
                [](CSkemtorApp&, CSkemtorDoc& doc) {
                    for (const auto& bus : doc.BusArray()) {
                        bus->m_loadP *= 4.0;
                        bus->m_loadQ *= 4.0;
                    }
                },
                "Likely causes:\n- The generator at bus", CPowerFlowSteps::Outcome::Diverged},
        // Two iterations from a flat start cannot meet the tolerance.
        Failure{"UsesUpItsIterations",
                [](CSkemtorApp& app, CSkemtorDoc&) { app.m_pfMaxIterations = 2; },
                "did not converge in 2 iterations", CPowerFlowSteps::Outcome::NotConverged}),
    [](const ::testing::TestParamInfo<Failure>& failure) {
        return std::string(failure.param.name);
    });

} // namespace
