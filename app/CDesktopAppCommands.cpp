// The command table: every command of the main window with its label, shortcuts,
// tooltip, status prompt, toolbar image, enable and check rules and handler.
#include "app/CDesktopApp.h"

#include "app/CDesktopUserInterface.h"
#include "app/CFlowChoices.h"
#include "app/CLabReportCommands.h"
#include "app/CMainFrame.h"
#include "app/CQtWaitCursor.h"
#include "dialogs/CommandDialogs.h"
#include "dialogs/DialogAnalysisOptions.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Observability.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "engine/stability/Stability.h"
#include "exchange/ClearingTimeCurves.h"
#include "exchange/ClearingTimeSearch.h"
#include "exchange/LavCommands.h"
#include "exchange/ObservabilityCommands.h"
#include "exchange/OptimalPowerFlowCommands.h"
#include "exchange/PlacementCommands.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ShortCircuitCommands.h"
#include "exchange/StabilityCommands.h"
#include "exchange/WlsCommands.h"
#include "exchange/import/CaseImport.h"
#include "model/ModeTraits.h"
#include "model/StabilityDefaults.h"
#include "view/CSkemtorView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

using Id = CommandId;
using Icon = CToolbarIcons::Kind;
using CommandKind = CCommandRegistry::Kind;
using Command = CCommandRegistry::Command;
using Mode = CSkemtorApp::Mode;
using Tool = CSkemtorApp::Tool;

namespace {

// Turns a braced list of key sequences into the QList that Command::shortcuts holds, keeping their
// order so the first stays the one menus show.
QList<QKeySequence> keys(std::initializer_list<QKeySequence> list) {
    return QList<QKeySequence>(list);
}

// The element tools; each arms its tool through the command of the same number.
struct ToolCommand {
    // The editor tool the command arms; it must equal id as a number, which the check below
    // enforces.
    Tool tool;
    Id id;
    // Menu text; the ampersand marks the mnemonic letter.
    const char* label;
    // Shown over the toolbar button.
    const char* tooltip;
    const char* prompt;
    // The toolbar image; every tool in the table has one.
    Icon icon;
};
// Thirteen tools, registered in this order by RegisterToolCommands with the pointer first; the
// same table feeds the compile-time check below.
constexpr ToolCommand kToolCommands[] = {
    {Tool::Pointer, Id::ToolPointer, "&Pointer", "Choose to return to pointer", "Pointer",
     Icon::Pointer},
    {Tool::HorizontalBus, Id::ToolHorizontalBus, "&Horizontal", "Place a Horizontal Bus",
     "Place a Horizontal Bus", Icon::HorizontalBus},
    {Tool::VerticalBus, Id::ToolVerticalBus, "&Vertical", "Place a Vertical Bus",
     "Place a Vertical Bus", Icon::VerticalBus},
    {Tool::Line, Id::ToolLine, "&Line", "Place a Line or Transformer",
     "Place a Line or Transformer", Icon::Line},
    {Tool::Capacitor, Id::ToolCapacitor, "&Capacitor", "Place a Capacitor", "Place a Capacitor",
     Icon::Capacitor},
    {Tool::CircuitBreaker, Id::ToolCircuitBreaker, "Circuit &Breaker", "Place a Circuit Breaker",
     "Place a Circuit Breaker", Icon::CircuitBreaker},
    {Tool::CurrentMeasurement, Id::ToolCurrentMeasurement, "&Current",
     "Place a Current Measurement", "Place a Current Measurement", Icon::CurrentMeasurement},
    {Tool::PowerFlowMeasurement, Id::ToolPowerFlowMeasurement, "Power &Flow",
     "Place a Power Flow Measurement", "Place a Power Flow Measurement",
     Icon::PowerFlowMeasurement},
    {Tool::PowerInjectionMeasurement, Id::ToolPowerInjectionMeasurement, "Power &Injection",
     "Place a Power Injection Measurement", "Place a Power Injection Measurement",
     Icon::PowerInjectionMeasurement},
    {Tool::VoltageMeasurement, Id::ToolVoltageMeasurement, "&Voltage",
     "Place a Voltage Measurement", "Place a Voltage Measurement", Icon::VoltageMeasurement},
    {Tool::Generator, Id::ToolGenerator, "&Generator", "Place a Generator", "Place a Generator",
     Icon::Generator},
    {Tool::ImpedanceToGround, Id::ToolImpedanceToGround, "Impedance to &Ground",
     "Place an Impedance to Ground", "Place an Impedance to Ground", Icon::ImpedanceToGround},
    {Tool::ShortCircuit, Id::ToolShortCircuit, "&Short Circuit", "Place a Short Circuit",
     "Place a Short Circuit", Icon::ShortCircuit},
};

// The editor's tools and the commands that arm them are two enumerations of the same
// numbers: a tool is armed by the command whose id equals it.
constexpr bool toolsMatchTheirCommands() {
    // Runs at compile time: each entry's tool and id are compared as integers, so if Tool::Line
    // were 3 and Id::ToolLine 4 the function would yield false.
    for (const ToolCommand& t : kToolCommands)
        if (static_cast<int>(t.tool) != static_cast<int>(t.id)) return false;
    return true;
}
// A mismatch stops the build instead of letting a menu item arm a different tool at run time.
static_assert(toolsMatchTheirCommands(), "CSkemtorApp::Tool and the CommandId::Tool* ids differ");

} // namespace

