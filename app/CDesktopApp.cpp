#include "app/CDesktopApp.h"

#include "app/CDesktopUserInterface.h"
#include "app/CFlowChoices.h"
#include "app/CMainFrame.h"
#include "app/CProgramFolders.h"
#include "app/CQtWaitCursor.h"
#include "app/CResultsPaneLink.h"
#include "app/CStabilityChoices.h"
#include "engine/opf/Opf.h"
#include "exchange/OptimalPowerFlowCommands.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/WlsCommands.h"
#include "model/DocumentFile.h"
#include "model/Settings.h"
#include "model/StabilityDefaults.h"
#include "view/CDiagramExporter.h"
#include "view/CDiagramPrinter.h"
#include "view/CSkemtorView.h"
#include "view/CVoltagePlotView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>

#include <algorithm>
#include <iterator>

namespace {

const char* const kProgramTitle = "Tarvex";
// The main window's size and place on the screen, kept in the user's profile.
const char* const kWindowGeometryKey = "Main Window/Geometry";

std::string s(const QString& text) {
    return text.toStdString();
}

} // namespace

CDesktopApp::CDesktopApp(CDesktopUserInterface& ui, QSettings& profile, CErrorReporter errors,
                         std::function<void()> runPowerFlow)
    : m_ui(ui), m_errors(std::move(errors)), m_runPowerFlow(std::move(runPowerFlow)),
      m_profile(profile), m_actionOwner(std::make_unique<QObject>()),
      m_commands(std::make_unique<CCommandRegistry>(m_actionOwner.get())), m_recent(profile) {
    RegisterCommands();
    m_commands->SetObserver([this](CommandId id, bool done) { CommandRan(id, done); });
    // Undo and Redo gray and ungray at once, not at the next idle update: a click on the
    // canvas followed at once by Ctrl+Z must undo it.
    m_history.SetOnChange([this] {
        for (CommandId id : {CommandId::EditUndo, CommandId::EditRedo})
            if (QAction* action = m_commands->Action(id))
                action->setEnabled(m_commands->IsEnabled(id));
    });
    m_frame = std::make_unique<CMainFrame>(m_state, m_doc, *m_commands, m_ui,
                                           [this](int code) { m_errors.ReportError(m_ui, code); });
    m_results = std::make_unique<CResultsPaneLink>(*m_frame, m_doc, m_state, profile,
                                                   [this] { RedrawAllViews(); });
    if (auto* plot = qobject_cast<CVoltagePlotView*>(m_frame->PlotPane()))
        plot->UseProfile(profile);
    if (CSkemtorView* view = m_frame->DiagramPane().view) {
        view->Editor().SetHistory(&m_history);
        view->SetFlows(CFlowChoices::Load(m_profile));
    }
    m_frame->onFileDropped = [this](const QString& path) { OpenDocumentFile(path); };
    m_frame->onCloseRequested = [this] {
        if (!SaveModified()) return false;
        SaveWindowPlacement();
        CStabilityChoices::Save(m_profile, m_state);
        return true;
    };
    UpdateTitle();
}

CDesktopApp::~CDesktopApp() {
    // The step player, a window of the frame, tells its closing to the program.
    delete m_stepPlayer.data();
    // The frame goes first: its menus and toolbars hold the registry's actions.
    m_results.reset();
    m_frame.reset();
}

bool CDesktopApp::Start(const QStringList& arguments) {
    m_recent.Load();
    m_frame->SetRecentFiles(m_recent.Files());
    RestoreWindowPlacement();
    // A document named on the command line that cannot be opened has been reported;
    // the program then starts as it does without one.
    if (arguments.isEmpty() || !OpenDocumentFile(arguments.constFirst())) FileNew();
    m_frame->show();
    // The placement glyphs are drawn by the diagram view when it is created.
    if (const std::optional<std::string> message = CSettings::LoadSettings(m_state))
        CErrorReporter::ShowErrorMessage(m_ui, *message);
    // The stability choices of the last session, made to fit the document.
    if (!CStabilityChoices::Load(m_profile, m_state))
        CStabilityDefaults::ChooseFault(m_state, m_doc);
    CStabilityDefaults::FitToDocument(m_state, m_doc);
    RedrawAllViews();
    return true;
}

