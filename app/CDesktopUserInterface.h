#pragma once

#include "exchange/LabReport.h"
#include "exchange/UserInterface.h"
#include "view/CDiagramPrinter.h"

#include <functional>
#include <optional>
#include <string>

class QPrinter;

// What the desktop program asks of the person at the screen beyond the analysis
// commands' needs: the document file dialogs, the save-changes question, the about box,
// the user guide and the printing dialogs. CQtUserInterface shows real dialogs; tests
// script the answers so nothing ever waits for a click.
class CDesktopUserInterface : public CUserInterface {
public:
    enum class SaveChoice { Save, Discard, Cancel };

    // "TVX Files (*.tvx)" open dialog; the chosen path, or nothing on Cancel.
    virtual std::optional<std::string> AskOpenDocumentName() = 0;
    // "Case Files (*.txt *.cdf *.m)" open dialog for File > Import Case; the chosen path,
    // or nothing on Cancel.
    virtual std::optional<std::string> AskImportCaseName() = 0;
    // The same filter for saving, proposing `suggested`, asking before overwriting.
    virtual std::optional<std::string> AskSaveDocumentName(const std::string& suggested) = 0;
    // An open dialog on the shipped examples in `folder`; the chosen path, or nothing.
    virtual std::optional<std::string> AskOpenExampleName(const std::string& folder) = 0;
    // The Work Folder sheet: the folder the user chooses ("" for the automatic choice),
    // or nothing on Cancel. `chosen` is the present choice, `inUse` the folder in use.
    virtual std::optional<std::string> AskWorkFolder(const std::string& chosen,
                                                     const std::string& inUse) = 0;
    // "Save changes to <title>?" with Yes, No and Cancel.
    virtual SaveChoice AskSaveChanges(const std::string& title) = 0;
    virtual void ShowAbout() = 0;
    // Opens the HTML user guide; false when it could not be shown.
    virtual bool OpenHelp(const std::string& path) = 0;
    // What printing asks of the program: the orientation that suits a scale, set on the
    // printer, and every page painted on it.
    struct PrintJob {
        std::function<void(QPrinter&, CDiagramPrinter::Scale)> orient;
        std::function<void(QPrinter&, CDiagramPrinter::Scale)> paint;
    };
    // The print dialog, the scale a choice of its own (the last one chosen offered again,
    // fitted to the page at first), then the pages; false on Cancel.
    virtual bool Print(QPrinter& printer, const PrintJob& job) = 0;
    // The page setup dialog; false on Cancel.
    virtual bool AskPageSetup(QPrinter& printer) = 0;
    // The print preview of the pages, the scale a choice in its tool bar.
    virtual void ShowPrintPreview(QPrinter& printer, const PrintJob& job) = 0;
    // The Lab Report dialog: the student's name and the paper, `offered` at first; the
    // choices, or nothing on Cancel.
    struct ReportChoices {
        std::string name;
        CLabReport::PageSize pageSize = CLabReport::PageSize::A4;
    };
    virtual std::optional<ReportChoices> AskReportChoices(const ReportChoices& offered) = 0;
    // The print dialog for the lab report, then `paint` on the printer; false on Cancel.
    virtual bool PrintReport(QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
};
