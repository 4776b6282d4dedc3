// The commands of the results pane: show or hide it, and export its tables as CSV.
#include "app/CDesktopApp.h"

#include "app/CDesktopUserInterface.h"
#include "app/CMainFrame.h"
#include "app/CResultsPaneLink.h"
#include "exchange/ResultTableCsv.h"
#include "exchange/ResultTables.h"

#include <QFileInfo>

#include <filesystem>

using Id = CommandId;

// The toggle's check mark is off whenever no results pane link exists.
void CDesktopApp::RegisterResultsCommands() {
    CCommandRegistry& c = *m_commands;
    c.Add({.id = Id::ViewResultsPane,
           .label = "Results Ta&ble",
           .prompt = "Show or hide the tables of the results shown",
           .checked = [this] { return m_results && m_results->IsShown(); },
           .run = [this] { m_results->SetShown(!m_results->IsShown()); }});
    // Export is enabled in every result state except kNoResults.
    c.Add({.id = Id::FileExportResults,
           .label = "Export Res&ults...",
           .prompt = "Save every table of the results shown in one CSV file for a spreadsheet",
           .enabled = [this] { return m_state.m_resultState != CSkemtorApp::kNoResults; },
           .run = [this] { ExportResults(); }});
}

void CDesktopApp::ExportResults() {
    // The tables come from the document and the state, with the current working directory passed
    // as the folder; an empty list gets a warning instead of a save dialog.
    const std::vector<CResultTable> tables =
        ResultTablesOf(m_doc, m_state, std::filesystem::current_path());
    if (tables.empty()) {
        m_ui.ShowMessage("Export Results", "There are no results to export.",
                         CUserInterface::Icon::Exclamation);
        return;
    }
    CUserInterface::SaveFileRequest request;
    // For a document titled grid.tvx the proposed name is grid-results.csv; completeBaseName drops
    // only the last suffix, so a.b.tvx gives a.b-results.csv.
    request.defaultName =
        QFileInfo(DocumentTitle()).completeBaseName().toStdString() + "-results.csv";
    request.defaultExtension = ".csv";
    request.filterLabel = "Comma-separated values (*.csv)";
    request.filterPattern = "*.csv";
    const std::optional<std::string> chosen = m_ui.AskSaveFileName(request);
    if (!chosen) return;
    // Only a failed write is reported, naming the chosen path; a successful one shows nothing.
    if (!CResultTableCsv::Write(*chosen, tables))
        m_ui.ShowMessage("Export Results", "The results could not be written to " + *chosen + ".",
                         CUserInterface::Icon::Exclamation);
}
