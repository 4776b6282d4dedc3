/*
 * Handles a click for a tool that attaches to a branch. It finds the first line hit, records the
 * line's two buses on the editor and adds the element at the click. A breaker is added without a
 * dialog. The two meters take their starting readings from the branch's power flow result row when
 * results are in use, else zero, and are removed again if their dialog is cancelled.
 */
#include "editor/BranchAttachedTool.h"

#include "editor/DiagramEditor.h"
#include "editor/ElementDialogRequests.h"
#include "editor/GhostShapes.h"
#include "editor/PlacementValues.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorDoc.h"
#include "model/draw/DrawSurface.h"

using Tool = CSkemtorApp::Tool;

void CBranchAttachedTool::Click(CDiagramEditor& editor, CPointL point) {
    CSkemtorDoc& doc = editor.Doc();
    CSkemtorApp& app = editor.App();
    const CLine* line = nullptr;
    // Lines are tried in document order and the first hit wins, so where lines overlap the earlier
    // one takes the element.
    for (int i = 0; i < doc.GetLineCount() && !line; ++i)
        if (doc.GetLine(i)->HitTest(point.x, point.y)) line = doc.GetLine(i);
    if (!line) return;
    const int from = line->m_bus1;
    const int to = line->m_bus2;
    editor.m_firstBus = from;
    editor.m_secondBus = to;

    std::optional<CResultFile::BranchRow> result;
    // Breakers carry no reading, so the result row is looked up only for the meters.
    if (m_kind != Tool::CircuitBreaker && app.m_usePowerFlowResults)
        result = tarvex::editing::FindBranchResult(from, to);

    switch (m_kind) {
    case Tool::CircuitBreaker:
        doc.AddBreaker(std::make_unique<CCircuitBreaker>(point.x, point.y, from, to));
        editor.FinishPlacement();
        break;
    case Tool::PowerFlowMeasurement: {
        auto meter =
            std::make_unique<CPowerFlow>(point.x, point.y, from, to, result ? result->p : 0.0,
                                         result ? result->q : 0.0, app.m_sdPowerFlow);
        CPowerFlow* placed = meter.get();
        // The removal after Cancel drops the last power flow meter, which relies on AddPowerFlow
        // having put this meter at the end.
        doc.AddPowerFlow(std::move(meter));
        // Placement ends before the dialog opens, on OK and on Cancel alike.
        editor.FinishPlacement();
        // Cancel takes the new meter away again.
        if (!editor.Dialogs().EditPowerFlowMeter(*placed))
            doc.RemovePowerFlow(doc.GetPowerFlowCount() - 1);
        editor.Ui().RedrawAllViews();
        break;
    }
    case Tool::CurrentMeasurement: {
        auto meter = std::make_unique<CCurrent>(point.x, point.y, from, to,
                                                result ? result->current : 0.0, app.m_sdCurrent);
        CCurrent* placed = meter.get();
        // As with the power flow meter, the removal after Cancel relies on AddCurrent having put
        // this meter at the end.
        doc.AddCurrent(std::move(meter));
        editor.FinishPlacement();
        // Cancel takes the new meter away again.
        if (!editor.Dialogs().EditCurrentMeter(*placed))
            doc.RemoveCurrent(doc.GetCurrentCount() - 1);
        editor.Ui().RedrawAllViews();
        break;
    }
    default:
        break;
    }
}

void CBranchAttachedTool::DrawGhost(CDrawSurface& surface, const CDiagramEditor& editor) const {
    tarvex::editing::BeginGhost(surface);
    tarvex::editing::DrawCrossHair(surface, editor.m_lastPoint);
    // A square at the pointer, over a cross hair, marks where the element will be centred.
    surface.Rectangle(CElement::SquareRect(editor.m_lastPoint.x, editor.m_lastPoint.y));
}