// The groups are registered during construction, before the frame exists; Add applies each
// command's rules at once, which is why several rules test m_frame first, and Add throws a
// logic_error if two groups claim the same id.
void CDesktopApp::RegisterCommands() {
    RegisterFileCommands();
    RegisterViewCommands();
    RegisterModeCommands();
    RegisterToolCommands();
    RegisterAnalysisCommands();
    RegisterEstimationLabCommands();
    RegisterPowerFlowStepCommands();
    RegisterHelpCommands();
    RegisterFolderCommands();
    RegisterResultsCommands();
}

// The swing curves are the run's only result, drawn in the plot pane; a pane still
// folded away is opened so they show right after the command.
void CDesktopApp::RunTransientStability() {
    // A fresh command object is built for each run over the shared document and state, with the
    // stability engine's entry point wrapped in a lambda.
    CStabilityCommands(m_doc, m_state, m_ui, m_errors, m_runPowerFlow, [] {
        tarvex::engine::stability::TSMAIN();
    }).RunTransientStability();
    // A run that fails leaves a different result state, and then the plot pane stays as it is.
    if (m_state.m_resultState == CSkemtorApp::kTransientResults) m_frame->RevealPlotPane();
}

void CDesktopApp::ImportCase() {
    // Cancelling the file dialog leaves everything untouched.
    const std::optional<std::string> chosen = m_ui.AskImportCaseName();
    if (!chosen) return;
    // Imported into a document of its own: a refused case changes nothing, and the open
    // document is asked about only once there is something to put in its place.
    CSkemtorDoc imported;
    // The copy starts from the current state so the importer has the run-time settings to work
    // with; only the MVA base and case name are taken back from it below.
    CSkemtorApp importedState = m_state;
    CCaseDocumentBuilder::Result result;
    {
        CQtWaitCursor wait;
        // The wait cursor lasts only while the file is read and converted.
        result = CCaseImport::ImportFile(*chosen, imported, importedState);
    }
    if (!result.ok) {
        // The importer's message explains the refusal; nothing has been asked about or discarded
        // yet.
        m_ui.ShowMessage("Import Case", result.message, CUserInterface::Icon::Exclamation);
        return;
    }
    // Asked only after a good import; cancelling here drops the imported network and keeps the
    // open one.
    if (!SaveModified()) return;
    // The history starts from an empty untitled document, so the imported network is
    // one step away from it: modified, and never saved over the file that was open.
    m_doc.DeleteContents();
    m_path.clear();
    // Reset must sit between DeleteContents and TakeContents: done after the import, the network
    // itself would become the history's base and the document would look unmodified.
    m_history.Reset();
    m_doc.TakeContents(imported);
    m_state.m_mvaBase = importedState.m_mvaBase;
    m_state.m_caseName = importedState.m_caseName;
    // The previous diagram's canvas size is dropped; GrowCanvasToDocument below sizes the canvas
    // for the imported network.
    m_state.m_canvasSize = CSkemtorApp::CanvasSize{};
    ResetAfterOpen();
    // Fault and run settings are brought to fit the new network, as after opening a document.
    CStabilityDefaults::FitToDocument(m_state, m_doc);
    m_history.Checkpoint();
    UpdateTitle();
    if (CSkemtorView* view = m_frame->DiagramPane().view) {
        view->Editor().GrowCanvasToDocument();
        // A factor of 1.0 shrinks a large diagram into the pane but never enlarges a small one
        // past its true size.
        view->FitToWindow(1.0);
    }
    RedrawAllViews();
    // Importer notes are shown only once the network is on screen; for a file case14.m with the
    // notes "a" and "b" the text reads "Imported case14.m." followed by "a." and "b." on lines of
    // their own.
    if (!result.notes.empty()) {
        std::string text =
            "Imported " + QFileInfo(QString::fromStdString(*chosen)).fileName().toStdString() + ".";
        for (const std::string& note : result.notes) text += "\n" + note + ".";
        m_ui.ShowMessage("Import Case", text, CUserInterface::Icon::Information);
    }
}

