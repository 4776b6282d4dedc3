#include "model/UndoStack.h"

#include "model/Archive.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

CUndoStack::CUndoStack(CSkemtorDoc& doc, CSkemtorApp& app) : m_doc(doc), m_app(app) {
    Reset();
}

std::string CUndoStack::Content(CSkemtorDoc& doc, CSkemtorApp& app) {
    CArchive ar;
    doc.Serialize(ar, app);
    return ar.Bytes();
}

std::string CUndoStack::Take() {
    // Every edit passes through here, so this is where a branch's area follows its end
    // buses: a branch placed or connected, a bus renumbered or moved to another area.
    m_doc.UpdateLineAreas();
    return Content(m_doc, m_app);
}

void CUndoStack::Changed() {
    if (m_onChange) m_onChange();
}

void CUndoStack::Reset() {
    m_undo.clear();
    m_redo.clear();
    m_current = Take();
    m_saved = m_current;
    UpdateModified();
    Changed();
}

void CUndoStack::MarkSaved() {
    Checkpoint();
    m_saved = m_current;
    UpdateModified();
}

bool CUndoStack::HasUnsavedChanges() {
    Checkpoint();
    return m_doc.m_modified;
}

void CUndoStack::UpdateModified() {
    m_doc.m_modified = m_current != m_saved;
}

bool CUndoStack::Checkpoint() {
    std::string now = Take();
    const bool changed = now != m_current;
    if (changed) {
        m_undo.push_back(std::move(m_current));
        if (m_undo.size() > kMaxSteps) m_undo.erase(m_undo.begin());
        m_redo.clear();
        m_current = std::move(now);
    }
    UpdateModified();
    if (changed) Changed();
    return changed;
}

void CUndoStack::Absorb() {
    const bool wasModified = m_current != m_saved;
    m_current = Take();
    if (!wasModified) m_saved = m_current;
    UpdateModified();
}

void CUndoStack::Restore(const std::string& bytes) {
    // Read back as written, case name included, so the content is the step's exactly.
    // The bytes were written by this program a moment ago: failing to read them would
    // be a fault in the archive itself, and the exception says so.
    CArchive ar(bytes);
    m_doc.Serialize(ar, m_app);
    m_current = Take();
    m_app.m_resultState = CSkemtorApp::kNoResults;
    m_app.m_statusText.clear();
    UpdateModified();
    Changed();
}

bool CUndoStack::Undo() {
    Checkpoint();
    if (m_undo.empty()) return false;
    m_redo.push_back(m_current);
    const std::string previous = std::move(m_undo.back());
    m_undo.pop_back();
    Restore(previous);
    return true;
}

bool CUndoStack::Redo() {
    if (Checkpoint() || m_redo.empty()) return false;
    m_undo.push_back(m_current);
    const std::string next = std::move(m_redo.back());
    m_redo.pop_back();
    Restore(next);
    return true;
}
