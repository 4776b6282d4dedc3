#pragma once

#include "app/CCommandRegistry.h"
#include "app/CDesktopUserInterface.h"
#include "app/CPowerFlowStepPlayer.h"
#include "app/CRecentFileList.h"
#include "exchange/ErrorReporter.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/UndoStack.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CMainFrame;
class CResultsPaneLink;
class CWorkFolder;
class CPowerFlowCommands;
class CWlsCommands;
class COptimalPowerFlowCommands;
class QObject;
class QPrinter;
class QSettings;

// The desktop program: the run-time state and the one document, the command registry
// with every command's handler and rules, the main frame, the recent-file list and the
// start-up sequence. Everything the person at the screen is asked goes through the
// desktop user interface, so the whole program runs under tests with scripted answers.
class CDesktopApp {
public:
    using Mode = CSkemtorApp::Mode;
    using Tool = CSkemtorApp::Tool;

    // `profile` holds the recent-file list; `runPowerFlow` is the engine entry point.
    CDesktopApp(CDesktopUserInterface& ui, QSettings& profile, CErrorReporter errors,
                std::function<void()> runPowerFlow);
    ~CDesktopApp();
    CDesktopApp(const CDesktopApp&) = delete;
    CDesktopApp& operator=(const CDesktopApp&) = delete;

    // The start-up sequence after the main frame exists: the recent files, the document
    // named by `arguments` (the command line without the program) or File New (also
    // after a named document could not be opened), the window shown, then the settings
    // file. False when the program is to end.
    bool Start(const QStringList& arguments);

    CSkemtorApp& State() { return m_state; }
    CSkemtorDoc& Document() { return m_doc; }
    CCommandRegistry& Commands() { return *m_commands; }
    CMainFrame& Frame() { return *m_frame; }
    CResultsPaneLink& Results() { return *m_results; }
    CRecentFileList& RecentFiles() { return m_recent; }
    CUndoStack& History() { return m_history; }
    // Empty while the document has never been saved.
    const QString& DocumentPath() const { return m_path; }
    // "name.tvx" or "Untitled".
    QString DocumentTitle() const;

    // File New, including the Data Case Name dialog.
    void FileNew();
    void FileOpen();
    // Opens `path` after asking to save a modified document; false when nothing opened.
    // A file that is not a document is reported and the open document kept.
    bool OpenDocumentFile(const QString& path);
    // File > Import Case: a standard case file as a new, untitled and modified document
    // in place of the open one (after asking to save it). A refused case is reported
    // with the file's line and field, and the open document stays as it was.
    void ImportCase();
    bool FileSave();
    bool FileSaveAs();
    // Asks to save a modified document; false when the user cancelled.
    bool SaveModified();

    void Undo();
    void Redo();

    void SetMode(Mode mode);
    void SetTool(Tool tool);
    void RedrawAllViews();

    // File Open Example: a shipped example opened as an untitled copy, so saving asks
    // where to and never writes into the installed examples. The examples are those
    // shipped with the program unless another folder was set.
    void OpenExample();
    void SetExampleDirectory(const QString& dir) { m_exampleDir = dir; }
    // The folder the analyses exchange their files in, chosen and entered by the caller;
    // the Work Folder command changes it, and a folder other than the expected one is
    // announced once in the status bar (so given once the window shows). Without one the
    // command only tells the folder.
    void SetWorkFolder(CWorkFolder* folder);
    void ChooseWorkFolder();

    // The user guide: userguide/index.html shipped with the program (beside the
    // executable, or in the installed shared data) unless another folder was set.
    QString HelpFilePath() const;
    void SetHelpDirectory(const QString& dir) { m_helpDir = dir; }

    // The window stepping through the last power flow run while it is open; null
    // otherwise. Closing it brings back the display of the run's results.
    CPowerFlowStepPlayer* StepPlayer() const { return m_stepPlayer; }
    void CloseStepPlayer();

private:
    void RegisterCommands();
    void RegisterFileCommands();
    void RegisterViewCommands();
    void RegisterModeCommands();
    void RegisterToolCommands();
    void RegisterAnalysisCommands();
    void RegisterEstimationLabCommands(); // CDesktopAppEstimationLab.cpp
    // CDesktopAppPowerFlowSteps.cpp: Run Power Flow with the record of its steps, and
    // Step Through Power Flow.
    void RegisterPowerFlowStepCommands();
    void RegisterHelpCommands();
    void RegisterFolderCommands();
    void RegisterResultsCommands();
    // File > Export Results: every table of the results shown, in one CSV file.
    void ExportResults();
    void AnnounceWorkFolder();
    void RunTransientStability();
    // Bisection over the clearing time with a progress dialog that can be cancelled; the
    // verdict names the critical clearing time and the curves are those of the last
    // clearing that stays in step.
    void FindCriticalClearingTime();
    // A run, then the network reduced to one machine against an infinite bus (the
    // machine of very large inertia, or the slack bus when `againstSlack`) for the
    // equal-area picture in the plot pane; a network that does not reduce is refused.
    void ShowEqualAreaPicture(bool againstSlack);
    // Run Power Flow, recording every step: a run that does not converge or diverges is
    // reported with its likely causes and opened in the step player at its last step.
    void RunPowerFlowRecordingSteps();
    // The player over the steps of the last power flow run (run first when none is on
    // display), from its first step.
    void StepThroughPowerFlow();
    void OpenStepPlayer(CPowerFlowSteps steps, int first);
    // The diagram, the plot pane and the analysis status bar show step `index`.
    void ShowPowerFlowStep(const CPowerFlowSteps& steps, int index);
    // Back to the display of the results, once the player has closed.
    void PowerFlowStepsClosed();
    // The fault and run settings a critical clearing time belongs to, as recorded.
    std::string ClearingSearchSettings() const;
    bool SaveTo(const QString& path);
    void ResetAfterOpen();
    // Each command is one step of the edit history; an analysis run is none.
    void CommandRan(CommandId id, bool done);
    void RestoreWindowPlacement();
    void SaveWindowPlacement();
    void UpdateTitle();
    void Print();
    void PrintPreview();
    void PrintSetup();
    // The orientation that suits the scale, and the pages.
    CDesktopUserInterface::PrintJob DiagramPrintJob();
    void ExportDiagram();
    bool ToolEnabled(Tool tool) const;
    CPowerFlowCommands PowerFlow();
    CWlsCommands Estimation();
    COptimalPowerFlowCommands OptimalPowerFlow();

    CDesktopUserInterface& m_ui;
    CErrorReporter m_errors;
    std::function<void()> m_runPowerFlow;
    CSkemtorApp m_state;
    CSkemtorDoc m_doc;
    CUndoStack m_history{m_doc, m_state};
    QSettings& m_profile;
    std::unique_ptr<QObject> m_actionOwner;
    std::unique_ptr<CCommandRegistry> m_commands;
    CRecentFileList m_recent;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CResultsPaneLink> m_results; // the results pane, docked in the frame
    QString m_path;
    QString m_helpDir;
    QString m_exampleDir;
    CWorkFolder* m_workFolder = nullptr;
    QPointer<CPowerFlowStepPlayer> m_stepPlayer;
    // The analysis status text before the player opened, shown again when it closes.
    std::string m_statusBeforeSteps;
};