void CDesktopApp::RestoreWindowPlacement() {
    const QByteArray geometry = m_profile.value(QLatin1String(kWindowGeometryKey)).toByteArray();
    if (!geometry.isEmpty()) m_frame->restoreGeometry(geometry);
}

void CDesktopApp::SaveWindowPlacement() {
    m_profile.setValue(QLatin1String(kWindowGeometryKey), m_frame->saveGeometry());
    m_profile.sync();
}

void CDesktopApp::CommandRan(CommandId id, bool done) {
    // A step of a run stays on the diagram while the view is zoomed, printed or exported
    // (and the pictures of the results, hidden meanwhile, are chosen); any other command
    // goes back to the results first.
    static const CommandId kKeepSteps[] = {
        CommandId::ViewToolbar,        CommandId::ViewStatusBar,
        CommandId::ViewZoomIn,         CommandId::ViewZoomOut,
        CommandId::ViewFitToWindow,    CommandId::ViewResultsPane,
        CommandId::NextPane,           CommandId::PreviousPane,
        CommandId::FilePrint,          CommandId::FilePrintPreview,
        CommandId::FilePrintSetup,     CommandId::FileExportDiagram,
        CommandId::HelpTopics,         CommandId::AppAbout,
        CommandId::DisplayLosses,      CommandId::SavePowerFlowReport,
        CommandId::ToolPointer,        CommandId::ViewFlowArrows,
        CommandId::ViewMovingArrows,   CommandId::ViewLoadingColours,
        CommandId::ViewVoltageColours, CommandId::ViewResultTooltips};
    if (!done && m_stepPlayer &&
        std::find(std::begin(kKeepSteps), std::end(kKeepSteps), id) == std::end(kKeepSteps))
        CloseStepPlayer();
    if (id == CommandId::RunTransientStability || id == CommandId::PlotOptions ||
        id == CommandId::AnalysisOptions)
        CStabilityChoices::Save(m_profile, m_state);
    // A run writes the solved state into the bus data (and Clear Results the flat start
    // back): results, not edits.
    const CCommandRegistry::Command* command = m_commands->Find(id);
    if (done && m_results)
        m_results->CommandDone(id, command && command->kind == CCommandRegistry::Kind::Analysis);
    if (done && command && command->kind == CCommandRegistry::Kind::Analysis) {
        m_history.Absorb();
        return;
    }
    m_history.Checkpoint();
}

void CDesktopApp::Undo() {
    if (m_history.Undo()) RedrawAllViews();
}

void CDesktopApp::Redo() {
    if (m_history.Redo()) RedrawAllViews();
}

QString CDesktopApp::DocumentTitle() const {
    return m_path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_path).fileName();
}

void CDesktopApp::UpdateTitle() {
    // "[*]" is where the window shows its modified marker (setWindowModified).
    m_frame->setWindowTitle(DocumentTitle() + QStringLiteral("[*] - ") +
                            QLatin1String(kProgramTitle));
}

bool CDesktopApp::SaveModified() {
    // An edit still in progress counts: a bus moved and not yet put down is a change.
    if (!m_history.HasUnsavedChanges()) return true;
    switch (m_ui.AskSaveChanges(s(DocumentTitle()))) {
    case CDesktopUserInterface::SaveChoice::Save:
        return FileSave();
    case CDesktopUserInterface::SaveChoice::Discard:
        return true;
    case CDesktopUserInterface::SaveChoice::Cancel:
        return false;
    }
    return false;
}

