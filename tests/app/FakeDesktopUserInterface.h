#pragma once

#include "app/CDesktopUserInterface.h"

#include <QPrinter>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test {

// Records what the program shows and answers from a script, so no test waits for a
// click. Unscripted questions are answered No / Cancel.
class FakeDesktopUserInterface : public CDesktopUserInterface {
public:
    struct Message {
        std::string title, text;
        Icon icon;
    };

    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<std::string> caseNamePrompts; // the initial text of each Data Case Name dialog
    std::vector<Losses> losses;
    std::vector<int> meterCostDialogs; // the meter count of each Meter Cost dialog
    std::vector<std::string> saveChangesTitles;
    std::vector<std::string> helpPaths;
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> fileNames;
    std::deque<std::optional<std::string>> caseNames;
    std::deque<std::optional<std::string>> openNames;
    std::deque<std::optional<std::string>> documentNames;
    std::deque<std::optional<std::string>> caseFiles; // answers of the Import Case dialog
    std::deque<SaveChoice> saveChoices;
    std::vector<std::string> exampleFolders; // the folder of each Open Example dialog
    std::deque<std::optional<std::string>> exampleNames;
    // The Work Folder sheets: the choice and the folder in use each was shown with.
    std::vector<std::pair<std::string, std::string>> workFolderQuestions;
    std::deque<std::optional<std::string>> workFolders;
    std::vector<std::string> analysisStatus; // each text the analysis status bar was given
    int abouts = 0;
    int waitDepth = 0;
    int redraws = 0;
    // Called on every message, e.g. to see what else was on the screen at that moment.
    std::function<void(const Message&)> onMessage;
    std::function<void()> onCaseName;

    void ShowMessage(const std::string& title, const std::string& text, Icon icon) override {
        messages.push_back({title, text, icon});
        if (onMessage) onMessage(messages.back());
    }
    bool AskYesNo(const std::string& title, const std::string&) override {
        questions.push_back(title);
        return pop(answers, false);
    }
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return pop(fileNames, std::optional<std::string>());
    }
    std::optional<std::string> AskCaseName(const std::string& initial) override {
        caseNamePrompts.push_back(initial);
        if (onCaseName) onCaseName();
        return pop(caseNames, std::optional<std::string>());
    }
    void ShowLosses(const Losses& shown) override { losses.push_back(shown); }
    void ShowMeterCostDialog(int meterCount) override { meterCostDialogs.push_back(meterCount); }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void RedrawAllViews() override { ++redraws; }
    void ShowAnalysisStatus(const std::string& text) override { analysisStatus.push_back(text); }

    std::optional<std::string> AskOpenDocumentName() override {
        return pop(openNames, std::optional<std::string>());
    }
    std::optional<std::string> AskImportCaseName() override {
        return pop(caseFiles, std::optional<std::string>());
    }
    std::optional<std::string> AskSaveDocumentName(const std::string&) override {
        return pop(documentNames, std::optional<std::string>());
    }
    std::optional<std::string> AskOpenExampleName(const std::string& folder) override {
        exampleFolders.push_back(folder);
        return pop(exampleNames, std::optional<std::string>());
    }
    std::optional<std::string> AskWorkFolder(const std::string& chosen,
                                             const std::string& inUse) override {
        workFolderQuestions.push_back({chosen, inUse});
        return pop(workFolders, std::optional<std::string>());
    }
    SaveChoice AskSaveChanges(const std::string& title) override {
        saveChangesTitles.push_back(title);
        return pop(saveChoices, SaveChoice::Cancel);
    }
    void ShowAbout() override { ++abouts; }
    bool OpenHelp(const std::string& path) override {
        helpPaths.push_back(path);
        return true;
    }
    // Printing goes to this PDF file when set; otherwise the print dialog is cancelled.
    std::string printFile;
    int previews = 0;
    // The scale chosen in the print dialog and the preview.
    CDiagramPrinter::Scale printScale = CDiagramPrinter::Scale::FitToPage;
    bool Print(QPrinter& printer, const PrintJob& job) override {
        if (printFile.empty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printFile));
        job.orient(printer, printScale);
        job.paint(printer, printScale);
        return true;
    }
    bool AskPageSetup(QPrinter&) override { return false; }
    void ShowPrintPreview(QPrinter& printer, const PrintJob& job) override {
        ++previews;
        Print(printer, job);
    }
    // The Lab Report dialog: what it offered each time, and the scripted answers (Cancel
    // when none is left).
    std::vector<ReportChoices> reportOffers;
    std::deque<std::optional<ReportChoices>> reportChoices;
    std::optional<ReportChoices> AskReportChoices(const ReportChoices& offered) override {
        reportOffers.push_back(offered);
        return pop(reportChoices, std::optional<ReportChoices>());
    }
    // The report prints to printFile like the diagram; otherwise the dialog is cancelled.
    bool PrintReport(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        if (printFile.empty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printFile));
        paint(printer);
        return true;
    }

private:
    template <class T> static T pop(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

} // namespace tarvex::test
