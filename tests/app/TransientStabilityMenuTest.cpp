#include "tests/app/ProgramFixture.h"

#include "exchange/ClearingTimeCurves.h"
#include "exchange/StabilityCommands.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/RunProgram.h"
#include "view/VoltagePlotDrawing.h"
#include "view/VoltagePlotDrawingInput.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::readFileText;
using tarvex::test::writeFileText;
using Id = CommandId;

// The bundled nine-bus example with the fault at bus 7 cleared by opening line 7-5,
// run from the Analysis menu of the Transient Stability mode.
class TransientStabilityMenuTest : public ProgramFixture {
protected:
    void SetUp() override {
        writeFileText("tvx.err", readFileText("tvx.err") + "65 Transient settings unusable.\n");
        // Shown, so the panes have their sizes.
        frame().resize(800, 600);
        frame().show();
        QApplication::processEvents();
        const auto example =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / "transient-3-machine.tvx";
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        trigger(Id::ModeTransientStability);
        CSkemtorApp& s = state();
        s.m_tsTolerance = 0.0001;
        s.m_timeStep = 0.01;
        s.m_simTime = 1.0;
        s.m_faultKind = 1;
        s.m_faultBus1 = 7;
        s.m_faultBus2 = 5;
        s.m_faultStartTime = 0.0;
        s.m_faultClearTime = 0.1;
        s.m_plotVariableCount = 2;
        s.m_plotVariables[0] = "Bus 1";
        s.m_plotVariables[1] = "Bus 2";
    }
};

// The run leaves its curves for the plot pane and opens the pane, which starts folded
// away, so the swing curves show at once.
TEST_F(TransientStabilityMenuTest, RunShowsTheSwingCurvesInThePlotPane) {
    ASSERT_EQ(frame().Splitter()->sizes().at(1), 0);
    trigger(Id::RunTransientStability);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kTransientResults);
    EXPECT_GT(frame().Splitter()->sizes().at(1), 0);
    std::istringstream plot(readFileText("dyplot.dat"));
    int plotted = 0, records = 0;
    plot >> plotted >> records;
    EXPECT_EQ(plotted, 2);
    EXPECT_EQ(records, 101);
}

// The analysis status bar says whether the machines stayed in step (first swing within
// 180 degrees of machine 1) and, if not, when they fell out.
TEST_F(TransientStabilityMenuTest, TheVerdictSaysWhetherTheMachinesStayInStep) {
    trigger(Id::RunTransientStability);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    double largest = 0;
    frame().IdleUpdate();
    const std::string inStep = frame().AnalysisText()->text().toStdString();
    ASSERT_EQ(std::sscanf(inStep.c_str(), "In step, largest angle difference %lf", &largest), 1)
        << inStep;
    EXPECT_GT(largest, 10.0);
    EXPECT_LT(largest, 180.0);
    EXPECT_EQ(inStep.substr(inStep.size() - 2), "\u00b0");

    // Held to the end of the run, the fault drives a machine out of step after it began.
    state().m_faultClearTime = 1.0;
    trigger(Id::RunTransientStability);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    frame().IdleUpdate();
    const std::string outOfStep = frame().AnalysisText()->text().toStdString();
    double when = -1;
    ASSERT_EQ(std::sscanf(outOfStep.c_str(), "Out of step at %lf s", &when), 1) << outOfStep;
    EXPECT_GT(when, 0.0);
    EXPECT_LE(when, 1.0);
}

// A faulted line between two buses that no branch joins is refused before anything runs
// (the transient program would fault the first bus alone and say nothing).
TEST_F(TransientStabilityMenuTest, AFaultedLineThatIsNoBranchIsRefusedBeforeTheRun) {
    state().m_faultBus2 = 9; // 7-9: no branch in the nine-bus network
    trigger(Id::RunTransientStability);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Faulted line 7-9: no branch joins bus 7 and bus 9.", 0),
              0u)
        << ui.messages[0].text;
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults);
    EXPECT_FALSE(std::filesystem::exists("dyplot.dat"));

    state().m_faultBus1 = 9;
    state().m_faultBus2 = 6; // drawn 6-9: either direction is the branch
    trigger(Id::RunTransientStability);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kTransientResults);
}

// Steps whose Newton iterations stop at their limit (a tolerance finer than the
// arithmetic reaches) are not a solution: the run warns after drawing, with the count.
TEST_F(TransientStabilityMenuTest, StepsNotSolvedByNewtonAreWarnedAbout) {
    state().m_tsTolerance = 1e-15;
    trigger(Id::RunTransientStability);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, CStabilityCommands::kNotConvergedTitle);
    int steps = 0;
    ASSERT_EQ(std::sscanf(ui.messages[0].text.c_str(),
                          "Newton's method stopped at its iteration limit in %d time step", &steps),
              1)
        << ui.messages[0].text;
    EXPECT_GT(steps, 0);
    // As many as the engine logged.
    std::istringstream log(readFileText("ERROR.LOG"));
    int logged = 0;
    for (std::string line; std::getline(log, line);)
        logged += line.find("NOT CONVERGENCE") != std::string::npos;
    EXPECT_EQ(steps, logged);
}

// A failed run shows the catalogue's message and leaves no curves to draw.
TEST_F(TransientStabilityMenuTest, AFailedRunShowsItsStatusAndNoCurves) {
    state().m_timeStep = 0.0; // the settings file's initial value: refused by the program
    trigger(Id::RunTransientStability);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Transient settings unusable."), std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults);
    EXPECT_EQ(frame().Splitter()->sizes().at(1), 0);
}