void CDesktopApp::FileNew() {
    if (!SaveModified()) return;
    m_doc.DeleteContents();
    m_path.clear();
    // Cancel keeps the previous name, which is still brought to 31 characters.
    m_state.SetCaseName(m_ui.AskCaseName(m_state.m_caseName).value_or(m_state.m_caseName));
    m_history.Reset();
    m_state.m_resultState = CSkemtorApp::kNoResults;
    m_state.m_statusText.clear();
    m_state.m_mode = Mode::NetworkEdit;
    m_state.m_canvasSize = CSkemtorApp::CanvasSize{};
    // A canvas grown for the previous diagram would otherwise stay scrollable past the
    // edge the editor now grows from.
    if (CSkemtorView* view = m_frame->DiagramPane().view) {
        view->CanvasResized();
        view->FitToWindow(1.0);
    }
    m_state.m_tool = Tool::Pointer;
    UpdateTitle();
    RedrawAllViews();
}

void CDesktopApp::FileOpen() {
    const std::optional<std::string> chosen = m_ui.AskOpenDocumentName();
    if (chosen) OpenDocumentFile(QString::fromStdString(*chosen));
}

bool CDesktopApp::OpenDocumentFile(const QString& path) {
    // The file is read into a document of its own first: a file that is not a Tarvex
    // document is reported before anything of the open document is asked about or
    // discarded, and the open document stays as it was.
    CSkemtorDoc opened;
    CSkemtorApp openedState = m_state;
    CDocumentFile::Result result;
    {
        CQtWaitCursor wait;
        result = CDocumentFile::Load(path.toStdString(), opened, openedState);
    }
    if (!result.ok) {
        // A recent entry that fails goes.
        m_recent.Remove(path);
        m_frame->SetRecentFiles(m_recent.Files());
        m_ui.ShowMessage(kProgramTitle, result.message, CUserInterface::Icon::Exclamation);
        return false;
    }
    if (!SaveModified()) return false;
    m_doc.TakeContents(opened);
    m_state.m_mvaBase = openedState.m_mvaBase;
    m_state.m_caseName = openedState.m_caseName;
    ResetAfterOpen();
    CStabilityDefaults::FitToDocument(m_state, m_doc);
    m_history.Reset();
    m_path = QFileInfo(path).absoluteFilePath();
    m_recent.Add(m_path);
    m_frame->SetRecentFiles(m_recent.Files());
    UpdateTitle();
    // The canvas grows to hold the whole diagram, which is in view, shrunk when it is larger
    // than the pane but never enlarged past its true size.
    if (CSkemtorView* view = m_frame->DiagramPane().view) {
        view->Editor().GrowCanvasToDocument();
        view->FitToWindow(1.0);
    }
    RedrawAllViews();
    return true;
}

void CDesktopApp::ResetAfterOpen() {
    m_state.m_resultState = CSkemtorApp::kNoResults;
    // The status text describes an element of the previous document.
    m_state.m_statusText.clear();
    m_state.m_mode = Mode::NetworkEdit;
    m_state.m_tool = Tool::Pointer;
}

bool CDesktopApp::FileSave() {
    if (m_path.isEmpty()) return FileSaveAs();
    return SaveTo(m_path);
}

bool CDesktopApp::FileSaveAs() {
    const QString suggested =
        m_path.isEmpty() ? QStringLiteral("Untitled.tvx") : QFileInfo(m_path).fileName();
    const std::optional<std::string> chosen = m_ui.AskSaveDocumentName(s(suggested));
    if (!chosen) return false;
    QString path = QString::fromStdString(*chosen);
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".tvx");
    return SaveTo(path);
}

bool CDesktopApp::SaveTo(const QString& path) {
    CDocumentFile::Result result;
    {
        CQtWaitCursor wait;
        result = CDocumentFile::Save(path.toStdString(), m_doc, m_state);
    }
    if (!result.ok) {
        m_ui.ShowMessage(kProgramTitle, result.message, CUserInterface::Icon::Exclamation);
        return false;
    }
    m_history.MarkSaved();
    m_path = QFileInfo(path).absoluteFilePath();
    m_recent.Add(m_path);
    m_frame->SetRecentFiles(m_recent.Files());
    UpdateTitle();
    return true;
}