void CDesktopApp::FindCriticalClearingTime() {
    // The range 0 to 1 is only a start; the search's progress callback sets the real maximum.
    QProgressDialog progress(QStringLiteral("Finding the critical clearing time..."),
                             QStringLiteral("Cancel"), 0, 1, m_frame.get());
    progress.setWindowTitle(QStringLiteral("Critical Clearing Time"));
    // Window-modal over the main frame, so the frame's menus cannot start another command while
    // the runs go on.
    progress.setWindowModality(Qt::WindowModal);
    // A zero minimum duration shows the dialog at once instead of after the default delay.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // The user's clearing time is kept here and put back after the search, whatever its outcome.
    const double chosenClearing = m_state.m_faultClearTime;
    // Each probe sets the clearing time, runs a full transient stability simulation and reports
    // whether it produced transient results; a failed run leaves another result state.
    auto run = [this](double clearing) {
        m_state.m_faultClearTime = clearing;
        CStabilityCommands(m_doc, m_state, m_ui, m_errors, m_runPowerFlow, [] {
            tarvex::engine::stability::TSMAIN();
        }).RunTransientStability();
        return m_state.m_resultState == CSkemtorApp::kTransientResults;
    };
    // The search spans the fault start to the end of the simulated time in steps of the time step;
    // the probe gives nullopt for a run that failed and otherwise the in-step verdict of that run.
    const CClearingTimeSearch::Outcome found = CClearingTimeSearch::Search(
        m_state.m_faultStartTime, m_state.m_timeStep, m_state.m_simTime,
        [&](double clearing) -> std::optional<bool> {
            if (!run(clearing)) return std::nullopt;
            return CStabilityCommands::MachinesInStep();
        },
        [&](int done, int expected) {
            progress.setMaximum(expected);
            // QProgressDialog resets and hides itself when the value reaches the maximum, so the
            // value is held one below it: with 7 of 7 runs done it shows 6.
            progress.setValue(std::min(done, expected - 1));
            // Processing events here lets the dialog repaint and register a click on Cancel
            // between runs.
            QCoreApplication::processEvents();
            // Returning false tells the search to stop.
            return !progress.wasCanceled();
        });
    // Closes the dialog before any verdict is shown.
    progress.reset();
    std::string verdict;
    switch (found.kind) {
    case CClearingTimeSearch::Kind::Found: {
        // The plot pane overlays the first clearing out of step and the last in step;
        // the curves left as the run's own are the last clearing in step.
        const std::filesystem::path folder = std::filesystem::current_path();
        // The unstable clearing is rerun first and the stable one last, so the results left in the
        // state are those of the last clearing in step; each && stops the sequence at the first
        // failed run or keep.
        const bool kept = run(CClearingTimeSearch::ClearingFor(
                              m_state.m_faultStartTime, m_state.m_timeStep, found.unstableSteps)) &&
                          CClearingTimeCurves::KeepRun(folder, false) &&
                          run(CClearingTimeSearch::ClearingFor(
                              m_state.m_faultStartTime, m_state.m_timeStep, found.stableSteps)) &&
                          CClearingTimeCurves::KeepRun(folder, true);
        // The pair of clearing times and the settings are recorded only when all four steps
        // succeeded.
        if (kept)
            CClearingTimeCurves::Record(folder, found.stableClearing, found.unstableClearing,
                                        ClearingSearchSettings());
        // 160 characters hold the fixed text and two %.4f values; 0.1234 and 0.1250 give "Critical
        // clearing time 0.1234 s (cleared at 0.1250 s out of step)".
        char text[160];
        std::snprintf(text, sizeof text,
                      "Critical clearing time %.4f s (cleared at %.4f s out of step)",
                      found.stableClearing, found.unstableClearing);
        verdict = text;
        break;
    }
    case CClearingTimeSearch::Kind::UnstableAtOnce:
        verdict = "Out of step even with the fault cleared at once";
        break;
    case CClearingTimeSearch::Kind::StableThroughout:
        verdict = "In step with the fault held to the end of the run";
        break;
    case CClearingTimeSearch::Kind::BadStep:
        verdict = "The time step must be positive";
        break;
    case CClearingTimeSearch::Kind::Cancelled:
        verdict = "Critical clearing time search cancelled";
        break;
    case CClearingTimeSearch::Kind::RunFailed:
        // An empty verdict makes the method return right after the clearing time is restored,
        // without touching the status bar.
        break; // the run showed its message
    }
    // Restored before the verdict test so even a failed run leaves the user's clearing time in
    // place.
    m_state.m_faultClearTime = chosenClearing;
    if (verdict.empty()) return;
    // The verdict goes to the status text, the stored verdict and the analysis status bar alike.
    m_state.m_statusText = verdict;
    m_state.m_verdict = verdict;
    m_ui.ShowAnalysisStatus(verdict);
    // Only when the final run left transient results; after a cancel or a refused search the pane
    // stays as it was.
    if (m_state.m_resultState == CSkemtorApp::kTransientResults) m_frame->RevealPlotPane();
}

