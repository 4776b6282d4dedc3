#pragma once

#include "model/Rect.h"

class CDiagramEditor;
class CSkemtorDoc;

// A double-click opens the dialog of every element under the pointer that is visible in
// the mode, one after the other, and toggles circuit breakers. The document counts as
// modified afterwards only when its content changed.
class CDoubleClickCommand {
public:
    explicit CDoubleClickCommand(CDiagramEditor& editor) : m_editor(editor) {}
    void Run(CPointL point);

private:
    void OpenDialogs(CPointL point);
    void Edited();

    CDiagramEditor& m_editor;
};
