// The commands about the folders the program works with: the shipped examples and the
// work folder the analyses exchange their files in.
#include "app/CDesktopApp.h"

#include "app/CDesktopUserInterface.h"
#include "app/CMainFrame.h"
#include "app/CProgramFolders.h"
#include "app/CWorkFolder.h"

#include <QDir>
#include <QStatusBar>

using Id = CommandId;

// Both run lambdas capture this, so each command calls back into this app object when chosen.
void CDesktopApp::RegisterFolderCommands() {
    CCommandRegistry& c = *m_commands;
    c.Add({.id = Id::FileOpenExample,
           .label = "Open Examp&le...",
           .prompt = "Open a copy of an example network that comes with the program",
           .run = [this] { OpenExample(); }});
    c.Add({.id = Id::WorkFolderOptions,
           .label = "&Work Folder...",
           .prompt = "Choose the folder the analyses exchange their files in",
           .run = [this] { ChooseWorkFolder(); }});
}

void CDesktopApp::OpenExample() {
    // A folder set in m_exampleDir takes precedence over the installed examples folder; when both
    // are empty the examples cannot be located.
    const QString folder = m_exampleDir.isEmpty() ? CProgramFolders::Examples() : m_exampleDir;
    if (folder.isEmpty()) {
        m_ui.ShowMessage("Tarvex", "The examples that come with the program cannot be found.",
                         CUserInterface::Icon::Exclamation);
        return;
    }
    const std::optional<std::string> chosen = m_ui.AskOpenExampleName(folder.toStdString());
    if (!chosen) return;
    const QString path = QString::fromStdString(*chosen);
    // When opening fails nothing else changes; the copy is cut loose from its path only after a
    // successful open.
    if (!OpenDocumentFile(path)) return;
    // A copy: the installed example is neither the document's file nor a recent file.
    m_recent.Remove(m_path);
    // The menu is refreshed right after the removal, so it never goes on listing the example's
    // installed path.
    m_frame->SetRecentFiles(m_recent.Files());
    // Cleared only after the Remove call, which needs the path to find the recent-file entry.
    m_path.clear();
    UpdateTitle();
}

void CDesktopApp::SetWorkFolder(CWorkFolder* folder) {
    // A null folder is accepted; the announcement then shows nothing.
    m_workFolder = folder;
    AnnounceWorkFolder();
}

void CDesktopApp::AnnounceWorkFolder() {
    // With no folder, or an empty announcement, the status bar keeps what it showed.
    if (m_workFolder && !m_workFolder->Announcement().isEmpty())
        m_frame->statusBar()->showMessage(m_workFolder->Announcement());
}

void CDesktopApp::ChooseWorkFolder() {
    // Without a work folder the dialog still opens, showing the current directory as the folder in
    // use and an empty choice.
    const QString inUse = m_workFolder ? m_workFolder->Path() : QDir::currentPath();
    const QString chosen = m_workFolder ? m_workFolder->Chosen() : QString();
    const std::optional<std::string> answer =
        m_ui.AskWorkFolder(chosen.toStdString(), QDir::toNativeSeparators(inUse).toStdString());
    // Cancel ends here, and so does a missing work folder, even after the dialog was answered.
    if (!answer || !m_workFolder) return;
    const QString folder = QString::fromStdString(*answer);
    // An answer equal to the present choice changes nothing, so no redraw happens.
    if (folder == chosen) return;
    m_workFolder->Choose(folder);
    // A non-empty announcement from the new choice takes precedence; otherwise the path now in use
    // is stated with native separators, such as backslashes on Windows.
    if (!m_workFolder->Announcement().isEmpty())
        AnnounceWorkFolder();
    else
        m_frame->statusBar()->showMessage(QStringLiteral("The analyses exchange their files in %1")
                                              .arg(QDir::toNativeSeparators(m_workFolder->Path())));
    RedrawAllViews();
}
