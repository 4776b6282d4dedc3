#pragma once

#include "model/Rect.h"

class CDiagramEditor;
class CSkemtorDoc;

// A double-click opens the dialog of the one element a click there would select (the
// visible element on top), or toggles it when it is a circuit breaker. The editor takes a
// checkpoint of the edit history around it, so the document counts as modified afterwards
// only when its content changed.
class CDoubleClickCommand {
public:
    explicit CDoubleClickCommand(CDiagramEditor& editor) : m_editor(editor) {}
    void Run(CPointL point);

private:
    void Edited();

    CDiagramEditor& m_editor;
};