// File and Edit menu commands; none is of Analysis kind, so each run ends with a checkpoint of the
// edit history, and those without an enabled rule are available in every mode.
void CDesktopApp::RegisterFileCommands() {
    CCommandRegistry& c = *m_commands;
    // Ctrl+N, the toolbar button and the menu item all reach FileNew, which asks to save a
    // modified document first.
    c.Add({.id = Id::FileNew,
           .label = "&New",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::Key_N)}),
           .tooltip = "New",
           .prompt = "Create a new network",
           .icon = Icon::New,
           .run = [this] { FileNew(); }});
    c.Add({.id = Id::FileOpen,
           .label = "&Open...",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::Key_O)}),
           .tooltip = "Open",
           .prompt = "Open an existing network",
           .icon = Icon::Open,
           .run = [this] { FileOpen(); }});
    c.Add({.id = Id::FileSave,
           .label = "&Save",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::Key_S)}),
           .tooltip = "Save",
           .prompt = "Save the network",
           .icon = Icon::Save,
           .run = [this] { FileSave(); }});
    // No shortcut or icon: Save As is reached only from the menu.
    c.Add({.id = Id::FileSaveAs,
           .label = "Save &As...",
           .prompt = "Save the network with a new name",
           .run = [this] { FileSaveAs(); }});
    // Runs ImportCase above, so a refused file leaves the open document as it was.
    c.Add({.id = Id::FileImportCase,
           .label = "Import &Case...",
           .prompt = "Open an IEEE common data format or MATPOWER case as a new drawn network",
           .run = [this] { ImportCase(); }});
    // Command objects such as the one PowerFlow() returns are built fresh for each run over the
    // current document and state.
    c.Add({.id = Id::CreateIeeeDataFile,
           .label = "Create &IEEE Data File",
           .prompt = "Write the network as a power flow case file in the IEEE common data format",
           .run = [this] { PowerFlow().CreateIeeeDataFile(); }});
    c.Add({.id = Id::CreateMeasurementFile,
           .label = "Create &Measurement File",
           .prompt = "Write the state estimation measurements to a file",
           .run = [this] { Estimation().CreateMeasurementFile(); }});
    c.Add({.id = Id::FilePrint,
           .label = "&Print...",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::Key_P)}),
           .tooltip = "Print",
           .prompt = "Print the diagram",
           .icon = Icon::Print,
           .run = [this] { Print(); }});
    c.Add({.id = Id::FilePrintPreview,
           .label = "Print Pre&view",
           .prompt = "Show the printed page",
           .run = [this] { PrintPreview(); }});
    c.Add({.id = Id::FilePrintSetup,
           .label = "P&rint Setup...",
           .prompt = "Choose the printer and the page",
           .run = [this] { PrintSetup(); }});
    c.Add({.id = Id::FileExportDiagram,
           .label = "&Export Diagram...",
           .prompt = "Save the diagram with its labels as a PNG, SVG or PDF picture",
           .run = [this] { ExportDiagram(); }});
    c.Add({.id = Id::FileExportReport,
           .label = "Expor&t Report...",
           .prompt = "Save a lab report of the results shown as a PDF document or an HTML page",
           .run = [this] {
               // Without a diagram view the command does nothing; the report is taken from that
               // view.
               if (CSkemtorView* view = m_frame->DiagramPane().view)
                   CLabReportCommands(m_ui, m_profile, *view).Export(DocumentTitle());
           }});
    c.Add({.id = Id::FilePrintReport,
           .label = "Print Report...",
           .prompt = "Print a lab report of the results shown",
           .run = [this] {
               if (CSkemtorView* view = m_frame->DiagramPane().view) {
                   // A new printer for each report, named after the document and apart from the
                   // one Print, Print Preview and Print Setup share.
                   QPrinter printer;
                   printer.setDocName(DocumentTitle());
                   CLabReportCommands(m_ui, m_profile, *view).Print(printer);
               }
           }});
    // Four ids for the recent-file slots; the i-th command opens the i-th entry of the list.
    const Id recent[] = {Id::FileRecent1, Id::FileRecent2, Id::FileRecent3, Id::FileRecent4};
    // A slot is enabled only while the list holds more than i files: with two files the first two
    // commands are live and the other two grayed.
    for (int i = 0; i < CRecentFileList::kSize; ++i)
        c.Add({.id = recent[i],
               .label = QStringLiteral("Recent File"),
               .prompt = "Open this document",
               .enabled = [this, i] { return i < m_recent.Files().size(); },
               .run =
                   [this, i] {
                       // The index is checked again so at() is never reached for a slot the list
                       // no longer fills.
                       if (i < m_recent.Files().size()) OpenDocumentFile(m_recent.Files().at(i));
                   }});
    c.Add({.id = Id::AppExit,
           .label = "E&xit",
           .prompt = "Quit the program; asks to save a modified network",
           .run = [this] { m_frame->close(); }});

    // Besides each Update, the history's change callback re-applies this rule at once after every
    // change.
    c.Add({.id = Id::EditUndo,
           .label = "&Undo",
           .shortcuts = keys(
               {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}),
           .tooltip = "Undo",
           .prompt = "Undo the last action",
           .enabled = [this] { return m_history.CanUndo(); },
           .run = [this] { Undo(); }});
    // Ctrl+Shift+Z and Ctrl+Y both redo; the first listed is the one menus show.
    c.Add({.id = Id::EditRedo,
           .label = "&Redo",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                              QKeySequence(Qt::CTRL | Qt::Key_Y)}),
           .tooltip = "Redo",
           .prompt = "Redo the action undone last",
           .enabled = [this] { return m_history.CanRedo(); },
           .run = [this] { Redo(); }});
    // Offered for habit's sake; nothing handles them, so they stay grayed.
    c.Add({.id = Id::EditCut,
           .label = "Cu&t",
           .shortcuts =
               keys({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}),
           .tooltip = "Cut",
           .prompt = "Cut the selection",
           .icon = Icon::Cut});
    c.Add({.id = Id::EditCopy,
           .label = "&Copy",
           .shortcuts =
               keys({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}),
           .tooltip = "Copy",
           .prompt = "Copy the selection",
           .icon = Icon::Copy});
    c.Add({.id = Id::EditPaste,
           .label = "&Paste",
           .shortcuts =
               keys({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}),
           .tooltip = "Paste",
           .prompt = "Insert the clipboard contents",
           .icon = Icon::Paste});
}

