#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CSkemtorApp;
class CSkemtorDoc;

// The edit history of the one open document. A document is small, so each step is the
// whole document as its .tvx file would hold it: undo puts back the bytes from before
// the step, redo the bytes after it. The history learns of edits by checkpoints, taken
// before and after every user action: whatever changed the saved content since the last
// checkpoint becomes one step, so a placement with its dialog, a deletion, a dialog's
// changes, a bus dragged across the canvas or the meters a command adds each undo as
// one.
//
// The history alone owns the document's modified flag. It keeps the content last opened,
// saved or newly made (the clean point) and, at every checkpoint, undo, redo, Reset and
// MarkSaved, sets the flag to whether the content at the last checkpoint differs from
// it: undoing back to the saved state clears the flag, redoing away from it sets it
// again, and an edit that changes nothing leaves it as it was. Nothing else sets it.
class CUndoStack {
public:
    // Older steps are forgotten beyond this many.
    static constexpr std::size_t kMaxSteps = 200;

    CUndoStack(CSkemtorDoc& doc, CSkemtorApp& app);

    // Forgets every step; the document as it is now is the one on disk (New, Open).
    void Reset();
    // The document as it is now has just been saved: it becomes the clean point.
    void MarkSaved();
    // Whether the document holds changes not in its file, an edit still in progress
    // (a bus hanging on the pointer) included: that is first taken as a step of its
    // own. Asked before anything could discard the document.
    bool HasUnsavedChanges();
    // Records a step when the content changed since the last checkpoint, dropping the
    // steps that could be redone; true when one was recorded.
    bool Checkpoint();

    // Takes the content as it is now without a step: for an analysis that writes its
    // solution back into the bus data, which is looking at the network, not editing it.
    // A document that was unmodified stays so.
    void Absorb();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Each first takes a checkpoint, so an edit still in progress is a step of its own.
    // A restored document carries no analysis results, as one opened from a file.
    bool Undo();
    bool Redo();

    // Told whenever the steps that can be undone or redone change, so that the menu
    // items follow at once.
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // The document's content: the bytes its .tvx file would hold.
    static std::string Content(CSkemtorDoc& doc, CSkemtorApp& app);

private:
    // The content at a checkpoint, after every branch's area is brought up to date from
    // its end buses.
    std::string Take();
    void Restore(const std::string& bytes);
    // Publishes whether the content at the last checkpoint differs from the clean point.
    void UpdateModified();
    void Changed();

    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    std::vector<std::string> m_undo;
    std::vector<std::string> m_redo;
    std::string m_current; // the content at the last checkpoint
    std::string m_saved;   // the content last opened or saved
    std::function<void()> m_onChange;
};
