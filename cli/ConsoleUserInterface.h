#pragma once

#include "exchange/UserInterface.h"

#include <ostream>
#include <string>
#include <utility>

// The user interface of the analysis commands on a terminal: messages are printed,
// every question takes its default answer (No for a Yes/No question, the proposed name
// for a file or case name) and says so, and nothing is drawn.
class ConsoleUserInterface : public CUserInterface {
public:
    ConsoleUserInterface(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // Shows `text`, when it comes, as "tarvex-engine: DOCUMENT: text": a message about
    // the document itself (the case file's refusal of a value) names the file.
    void NameDocumentIn(std::string text, std::string document) {
        m_documentText = std::move(text);
        m_document = std::move(document);
    }

    void ShowMessage(const std::string& title, const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override;
    std::optional<std::string> AskCaseName(const std::string& initial) override;
    void ShowLosses(const Losses& losses) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RedrawAllViews() override {}
    // The subcommands print their own results; a verdict line would only repeat them.
    void ShowAnalysisStatus(const std::string&) override {}

private:
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_documentText, m_document;
};