void CDesktopApp::RegisterViewCommands() {
    CCommandRegistry& c = *m_commands;
    // The checked rule tests m_frame first because Add applies rules immediately and these
    // commands are registered from the constructor before the frame is made.
    c.Add({.id = Id::ViewToolbar,
           .label = "&Toolbar",
           .prompt = "Show or hide the toolbar",
           .checked = [this] { return m_frame && !m_frame->StandardToolBar()->isHidden(); },
           .run =
               [this] {
                   // Flips the toolbar's visibility; the check mark follows at the Update that
                   // Execute runs afterwards.
                   m_frame->StandardToolBar()->setHidden(!m_frame->StandardToolBar()->isHidden());
               }});
    c.Add({.id = Id::ViewStatusBar,
           .label = "&Status Bar",
           .prompt = "Show or hide the status bar",
           .checked = [this] { return m_frame && !m_frame->statusBar()->isHidden(); },
           .run = [this] { m_frame->statusBar()->setHidden(!m_frame->statusBar()->isHidden()); }});
    // Looks the view up on each call, so rules and handlers use whatever diagram view the pane
    // holds at that moment.
    auto view = [this] { return m_frame->DiagramPane().view; };
    // Enabled while the zoom is below kMaxZoom; the m_frame test keeps view() from being reached
    // before the frame exists.
    c.Add({.id = Id::ViewZoomIn,
           .label = "Zoom &In",
           .shortcuts = keys(
               {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
           .prompt = "Show the diagram larger",
           .enabled = [this, view] { return m_frame && view()->Zoom() < CSkemtorView::kMaxZoom; },
           .run = [view] { view()->ZoomIn(); }});
    // Grays at kMinZoom, mirroring Zoom In.
    c.Add({.id = Id::ViewZoomOut,
           .label = "Zoom &Out",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
           .prompt = "Show the diagram smaller",
           .enabled = [this, view] { return m_frame && view()->Zoom() > CSkemtorView::kMinZoom; },
           .run = [view] { view()->ZoomOut(); }});
    // No enabled rule, so it stays available at any zoom.
    c.Add({.id = Id::ViewFitToWindow,
           .label = "&Fit to Window",
           .shortcuts = keys({QKeySequence(Qt::CTRL | Qt::Key_0)}),
           .prompt = "Show the whole diagram in the window",
           .run = [view] { view()->FitToWindow(); }});
    // The pictures of a solved power flow: each toggle is kept in the profile at once.
    struct FlowToggle {
        Id id;
        const char* label;
        const char* prompt;
        // A pointer to one bool of CFlowDisplay, so one set of lambdas serves all six toggles.
        bool CFlowDisplay::*member;
    };
    const FlowToggle toggles[] = {
        {Id::ViewFlowArrows, "Flow &Arrows",
         "Show arrows on the branches in the direction of the real power, sized by the MW",
         &CFlowDisplay::arrows},
        {Id::ViewMovingArrows, "&Moving Arrows",
         "Move the flow arrows along the branches at a speed that follows the MW",
         &CFlowDisplay::animated},
        {Id::ViewLoadingColours, "&Loading Colours",
         "Colour the branches by their loading in percent of their MVA rating",
         &CFlowDisplay::loadingColours},
        {Id::ViewVoltageColours, "&Voltage Colours",
         "Colour the buses by their voltage against the voltage limits",
         &CFlowDisplay::voltageColours},
        {Id::ViewPriceColours, "&Price Colours",
         "Colour the buses by their incremental cost after an optimal power flow and outline "
         "the branch ratings and voltage limits it holds",
         &CFlowDisplay::priceColours},
        {Id::ViewResultTooltips, "&Result Tooltips",
         "Show the full results of the bus or branch under the pointer", &CFlowDisplay::tooltips},
    };
    for (const FlowToggle& toggle : toggles) {
        // The member pointer is captured by value; the toggles table is local and gone once
        // registration returns.
        const auto member = toggle.member;
        c.Add({.id = toggle.id,
               .label = QString::fromLatin1(toggle.label),
               .prompt = QString::fromLatin1(toggle.prompt),
               // The moving arrows move the flow arrows.
               .enabled =
                   [this, view, toggle] {
                       // Moving Arrows grays while flow arrows are off, since it moves those
                       // arrows; every other toggle only needs the frame.
                       return m_frame &&
                              (toggle.id != Id::ViewMovingArrows || view()->Flows().arrows);
                   },
               .checked = [this, view, member] { return m_frame && view()->Flows().*member; },
               .run =
                   [this, view, member] {
                       // The whole display set is copied, one flag flipped, written back and saved
                       // to the profile: turning Flow Arrows off sets arrows false, and at the
                       // following Update Moving Arrows grays while its own flag keeps its value.
                       CFlowDisplay flows = view()->Flows();
                       flows.*member = !(flows.*member);
                       view()->SetFlows(flows);
                       CFlowChoices::Save(m_profile, flows);
                   }});
    }
    c.Add({.id = Id::NextPane,
           .label = "Next Pane",
           .shortcuts = keys({QKeySequence(Qt::Key_F6)}),
           .prompt = "Switch to the next pane",
           .run = [this] { m_frame->SwitchPane(); }});
    c.Add({.id = Id::PreviousPane,
           .label = "Previous Pane",
           .shortcuts = keys({QKeySequence(Qt::SHIFT | Qt::Key_F6)}),
           .prompt = "Switch back to the previous pane",
           .run = [this] { m_frame->SwitchPane(); }});
}

// One command per analysis mode; the one whose mode is current shows checked.
void CDesktopApp::RegisterModeCommands() {
    struct ModeCommand {
        Id id;
        Mode mode;
        const char* label;
        const char* prompt;
    };
    // Short Circuit has an empty prompt, so its item sets an empty status tip.
    const ModeCommand modes[] = {
        {Id::ModeNetworkEdit, Mode::NetworkEdit, "&Network Edit", "Place TVX in Edit Mode"},
        {Id::ModePowerFlow, Mode::PowerFlow, "&Power Flow",
         "Place TVX in Power Flow Analysis Mode"},
        {Id::ModeStateEstimation, Mode::StateEstimation, "&State Estimation",
         "Place TVX in State Estimation Mode"},
        {Id::ModeShortCircuit, Mode::ShortCircuit, "Short &Circuit", ""},
        {Id::ModeTransientStability, Mode::TransientStability, "&Transient Stability",
         "Place TVX in Transient Stability Analysis Mode"},
        {Id::ModeOptimalPowerFlow, Mode::OptimalPowerFlow, "&Optimal Power Flow",
         "Place TVX in Optimal Power Flow Mode"},
    };
    for (const ModeCommand& m : modes) {
        const Mode mode = m.mode;
        // SetMode clears results and status text and drops an armed tool the new mode grays; mode
        // commands are of Edit kind, so each switch also checkpoints the history.
        m_commands->Add({.id = m.id,
                         .label = m.label,
                         .prompt = m.prompt,
                         .checked = [this, mode] { return m_state.m_mode == mode; },
                         .run = [this, mode] { SetMode(mode); }});
    }
}

// Decides from the current mode's traits whether a tool's button is live; SetMode uses it to fall
// back to the pointer.
bool CDesktopApp::ToolEnabled(Tool tool) const {
    const CModeTraits& mode = CModeTraits::Of(m_state.m_mode);
    switch (tool) {
    case Tool::CircuitBreaker:
        return mode.editsNetwork;
    case Tool::CurrentMeasurement:
        // The current-measurement tool is grayed in every mode.
        return false;
    case Tool::PowerFlowMeasurement:
    case Tool::PowerInjectionMeasurement:
    case Tool::VoltageMeasurement:
        // The three meter tools follow showsMeters.
        return mode.showsMeters;
    case Tool::Generator:
        return mode.ShowsGenerators();
    case Tool::ImpedanceToGround:
    case Tool::ShortCircuit:
        return mode.showsFaults;
    // Pointer, both buses, line and capacitor are live in every mode.
    default:
        return true;
    }
}

// Each tool command is enabled by ToolEnabled and checked only when also enabled, so a tool left
// in m_tool under a mode that grays it never shows a check mark.
void CDesktopApp::RegisterToolCommands() {
    for (const ToolCommand& t : kToolCommands) {
        const Tool tool = t.tool;
        m_commands->Add(
            {.id = t.id,
             .label = t.label,
             .tooltip = t.tooltip,
             .prompt = t.prompt,
             .icon = t.icon,
             .enabled = [this, tool] { return ToolEnabled(tool); },
             .checked = [this, tool] { return ToolEnabled(tool) && m_state.m_tool == tool; },
             .run = [this, tool] { SetTool(tool); }});
    }
}

// Commands marked Analysis have their results absorbed into the edit history instead of forming an
// undo step; the others checkpoint it like edits.
void CDesktopApp::RegisterAnalysisCommands() {
    CCommandRegistry& c = *m_commands;
    // A rule factory: inMode(Mode::PowerFlow) yields a rule that is true only while the program is
    // in power flow mode.
    auto inMode = [this](Mode mode) { return [this, mode] { return m_state.m_mode == mode; }; };

    // RunPowerFlowRecordingSteps runs the power flow and keeps each step for the step player.
    c.Add({.id = Id::RunPowerFlow,
           .label = "Run &Power Flow Analysis",
           .prompt = "Run the power flow on the network",
           .enabled = inMode(Mode::PowerFlow),
           .run = [this] { RunPowerFlowRecordingSteps(); },
           .kind = CommandKind::Analysis});
    // No enabled rule, so it is offered in every mode.
    c.Add({.id = Id::DisplayLosses,
           .label = "Display Power Flow &Losses",
           .prompt = "Show the system losses of the last power flow",
           .run = [this] { PowerFlow().DisplaySystemLosses(); }});
    c.Add({.id = Id::SavePowerFlowReport,
           .label = "Save Power Flow &Report",
           .prompt = "Save a copy of the last power flow report",
           .run = [this] { PowerFlow().SavePowerFlowReport(); }});
    c.Add({.id = Id::RunObservability,
           .label = "Run &Observability Analysis",
           .prompt = "Find the observable islands of the metered network",
           .enabled = inMode(Mode::StateEstimation),
           .run =
               [this] {
                   CObservabilityCommands(m_doc, m_state, m_ui, m_errors, tarvex::engine::OBSERV)
                       .RunObservability();
               },
           .kind = CommandKind::Analysis});
    c.Add({.id = Id::RunWlsEstimation,
           .label = "Run &WLS Estimation",
           .prompt = "Estimate the state by weighted least squares",
           .enabled = inMode(Mode::StateEstimation),
           .run = [this] { Estimation().RunWlsEstimation(); },
           .kind = CommandKind::Analysis});
    c.Add({.id = Id::RunLavEstimation,
           .label = "Run &LAV Estimation",
           .prompt = "Estimate the state by least absolute value",
           .enabled = inMode(Mode::StateEstimation),
           .run =
               [this] {
                   CLavCommands(m_doc, m_state, m_ui, m_errors, tarvex::engine::LAVEST)
                       .RunLavEstimation();
               },
           .kind = CommandKind::Analysis});
    // Meter placement is of Edit kind, not Analysis: each run of it is a step of the edit history.
    c.Add({.id = Id::RunMeterPlacement,
           .label = "Run &Meter Placement",
           .prompt = "Find the cheapest meters that keep the network observable",
           .enabled = inMode(Mode::StateEstimation),
           .run = [this] {
               CPlacementCommands(m_doc, m_state, m_ui, m_errors).RunMeterPlacement();
           }});
    c.Add({.id = Id::SetMeterCost,
           .label = "Set Meter Co&st",
           .prompt = "Edit the cost of each candidate meter",
           .enabled = inMode(Mode::StateEstimation),
           .run = [this] { CPlacementCommands(m_doc, m_state, m_ui, m_errors).SetMeterCost(); }});
    // Checked from the state flag; the views are redrawn after the call so the diagram follows the
    // change.
    c.Add({.id = Id::UsePowerFlowResults,
           .label = "&Use Power Flow Analysis Results",
           .prompt = "Take the measurement values from a power flow",
           .checked = [this] { return m_state.m_usePowerFlowResults; },
           .run =
               [this] {
                   PowerFlow().UsePowerFlowResults();
                   RedrawAllViews();
               }});
    // Available in every mode; of Edit kind, so its run is one step of the edit history.
    c.Add({.id = Id::DeleteAllMeasurements,
           .label = "&Delete All Measurements",
           .prompt = "Delete the measurements of this mode",
           .run = [this] { PowerFlow().DeleteAllMeasurements(); }});
    c.Add({.id = Id::RunShortCircuit,
           .label = "Run &Short Circuit Analysis",
           .prompt = "Compute the fault currents",
           .enabled = inMode(Mode::ShortCircuit),
           .run =
               [this] {
                   // The short circuit engine's entry point is handed to the command object, which
                   // runs it.
                   CShortCircuitCommands(m_doc, m_state, m_ui, m_errors,
                                         tarvex::engine::shortcircuit::SHORTCKT)
                       .RunShortCircuit();
               },
           .kind = CommandKind::Analysis});
    // Goes through RunTransientStability above, which also reveals the plot pane after a good run.
    c.Add({.id = Id::RunTransientStability,
           .label = "Run &Transient Stability Analysis",
           .prompt = "Simulate the machines through the fault",
           .enabled = inMode(Mode::TransientStability),
           .run = [this] { RunTransientStability(); },
           .kind = CommandKind::Analysis});
    // Enabled in transient stability mode only; all its reruns count as one analysis, not an edit.
    c.Add({.id = Id::FindCriticalClearingTime,
           .label = "&Find Critical Clearing Time",
           .prompt = "Find the longest fault the machines survive",
           .enabled = inMode(Mode::TransientStability),
           .run = [this] { FindCriticalClearingTime(); },
           .kind = CommandKind::Analysis});
    // The two equal-area commands differ only in the flag passed to ShowEqualAreaPicture.
    c.Add({.id = Id::ShowEqualAreaPicture,
           .label = "&Equal-Area Picture",
           .prompt = "Draw the power curves of one machine against an infinite bus",
           .enabled = inMode(Mode::TransientStability),
           .run = [this] { ShowEqualAreaPicture(false); },
           .kind = CommandKind::Analysis});
    c.Add({.id = Id::ShowEqualAreaPictureAgainstSlack,
           .label = "Equal-Area Picture Against the &Slack Bus",
           .prompt = "Draw the power curves of one machine against the slack bus",
           .enabled = inMode(Mode::TransientStability),
           .run = [this] { ShowEqualAreaPicture(true); },
           .kind = CommandKind::Analysis});
    // Edits the plot variables in a dialog over the frame; the stability choices are saved to the
    // profile after it runs.
    c.Add({.id = Id::PlotOptions,
           .label = "Plot Options",
           .prompt = "Choose the variables to plot",
           .run = [this] { EditPlotVariables(m_frame.get(), m_state, m_doc); }});
    c.Add({.id = Id::RunOptimalPowerFlow,
           .label = "Run &Optimal Power Flow",
           .prompt = "Dispatch the generators at least cost",
           .enabled = inMode(Mode::OptimalPowerFlow),
           .run = [this] { OptimalPowerFlow().RunOptimalPowerFlow(); },
           .kind = CommandKind::Analysis});
    c.Add({.id = Id::ShowOptimalPowerFlowDispatch,
           .label = "Show &Dispatch",
           .prompt = "Show each generator's output, incremental cost and the total cost",
           .enabled =
               [this] {
                   // Show Dispatch needs both the mode and optimal power flow results; since
                   // switching mode clears results, it grays on any switch.
                   return m_state.m_mode == Mode::OptimalPowerFlow &&
                          m_state.m_resultState == CSkemtorApp::kOptimalPowerFlowResults;
               },
           .run = [this] { OptimalPowerFlow().ShowDispatch(); }});
    // Enabled while any results are shown; marked Analysis so clearing them is not an undo step.
    c.Add({.id = Id::ClearResults,
           .label = "&Clear Results",
           .prompt = "Remove the results from the diagram",
           .enabled = [this] { return m_state.m_resultState != CSkemtorApp::kNoResults; },
           .run = [this] { PowerFlow().ClearAnalysisResults(); },
           .kind = CommandKind::Analysis});
    c.Add({.id = Id::AnalysisOptions,
           .label = "Program &Settings",
           .prompt = "Edit the analysis options",
           .run = [this] {
               // The redraw callback lets the dialog refresh the views with the new options.
               EditAnalysisOptions(m_frame.get(), m_state, [this] { RedrawAllViews(); });
           }});
    // Placeholders: grayed, never run.
    c.Add({.id = Id::NoAnalysisAvailable,
           .label = "No Analysis Available",
           .prompt = "No Analysis Is Available - Select a Network Mode"});
    c.Add({.id = Id::NoMeasurementsAvailable,
           .label = "No Measurements Available",
           .prompt = "There Are No Measurements Currently Available"});
}

// Help menu commands; both are available in every mode.
void CDesktopApp::RegisterHelpCommands() {
    CCommandRegistry& c = *m_commands;
    c.Add({.id = Id::HelpTopics,
           .label = "&Help Topics",
           .prompt = "Open the user guide",
           .run = [this] {
               const QString path = HelpFilePath();
               // The file is checked first, so a missing guide is reported without trying to open
               // it; a failed OpenHelp gives the same message.
               if (!QFileInfo::exists(path) || !m_ui.OpenHelp(path.toStdString()))
                   m_ui.ShowMessage("Tarvex",
                                    "The user guide " + path.toStdString() + " cannot be shown.",
                                    CUserInterface::Icon::Exclamation);
           }});
    c.Add({.id = Id::AppAbout,
           .label = "About Tarvex..",
           .tooltip = "About",
           .prompt = "Show the program's name and version",
           .icon = Icon::About,
           .run = [this] { m_ui.ShowAbout(); }});
}
