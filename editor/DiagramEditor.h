#pragma once

#include "editor/EditTool.h"
#include "model/Rect.h"
#include "model/SkemtorApp.h"

#include <map>
#include <memory>

class CSkemtorDoc;
class CUserInterface;
class CElementDialogRequests;
class CEditorHost;
class CDrawSurface;
class CUndoStack;

// Turns the diagram pane's mouse and key events, already converted to logical units
// (0.01 inch, y upward, origin at the top-left of the canvas), into document changes.
// It holds the view's own editing state; the mode, the armed tool and the canvas size
// live in the application state, and the line being drawn in the document.
class CDiagramEditor {
public:
    CDiagramEditor(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                   CElementDialogRequests& dialogs, CEditorHost& host);
    ~CDiagramEditor();
    CDiagramEditor(const CDiagramEditor&) = delete;
    CDiagramEditor& operator=(const CDiagramEditor&) = delete;

    void LeftButtonDown(CPointL point);
    // `inside` tells whether the pointer is over the pane's client area.
    void MouseMove(CPointL point, bool inside);
    void DoubleClick(CPointL point);
    void Character(char c);
    // The Escape key: drops a branch in progress and the selection and returns to the
    // pointer.
    void Cancel();
    // The Delete key: deletes the selected element as "d" does.
    void DeleteSelection();

    // The document's edit history, told before and after every click, double-click and
    // key, so that each becomes one step; none when left unset.
    void SetHistory(CUndoStack* history) { m_history = history; }

    // The ghost of the armed tool at the last point, for the pane's overlay.
    void DrawGhost(CDrawSurface& surface) const;

    // A document just opened or imported: the canvas grows by the editor's steps until
    // it holds every element drawn with room to edit at its right and lower edges. The
    // canvas size belongs to the session, not to the document.
    void GrowCanvasToDocument();

    // Ends a placement: back to the pointer, cursor shown and freed, views redrawn.
    void FinishPlacement();

    CSkemtorDoc& Doc() const { return m_doc; }
    CSkemtorApp& App() const { return m_app; }
    CUserInterface& Ui() const { return m_ui; }
    CElementDialogRequests& Dialogs() const { return m_dialogs; }
    CEditTool& ToolFor(CSkemtorApp::Tool tool) const;

    // The view's editing state.
    CPointL m_lastPoint{};
    CPointL m_anchorPoint{};
    int m_firstBus = 0;
    int m_firstBusHorizontal = 0;
    int m_secondBus = 0;
    int m_secondBusHorizontal = 0;
    int m_direction = 0; // of the bus-attached symbol about to be placed

private:
    void GrowCanvas(CPointL point);
    void Checkpoint();

    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CUserInterface& m_ui;
    CElementDialogRequests& m_dialogs;
    CEditorHost& m_host;
    CUndoStack* m_history = nullptr;
    std::map<CSkemtorApp::Tool, std::unique_ptr<CEditTool>> m_tools;
};
