#pragma once

class CDrawSurface;
class CSkemtorDoc;
class CSkemtorApp;

#include "editor/FlowDisplay.h"
#include "model/Rect.h"

// Draws the whole one-line diagram in its fixed order: branches under buses, buses under
// the symbols on them, and the meters, faults and generators only in the modes that use
// them; the result labels last, each in a place clear of the ink around it. Painting only reads
// the document. With power flow results on display, `flows` adds its pictures: branches
// in their loading colour over their own, bus bars filled in their voltage colour, and
// the flow arrows over every symbol but under the labels (a still arrow is ink that the
// labels keep clear of). While a step of a power flow run is shown (`flows.step`), the bus
// bars are filled in the colours of their mismatches instead, the bus with the largest
// mismatch and those switched to load buses are framed, and the bus labels carry the step's
// voltages and angles; the branch labels, of the solution, are left out.
class CDiagramPainter {
public:
    static void Draw(CDrawSurface& surface, const CSkemtorDoc& doc, const CSkemtorApp& app,
                     const CFlowDisplay& flows = {});

    // The rectangle holding every element drawn in the mode, widened by `margin` on each
    // side for the labels around them; a small rectangle at the origin for an empty
    // diagram.
    static CRectL Bounds(const CSkemtorDoc& doc, const CSkemtorApp& app, int margin);
};