// Transient Stability > Find Critical Clearing Time: the same bisection as the command
// line's --clearing-time-search, so the same critical clearing time on the same
// settings; the verdict names it and the curves left are those of a clearing in step.
TEST_F(TransientStabilityMenuTest, TheCriticalClearingTimeIsTheCommandLineOne) {
    CSkemtorApp& s = state();
    s.m_timeStep = 0.001;
    s.m_simTime = 1.5;
    trigger(Id::FindCriticalClearingTime);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    frame().IdleUpdate();
    const std::string verdict = frame().AnalysisText()->text().toStdString();
    double critical = 0, unstable = 0;
    ASSERT_EQ(std::sscanf(verdict.c_str(), "Critical clearing time %lf s (cleared at %lf s",
                          &critical, &unstable),
              2)
        << verdict;
    EXPECT_NEAR(unstable - critical, 0.001, 1.0E-9);
    EXPECT_EQ(s.m_faultClearTime, 0.1); // the chosen clearing time is kept
    EXPECT_EQ(s.m_resultState, CSkemtorApp::kTransientResults);

    const auto example =
        std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / "transient-3-machine.tvx";
    const auto cli = tarvex::test::runProgram(
        "stability --document '" + example.string() +
        "' --fault line --bus 7 --to 5 --start 0 --clear 0.1 --time 1.5 --step 0.001 "
        "--tolerance 0.0001 --clearing-time-search");
    ASSERT_EQ(cli.status, 0) << cli.output;
    double fromCli = 0;
    const auto at = cli.output.find("critical clearing time: ");
    ASSERT_NE(at, std::string::npos) << cli.output;
    ASSERT_EQ(std::sscanf(cli.output.c_str() + at, "critical clearing time: %lf", &fromCli), 1);
    EXPECT_DOUBLE_EQ(critical, fromCli);
}

// After the search the plot pane overlays the two runs either side of the critical
// clearing time, each in its colour with its clearing time in the legend: the in-step
// run's relative angles stay within a half turn, the other's swing beyond it. An
// ordinary run afterwards brings back the single-run picture.
TEST_F(TransientStabilityMenuTest, TheSearchOverlaysTheRunsEitherSideOfTheCriticalTime) {
    CSkemtorApp& s = state();
    s.m_timeStep = 0.002;
    s.m_simTime = 1.5;
    trigger(Id::FindCriticalClearingTime);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    frame().IdleUpdate();
    double critical = 0, unstable = 0;
    ASSERT_EQ(std::sscanf(frame().AnalysisText()->text().toStdString().c_str(),
                          "Critical clearing time %lf s (cleared at %lf s", &critical, &unstable),
              2);

    const std::filesystem::path folder = std::filesystem::current_path();
    const auto pair = CClearingTimeCurves::Read(folder);
    ASSERT_TRUE(pair);
    EXPECT_NEAR(pair->stableClearing, critical, 1e-9);
    EXPECT_NEAR(pair->unstableClearing, unstable, 1e-9);
    auto largestSwing = [](const std::filesystem::path& file) {
        auto curves = CVoltagePlotDrawingInput::ReadSwingCurves(file);
        EXPECT_TRUE(curves && curves->KeptPairs() == 2 && curves->records.size() > 700);
        if (!curves) return 0.0;
        curves->MakeAnglesRelative();
        double largest = 0;
        for (const auto& record : curves->records)
            largest = std::max(largest, std::fabs(static_cast<double>(record.b[1])));
        return largest;
    };
    EXPECT_LT(largestSwing(pair->stableFile), 180.0);
    EXPECT_GT(largestSwing(pair->unstableFile), 180.0);

    using tarvex::test::RecordingSurface;
    using tarvex::test::ToString;
    auto legend = [&] {
        RecordingSurface surface;
        CVoltagePlotDrawing(folder, {}).Draw(surface, state(), 800, 500);
        std::vector<std::string> found;
        for (const std::string& text : surface.Calls("text"))
            if (text.find("cleared at") != std::string::npos ||
                text.find("[Bus 2]") != std::string::npos)
                found.push_back(text.substr(text.find(' ', text.find(' ') + 1) + 1));
        return found;
    };
    const std::vector<std::string> overlay = legend();
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_EQ(overlay[0], "left " + ToString(CVoltagePlotDrawing::kInStepColor) + " default [" +
                              CVoltagePlotDrawing::ClearingLegend(true, critical) + "]");
    EXPECT_EQ(overlay[1], "left " + ToString(CVoltagePlotDrawing::kOutOfStepColor) + " default [" +
                              CVoltagePlotDrawing::ClearingLegend(false, unstable) + "]");

    trigger(Id::RunTransientStability);
    const std::vector<std::string> single = legend();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NE(single[0].find("[Bus 2]"), std::string::npos);
}

// The nine-bus example has three machines of like inertia: it does not reduce to one
// machine against an infinite bus, and the command says why; the run's curves stay.
TEST_F(TransientStabilityMenuTest, TheEqualAreaPictureRefusesANetworkOfThreeMachines) {
    for (const Id id : {Id::ShowEqualAreaPicture, Id::ShowEqualAreaPictureAgainstSlack}) {
        ui.messages.clear();
        trigger(id);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("does not reduce to one machine against an infinite "
                                           "bus. The network has 3 machines"),
                  std::string::npos)
            << ui.messages[0].text;
        EXPECT_EQ(state().m_resultState, CSkemtorApp::kTransientResults);
    }
}

} // namespace
