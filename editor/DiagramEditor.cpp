/*
 * Turns pointer and key events from the diagram pane into tool actions and document changes. Each
 * click, double-click, cancel and delete is bracketed by history checkpoints so that it becomes
 * one undo step. The armed tool comes from the application state, and ToolFor dispatches to the
 * matching CEditTool, falling back to the pointer tool. Clicks with a tool armed are snapped and
 * may grow the canvas before the tool sees them. Mouse moves keep the cursor hidden and captured
 * while a tool is over the pane, and they ask the host to redraw the ghost when the snapped point
 * changes.
 */
#include "editor/DiagramEditor.h"

#include "editor/BranchAttachedTool.h"
#include "editor/BusAttachedTool.h"
#include "editor/BusTool.h"
#include "editor/DeleteCommand.h"
#include "editor/DiagramPainter.h"
#include "editor/DoubleClickCommand.h"
#include "editor/EditorHost.h"
#include "editor/LineTool.h"
#include "editor/PointerTool.h"
#include "editor/Snap.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorDoc.h"
#include "model/UndoStack.h"

using Tool = CSkemtorApp::Tool;

namespace {

// Clicks near the right or bottom edge make room for more drawing.
constexpr int kGrowMargin = 100;
// How far the canvas grows each time, in logical units.
constexpr int kGrowStep = 250;

// Bus tools keep the last and anchor points as they were, rather than taking the click point.
bool isBusTool(Tool tool) {
    return tool == Tool::HorizontalBus || tool == Tool::VerticalBus;
}

// After a click with one of these tools, the next symbol starts again at 0 degrees.
bool resetsDirection(Tool tool) {
    switch (tool) {
    case Tool::Capacitor:
    case Tool::PowerInjectionMeasurement:
    case Tool::VoltageMeasurement:
    case Tool::Generator:
    case Tool::ImpedanceToGround:
    case Tool::ShortCircuit:
    case Tool::CircuitBreaker:
        return true;
    default:
        return false;
    }
}

} // namespace

// Every tool armed in the application should have an entry here; ToolFor sends any tool without
// one to the pointer tool.
CDiagramEditor::CDiagramEditor(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                               CElementDialogRequests& dialogs, CEditorHost& host)
    : m_doc(doc), m_app(app), m_ui(ui), m_dialogs(dialogs), m_host(host) {
    m_tools[Tool::Pointer] = std::make_unique<CPointerTool>();
    m_tools[Tool::HorizontalBus] = std::make_unique<CBusTool>(true);
    m_tools[Tool::VerticalBus] = std::make_unique<CBusTool>(false);
    m_tools[Tool::Line] = std::make_unique<CLineTool>();
    // Each branch-attached and bus-attached tool gets its own instance, made with the tool it
    // stands for.
    for (Tool tool : {Tool::CurrentMeasurement, Tool::PowerFlowMeasurement, Tool::CircuitBreaker})
        m_tools[tool] = std::make_unique<CBranchAttachedTool>(tool);
    for (Tool tool : {Tool::Capacitor, Tool::PowerInjectionMeasurement, Tool::VoltageMeasurement,
                      Tool::Generator, Tool::ImpedanceToGround, Tool::ShortCircuit})
        m_tools[tool] = std::make_unique<CBusAttachedTool>(tool);
}

CDiagramEditor::~CDiagramEditor() = default;

CEditTool& CDiagramEditor::ToolFor(CSkemtorApp::Tool tool) const {
    const auto found = m_tools.find(tool);
    return found != m_tools.end() ? *found->second : *m_tools.at(Tool::Pointer);
}

// Since y is upward from the top edge, points below the origin have negative y, and height plus y
// is the distance to the bottom edge. For example, a height of 1100 and y of -1050 leave 50, which
// is at most 100, so the height becomes 1350. Each axis grows by one step at most per click.
void CDiagramEditor::GrowCanvas(CPointL point) {
    bool grown = false;
    if (m_app.m_canvasSize.width - point.x <= kGrowMargin) {
        m_app.m_canvasSize.width += kGrowStep;
        grown = true;
    }
    if (m_app.m_canvasSize.height + point.y <= kGrowMargin) {
        m_app.m_canvasSize.height += kGrowStep;
        grown = true;
    }
    if (grown) m_host.CanvasResized();
}