void CDesktopApp::SetMode(Mode mode) {
    m_state.m_mode = mode;
    m_state.m_resultState = CSkemtorApp::kNoResults;
    // The status text showed results or data of the previous mode.
    m_state.m_statusText.clear();
    // A tool whose button the new mode grays cannot stay armed behind it.
    if (!ToolEnabled(m_state.m_tool)) m_state.m_tool = Tool::Pointer;
    RedrawAllViews();
}

void CDesktopApp::SetTool(Tool tool) {
    m_state.m_tool = tool;
}

void CDesktopApp::RedrawAllViews() {
    if (!m_frame) return;
    // Results may bring labels beyond the canvas's edge.
    if (CSkemtorView* view = m_frame->DiagramPane().view) view->CanvasResized();
    m_frame->RedrawAllViews();
    if (m_results) m_results->Sync();
}

QString CDesktopApp::HelpFilePath() const {
    QString dir = m_helpDir.isEmpty() ? CProgramFolders::UserGuide() : m_helpDir;
    if (dir.isEmpty()) dir = QDir(QCoreApplication::applicationDirPath()).filePath("userguide");
    return QDir(dir).filePath(QStringLiteral("index.html"));
}

CPowerFlowCommands CDesktopApp::PowerFlow() {
    return CPowerFlowCommands(m_doc, m_state, m_ui, m_errors, m_runPowerFlow);
}

CWlsCommands CDesktopApp::Estimation() {
    return CWlsCommands(m_doc, m_state, m_ui, m_errors);
}

COptimalPowerFlowCommands CDesktopApp::OptimalPowerFlow() {
    return COptimalPowerFlowCommands(m_doc, m_state, m_ui, m_errors, tarvex::engine::OPFMAIN);
}

CDesktopUserInterface::PrintJob CDesktopApp::DiagramPrintJob() {
    CDesktopUserInterface::PrintJob job;
    job.orient = [this](QPrinter& printer, CDiagramPrinter::Scale scale) {
        if (CSkemtorView* view = m_frame->DiagramPane().view)
            printer.setPageOrientation(
                CDiagramPrinter::BestOrientation(*view, scale, printer.pageLayout()));
    };
    job.paint = [this](QPrinter& printer, CDiagramPrinter::Scale scale) {
        if (m_frame->DiagramPane().printPages) m_frame->DiagramPane().printPages(printer, scale);
    };
    return job;
}

void CDesktopApp::ExportDiagram() {
    CUserInterface::SaveFileRequest request;
    request.defaultName = QFileInfo(DocumentTitle()).completeBaseName().toStdString() + ".png";
    request.defaultExtension = ".png";
    request.filterLabel = CDiagramExporter::kFileFilter;
    request.filterPattern = "*.png";
    const std::optional<std::string> chosen = m_ui.AskSaveFileName(request);
    if (!chosen) return;
    QString error;
    if (!CDiagramExporter::Export(*m_frame->DiagramPane().view, QString::fromStdString(*chosen),
                                  error))
        m_ui.ShowMessage("Export Diagram",
                         "The diagram could not be exported to " + *chosen + ".  " +
                             error.toStdString(),
                         CUserInterface::Icon::Exclamation);
}

void CDesktopApp::Print() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    m_printer->setDocName(DocumentTitle());
    m_ui.Print(*m_printer, DiagramPrintJob());
}

void CDesktopApp::PrintPreview() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    m_ui.ShowPrintPreview(*m_printer, DiagramPrintJob());
}

void CDesktopApp::PrintSetup() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    m_ui.AskPageSetup(*m_printer);
}
