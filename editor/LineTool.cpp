/*
 * Places a branch with successive clicks. The first click must land on a bus, clicks off any bus
 * add corners, and a click on a bus ends the branch, builds the CLine and opens its dialog. The
 * corner buffer and its count live in the document, and the end buses live in the editor.
 * DrawGhost reads both to draw the corners so far and the rubber band to the pointer.
 */
#include "editor/LineTool.h"

#include "editor/DiagramEditor.h"
#include "editor/ElementDialogRequests.h"
#include "editor/GhostShapes.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorDoc.h"
#include "model/draw/DrawSurface.h"

namespace {

CBus* firstBusHit(const CSkemtorDoc& doc, CPointL point) {
    // With overlapping buses, the first one in document order wins.
    for (int i = 0; i < doc.GetBusCount(); ++i)
        if (doc.GetBus(i)->HitTest(point.x, point.y)) return doc.GetBus(i);
    return nullptr;
}

} // namespace

void CLineTool::Click(CDiagramEditor& editor, CPointL point) {
    CSkemtorDoc& doc = editor.Doc();
    auto& points = doc.m_newLinePoints;
    int& count = doc.m_newLinePointCount;
    CBus* bus = firstBusHit(doc, point);

    if (count == 0) {
        // Before the start, a click off every bus does nothing.
        if (!bus) return;
        points[0] = point;
        count = 1;
        // The start bus's number and orientation wait here for the CLine built on the last click.
        editor.m_firstBus = bus->m_number;
        editor.m_firstBusHorizontal = bus->m_horizontal;
        return;
    }
    if (!bus) {
        // The last slot is kept for the end point on the second bus, so a branch can
        // always be finished however many corners it has.
        if (count >= CSkemtorDoc::kMaxNewLinePoints - 1) {
            // With the buffer full, the click is only reported in the status text; no corner is
            // added.
            editor.App().m_statusText = kFullMessage;
            editor.Ui().RedrawAllViews();
            return;
        }
        points[static_cast<std::size_t>(count++)] = point;
        editor.Ui().RedrawAllViews();
        return;
    }
    // The end point takes the slot the check above keeps free.
    points[static_cast<std::size_t>(count++)] = point;
    editor.m_secondBus = bus->m_number;
    editor.m_secondBusHorizontal = bus->m_horizontal;
    auto line = std::make_unique<CLine>(points.data(), count, editor.m_firstBus,
                                        editor.m_firstBusHorizontal, editor.m_secondBus,
                                        editor.m_secondBusHorizontal, editor.App());
    CLine* placed = line.get();
    doc.AddLine(std::move(line));
    // The count is reset before the dialog opens, so the next click starts a new branch.
    count = 0;
    editor.FinishPlacement();
    // Cancel takes the new branch away again: kept with R = X = 0 it would only fail
    // the next power flow.
    if (!editor.Dialogs().EditLine(*placed)) doc.RemoveLine(doc.GetLineCount() - 1);
    editor.Ui().RedrawAllViews();
}

void CLineTool::DrawGhost(CDrawSurface& surface, const CDiagramEditor& editor) const {
    tarvex::editing::BeginGhost(surface);
    tarvex::editing::DrawCrossHair(surface, editor.m_lastPoint);
    const CSkemtorDoc& doc = editor.Doc();
    // Until the start bus is chosen, only the cross hair shows.
    if (doc.m_newLinePointCount == 0) return;
    surface.Polyline(doc.m_newLinePoints.data(), doc.m_newLinePointCount);
    // The rubber band runs from the anchor to the pointer.
    surface.MoveTo(editor.m_anchorPoint.x, editor.m_anchorPoint.y);
    surface.LineTo(editor.m_lastPoint.x, editor.m_lastPoint.y);
}
