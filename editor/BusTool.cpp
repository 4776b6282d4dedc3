/*
 * Adds a bus at the click, numbered by the document's NextBusNumber, and previews it as the
 * outline of its rectangle.
 */
#include "editor/BusTool.h"

#include "editor/DiagramEditor.h"
#include "editor/GhostShapes.h"
#include "model/SkemtorDoc.h"
#include "model/draw/DrawSurface.h"

void CBusTool::Click(CDiagramEditor& editor, CPointL point) {
    CSkemtorDoc& doc = editor.Doc();
    doc.AddBus(std::make_unique<CBus>(point.x, point.y, m_horizontal ? 1 : 0, doc.NextBusNumber()));
    editor.FinishPlacement();
}

void CBusTool::DrawGhost(CDrawSurface& surface, const CDiagramEditor& editor) const {
    // The ghost is a throwaway bus numbered 0, built only for its rectangle.
    const CBus ghost(editor.m_lastPoint.x, editor.m_lastPoint.y, m_horizontal ? 1 : 0, 0);
    tarvex::editing::BeginGhost(surface);
    surface.Rectangle(ghost.GetRect());
}