// Repeats the tests of GrowCanvas on the drawing's extents until both pass, then tells the host
// even when nothing grew.
void CDiagramEditor::GrowCanvasToDocument() {
    const CRectL bounds = CDiagramPainter::Bounds(m_doc, m_app, 0);
    while (m_app.m_canvasSize.width - bounds.m_xMax <= kGrowMargin)
        m_app.m_canvasSize.width += kGrowStep;
    while (m_app.m_canvasSize.height + bounds.m_yMin <= kGrowMargin)
        m_app.m_canvasSize.height += kGrowStep;
    m_host.CanvasResized();
}

// Does nothing until SetHistory has supplied a history.
void CDiagramEditor::Checkpoint() {
    if (m_history) m_history->Checkpoint();
}

// The second checkpoint closes the click's own changes as one step.
void CDiagramEditor::LeftButtonDown(CPointL point) {
    // Before: a bus dragged since the last click is a step of its own.
    Checkpoint();
    const auto tool = m_app.m_tool;
    const bool pointer = tool == Tool::Pointer;
    // Only tool clicks are snapped; the pointer selects at the exact point.
    if (!pointer) point = tarvex::editing::SnapPoint(point);
    // Capture is released before the tool runs, and the tool may capture the pointer again.
    m_host.SetMouseCaptured(false);
    m_app.m_cursorCaptured = false;
    if (!pointer) GrowCanvas(point);

    ToolFor(tool).Click(*this, point);

    // Records where a symbol or line point went, for the ghost and the next segment.
    if (!pointer && !isBusTool(tool)) {
        m_lastPoint = point;
        m_anchorPoint = point;
    }
    if (resetsDirection(tool)) m_direction = 0;
    Checkpoint();
}

// The point is snapped for every tool, including the pointer.
void CDiagramEditor::MouseMove(CPointL point, bool inside) {
    point = tarvex::editing::SnapPoint(point);
    // While a tool is armed, the system cursor is hidden inside the pane so that the ghost stands
    // in for it. Leaving the pane shows and frees the cursor again.
    if (m_app.m_tool != Tool::Pointer) {
        if (!inside) {
            m_host.SetCursorHidden(false);
            m_host.SetMouseCaptured(false);
            m_app.m_cursorCaptured = false;
        } else if (!m_app.m_cursorCaptured) {
            m_host.SetCursorHidden(true);
            m_host.SetMouseCaptured(true);
            m_app.m_cursorCaptured = true;
        }
    }
    ToolFor(m_app.m_tool).Move(*this, point);
    // Asks for a ghost redraw only when the snapped point actually moved, which spares repaints
    // for moves within one grid cell.
    if (m_app.m_tool != Tool::Pointer && !(point == m_lastPoint)) {
        m_lastPoint = point;
        m_host.GhostChanged();
    }
    m_lastPoint = point;
}

void CDiagramEditor::DoubleClick(CPointL point) {
    Checkpoint();
    CDoubleClickCommand(*this).Run(point);
    Checkpoint();
}

void CDiagramEditor::Character(char c) {
    if (c == 'd') {
        DeleteSelection();
    } else if (c == ' ' && ToolFor(m_app.m_tool).Rotates()) {
        // Steps through 0, 90, 180 and 270, so 270 wraps to 0.
        m_direction = (m_direction + 90) % 360;
        m_host.GhostChanged();
    }
}

// Drops the line in progress, the rotation and the selection, then returns to the pointer.
void CDiagramEditor::Cancel() {
    Checkpoint();
    m_doc.m_newLinePointCount = 0;
    m_direction = 0;
    CPointerTool::ClearSelection(m_doc);
    FinishPlacement();
}

// The checkpoints make a deletion one undo step; a refusal leaves nothing to record.
void CDiagramEditor::DeleteSelection() {
    Checkpoint();
    CDeleteCommand(*this).Run();
    Checkpoint();
}

void CDiagramEditor::DrawGhost(CDrawSurface& surface) const {
    ToolFor(m_app.m_tool).DrawGhost(surface, *this);
}

// Also releases the pointer capture that a tool took in MouseMove.
void CDiagramEditor::FinishPlacement() {
    m_app.m_tool = Tool::Pointer;
    m_host.SetCursorHidden(false);
    m_host.SetMouseCaptured(false);
    m_app.m_cursorCaptured = false;
    m_ui.RedrawAllViews();
}
