#include "app/CDesktopApp.h"
#include "app/CHeldMessagesUserInterface.h"
#include "app/CMainFrame.h"
#include "app/CPowerFlowStepPlayer.h"
#include "editor/PowerFlowStepPictures.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/PowerFlowFailureHelp.h"
#include "exchange/PowerFlowSteps.h"
#include "view/CSkemtorView.h"
#include "view/CVoltagePlotView.h"
#include "view/ConvergenceHistoryDrawing.h"

#include <memory>
#include <optional>
#include <string>

// The power flow lab: every run of the power flow command records its steps, a run that
// fails opens them, and Step Through Power Flow replays the last run on the diagram and
// in the plot pane.
namespace {

// The folder of the runs: the program's working folder.
const char* const kRunFolder = ".";

// The note added to the message of a run that did not converge or diverged.
std::string failureNote(const CPowerFlowSteps& steps) {
    std::string note = CPowerFlowFailureHelp::Text(CPowerFlowFailureHelp::Causes(steps));
    if (note.empty()) note = "No likely cause was found in the case data.\n";
    return note + "The step player shows the last steps of the run; the framed bus has the "
                  "largest mismatch.";
}

} // namespace

void CDesktopApp::RegisterPowerFlowStepCommands() {
    m_commands->Add({.id = CommandId::StepThroughPowerFlow,
                     .label = "Step &Through Power Flow",
                     .prompt = "Replay the last power flow run one half-iteration at a time on "
                               "the diagram",
                     .enabled = [this] { return m_state.m_mode == Mode::PowerFlow; },
                     .run = [this] { StepThroughPowerFlow(); },
                     .kind = CCommandRegistry::Kind::Analysis});
}

void CDesktopApp::RunPowerFlowRecordingSteps() {
    CloseStepPlayer();
    // The messages of a failed run wait for its likely causes.
    CHeldMessagesUserInterface held(m_ui);
    CPowerFlowCommands command(m_doc, m_state, held, m_errors, m_runPowerFlow);
    command.SetRecordSteps(true);
    command.RunPowerFlow();
    std::optional<CPowerFlowSteps> steps = CPowerFlowSteps::Read(kRunFolder);
    if (!steps || steps->Steps().empty() || steps->Converged()) {
        held.Release();
        return;
    }
    const std::string note = failureNote(*steps);
    const int last = static_cast<int>(steps->Steps().size()) - 1;
    OpenStepPlayer(std::move(*steps), last);
    held.Release(note, CPowerFlowCommands::kNotConvergedTitle);
}

void CDesktopApp::StepThroughPowerFlow() {
    // The record of the run whose results are shown; a new run when none are: a second
    // run would start from the solution and tell nothing.
    std::optional<CPowerFlowSteps> steps;
    if (m_state.m_resultState == CSkemtorApp::kPowerFlowResults)
        steps = CPowerFlowSteps::Read(kRunFolder);
    if (!steps || steps->Steps().empty()) {
        RunPowerFlowRecordingSteps();
        // A run that failed is open at its last step already; one that stopped before
        // iterating has been reported.
        if (m_stepPlayer || m_state.m_resultState != CSkemtorApp::kPowerFlowResults) return;
        steps = CPowerFlowSteps::Read(kRunFolder);
    }
    if (!steps || steps->Steps().empty()) {
        m_ui.ShowMessage(CPowerFlowStepPlayer::kTitle,
                         "The last power flow run left no record of its steps.",
                         CUserInterface::Icon::Exclamation);
        return;
    }
    OpenStepPlayer(std::move(*steps), 0);
}

void CDesktopApp::OpenStepPlayer(CPowerFlowSteps steps, int first) {
    CloseStepPlayer();
    m_statusBeforeSteps = m_state.m_statusText;
    auto* player = new CPowerFlowStepPlayer(
        std::move(steps), first,
        [this](const CPowerFlowSteps& shown, int index) { ShowPowerFlowStep(shown, index); },
        [this] { PowerFlowStepsClosed(); }, m_frame.get());
    player->setAttribute(Qt::WA_DeleteOnClose);
    m_stepPlayer = player;
    // Beside the diagram's upper right corner, clear of the toolbars.
    player->adjustSize();
    const QRect frame = m_frame->geometry();
    player->move(frame.right() - player->width() - 24, frame.top() + 90);
    player->show();
    m_frame->RevealPlotPane();
}

void CDesktopApp::ShowPowerFlowStep(const CPowerFlowSteps& steps, int index) {
    if (!m_frame) return;
    if (CSkemtorView* view = m_frame->DiagramPane().view) {
        CFlowDisplay flows = view->Flows();
        flows.step = std::make_shared<const CPowerFlowStepDisplay>(
            CPowerFlowStepPictures::Diagram(steps, index));
        view->SetFlows(flows);
    }
    if (auto* plot = qobject_cast<CVoltagePlotView*>(m_frame->PlotPane()))
        plot->ShowPicture([input = CConvergenceHistoryDrawing::FromSteps(steps, index)](
                              CDrawSurface& surface, int width, int height) {
            CConvergenceHistoryDrawing::Draw(surface, input, width, height);
        });
    const PowerFlowStep& step = steps.Steps()[static_cast<std::size_t>(index)];
    std::string text = CPowerFlowStepPictures::Name(
                           step, steps.RunMethod() == CPowerFlowSteps::Method::NewtonRaphson) +
                       ":  " + CPowerFlowStepPictures::Largest(step);
    if (const std::string news = CPowerFlowStepPictures::Announcement(step); !news.empty())
        text += "  " + news;
    m_state.m_statusText = text;
    m_ui.ShowAnalysisStatus(text);
    RedrawAllViews();
}

void CDesktopApp::PowerFlowStepsClosed() {
    if (!m_frame) return;
    if (CSkemtorView* view = m_frame->DiagramPane().view) {
        CFlowDisplay flows = view->Flows();
        flows.step.reset();
        view->SetFlows(flows);
    }
    if (auto* plot = qobject_cast<CVoltagePlotView*>(m_frame->PlotPane())) plot->ShowPicture({});
    m_state.m_statusText = m_statusBeforeSteps;
    m_ui.ShowAnalysisStatus(m_statusBeforeSteps);
    RedrawAllViews();
}

void CDesktopApp::CloseStepPlayer() {
    if (m_stepPlayer) m_stepPlayer->close();
    m_stepPlayer = nullptr;
}
