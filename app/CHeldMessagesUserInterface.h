#pragma once

#include "exchange/UserInterface.h"

#include <string>
#include <vector>

// A user interface that passes everything on to another but holds the messages back
// until Release: a command's messages can then be shown with a note added to the last
// one (the likely causes of a power flow that failed), or as they were.
class CHeldMessagesUserInterface : public CUserInterface {
public:
    explicit CHeldMessagesUserInterface(CUserInterface& shown) : m_shown(shown) {}
    CHeldMessagesUserInterface(const CHeldMessagesUserInterface&) = delete;
    CHeldMessagesUserInterface& operator=(const CHeldMessagesUserInterface&) = delete;

    bool HoldsMessages() const { return !m_held.empty(); }
    // Shows the messages held, in order, `note` added to the last after an empty line;
    // `note` alone (with `noteTitle`) when none was held and the note is not empty.
    void Release(const std::string& note = {}, const std::string& noteTitle = {});

    void ShowMessage(const std::string& title, const std::string& text, Icon icon) override {
        m_held.push_back({title, text, icon});
    }
    bool AskYesNo(const std::string& title, const std::string& text) override {
        return m_shown.AskYesNo(title, text);
    }
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override {
        return m_shown.AskSaveFileName(request);
    }
    std::optional<std::string> AskCaseName(const std::string& initial) override {
        return m_shown.AskCaseName(initial);
    }
    void ShowLosses(const Losses& losses) override { m_shown.ShowLosses(losses); }
    void BeginWaitCursor() override { m_shown.BeginWaitCursor(); }
    void EndWaitCursor() override { m_shown.EndWaitCursor(); }
    void RedrawAllViews() override { m_shown.RedrawAllViews(); }
    void ShowAnalysisStatus(const std::string& text) override { m_shown.ShowAnalysisStatus(text); }
    void ShowMeterCostDialog(int meterCount) override { m_shown.ShowMeterCostDialog(meterCount); }
    void ShowPlotVariables(CSkemtorApp& app, int busCount,
                           const std::vector<PlotBranch>& branches) override {
        m_shown.ShowPlotVariables(app, busCount, branches);
    }

private:
    struct Message {
        std::string title;
        std::string text;
        Icon icon;
    };
    CUserInterface& m_shown;
    std::vector<Message> m_held;
};
