#pragma once

#include "app/CDesktopUserInterface.h"

#include <functional>
#include <memory>
#include <vector>

class CQtWaitCursor;
class QDialog;
class QWidget;

// The user interface with real widgets: message boxes with the given titles and icons,
// the file dialogs, the Data Case Name, losses and Meter Cost dialogs, the about box, the printing
// dialogs, the user guide window (a text browser) and the wait cursor. Dialogs are owned by the
// main window once it exists.
class CQtUserInterface : public CDesktopUserInterface {
public:
    CQtUserInterface();
    ~CQtUserInterface() override;

    void SetParentWindow(QWidget* parent) { m_parent = parent; }
    void SetRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }

    void ShowMessage(const std::string& title, const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override;
    std::optional<std::string> AskCaseName(const std::string& initial) override;
    void ShowLosses(const Losses& losses) override;
    void ShowMeterCostDialog(int meterCount) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void RedrawAllViews() override;
    // The analysis status bar is redrawn from the application state with the views.
    void ShowAnalysisStatus(const std::string&) override { RedrawAllViews(); }

    std::optional<std::string> AskOpenDocumentName() override;
    std::optional<std::string> AskImportCaseName() override;
    std::optional<std::string> AskSaveDocumentName(const std::string& suggested) override;
    std::optional<std::string> AskOpenExampleName(const std::string& folder) override;
    std::optional<std::string> AskWorkFolder(const std::string& chosen,
                                             const std::string& inUse) override;
    SaveChoice AskSaveChanges(const std::string& title) override;
    void ShowAbout() override;
    bool OpenHelp(const std::string& path) override;
    bool Print(QPrinter& printer, const PrintJob& job) override;
    bool AskPageSetup(QPrinter& printer) override;
    void ShowPrintPreview(QPrinter& printer, const PrintJob& job) override;
    std::optional<ReportChoices> AskReportChoices(const ReportChoices& offered) override;
    bool PrintReport(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;

private:
    QWidget* m_parent = nullptr;
    QDialog* m_help = nullptr; // the user guide window, owned by the parent once opened
    std::function<void()> m_redraw;
    CDiagramPrinter::Scale m_printScale = CDiagramPrinter::Scale::FitToPage;
    std::vector<std::unique_ptr<CQtWaitCursor>> m_waitCursors;
};
