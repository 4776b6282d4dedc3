#pragma once

#include "editor/EditTool.h"

class CSkemtorDoc;
class CBus;

// Selection: a click selects the one element on top under the pointer among the kinds
// visible in the mode, never two overlapping ones, and deselects every other element;
// the selected element publishes its result text. In Network Edit mode a selected bus
// with nothing connected follows the mouse.
class CPointerTool : public CEditTool {
public:
    void Click(CDiagramEditor& editor, CPointL point) override;
    void Move(CDiagramEditor& editor, CPointL point) override;

    static void ClearSelection(const CSkemtorDoc& doc);
    // Whether anything carries the bus's number, which pins the bus in place.
    static bool HasConnections(const CSkemtorDoc& doc, int busNumber);
};
