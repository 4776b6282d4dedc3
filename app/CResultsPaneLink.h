#pragma once

#include "app/CommandId.h"

#include <functional>

class CMainFrame;
class CResultsPane;
class CSkemtorApp;
class CSkemtorDoc;
class QSettings;

// Ties the results pane to the program: docks it in the main window (below the diagram
// unless the user moved it; shown or hidden as when the program last ended), fills it
// with the tables of the analysis shown after every run and empties it when the
// results go, and keeps its rows and the diagram's selection together both ways. The
// tables are read from the work folder, the program's working directory.
class CResultsPaneLink {
public:
    static constexpr const char* kVisibleKey = "Results Pane/Visible";
    static constexpr const char* kAreaKey = "Results Pane/Area";

    // `redraw` redraws all views after a row selected an element of the diagram.
    CResultsPaneLink(CMainFrame& frame, CSkemtorDoc& doc, CSkemtorApp& app, QSettings& profile,
                     std::function<void()> redraw);

    CResultsPane& Pane() { return *m_pane; }
    bool IsShown() const;
    void SetShown(bool shown);

    // The tables again from the result files (none when no results are shown).
    void Refresh();
    // After every redraw: the tables follow a change of the results shown, and the rows
    // of the element selected on the diagram are selected.
    void Sync();
    // After a command: a run, or Clear Results, refreshes the tables.
    void CommandDone(CommandId id, bool analysis);

private:
    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    QSettings& m_profile;
    CMainFrame& m_frame;
    std::function<void()> m_redraw;
    CResultsPane* m_pane = nullptr;
    int m_shownState = -1; // the result state of the tables shown
    bool m_stale = true;   // hidden while results changed: refreshed when shown
};
