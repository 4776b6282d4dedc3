/*
 * A click clears every selection, then probes the element arrays from the topmost drawn kind down
 * and selects the first element hit. In modes that edit the network, a mouse move drags selected
 * buses that have nothing connected. The templates work on any document array offering Count and
 * Get or range iteration. selectTop stops at the first hit and reports it through a callback, so
 * each kind decides whether it sets the status text.
 */
#include "editor/PointerTool.h"

#include "editor/DiagramEditor.h"
#include "editor/VisibleKinds.h"
#include "exchange/UserInterface.h"
#include "model/ModeTraits.h"
#include "model/SkemtorDoc.h"

namespace {

// Selects the element of the array drawn last under the point, which is the one on
// top; the element publishes its status text through `onHit`. False when none is hit.
template <class Array, class OnHit> bool selectTop(const Array& array, CPointL point, OnHit onHit) {
    // Walks from the highest index down, since later elements are drawn over earlier ones.
    for (int i = array.Count() - 1; i >= 0; --i) {
        auto* element = array.Get(i);
        if (!element->HitTest(point.x, point.y)) continue;
        element->SetSelected(1);
        onHit(*element);
        return true;
    }
    return false;
}

template <class Array> void deselect(const Array& array) {
    for (const auto& element : array) element->SetSelected(0);
}

// Single-bus elements are matched by GetBus(), while anyEndOnBus below checks both ends of
// two-ended ones.
template <class Array> bool anyOnBus(const Array& array, int bus) {
    for (int i = 0; i < array.Count(); ++i)
        if (array.Get(i)->GetBus() == bus) return true;
    return false;
}

template <class Array> bool anyEndOnBus(const Array& array, int bus) {
    for (int i = 0; i < array.Count(); ++i)
        if (array.Get(i)->GetBus(1) == bus || array.Get(i)->GetBus(2) == bus) return true;
    return false;
}

} // namespace

void CPointerTool::ClearSelection(const CSkemtorDoc& doc) {
    deselect(doc.BusArray());
    deselect(doc.LineArray());
    deselect(doc.CapacitanceArray());
    deselect(doc.PowerFlowArray());
    deselect(doc.CurrentArray());
    deselect(doc.PowerInjectionArray());
    deselect(doc.VoltageArray());
    deselect(doc.ShortArray());
    deselect(doc.ZgroundArray());
    deselect(doc.BreakerArray());
    deselect(doc.GeneratorArray());
}

void CPointerTool::Click(CDiagramEditor& editor, CPointL point) {
    using namespace tarvex::editing;
    CSkemtorDoc& doc = editor.Doc();
    CSkemtorApp& app = editor.App();
    const CSkemtorApp::Mode mode = app.m_mode;
    // Cleared first so that a click on empty space, or on a kind with the silent callback, leaves
    // no stale text.
    app.m_statusText.clear();
    ClearSelection(doc);
    const auto status = [&app](const auto& element) { element.FormatStatus(app); };
    const auto silent = [](const auto&) {};
    // Generators publish their text only when the mode's generator data is cost data, and
    // otherwise stay as quiet as silent.
    const auto generatorStatus = [&](const CGenerator& generator) {
        if (CModeTraits::Of(mode).generatorData == CModeTraits::GeneratorData::Cost)
            generator.FormatStatus(app);
    };

    // The kinds in the reverse of their drawing order, so that the first hit is the
    // element on top.
    (ShowsGenerators(mode) && selectTop(doc.GeneratorArray(), point, generatorStatus)) ||
        (ShowsFaults(mode) && (selectTop(doc.ZgroundArray(), point, silent) ||
                               selectTop(doc.ShortArray(), point, silent))) ||
        (ShowsMeters(mode) && (selectTop(doc.VoltageArray(), point, status) ||
                               selectTop(doc.PowerInjectionArray(), point, status) ||
                               selectTop(doc.CurrentArray(), point, status) ||
                               selectTop(doc.PowerFlowArray(), point, status))) ||
        selectTop(doc.BreakerArray(), point, silent) ||
        selectTop(doc.CapacitanceArray(), point, silent) ||
        selectTop(doc.BusArray(), point, status) || selectTop(doc.LineArray(), point, status);
    // The || chain short-circuits, so one click selects at most one element, and the mode tests
    // skip whole hidden kinds. Views are redrawn even when nothing was hit, so the cleared
    // selection disappears.
    editor.Ui().RedrawAllViews();
}

// Capacitors, shorts, ground impedances, generators, injection and voltage meters count by their
// single bus, and breakers and lines by either end.
bool CPointerTool::HasConnections(const CSkemtorDoc& doc, int bus) {
    return anyOnBus(doc.CapacitanceArray(), bus) || anyEndOnBus(doc.BreakerArray(), bus) ||
           anyOnBus(doc.ShortArray(), bus) || anyOnBus(doc.ZgroundArray(), bus) ||
           anyOnBus(doc.GeneratorArray(), bus) || anyOnBus(doc.PowerInjectionArray(), bus) ||
           anyOnBus(doc.VoltageArray(), bus) || anyEndOnBus(doc.LineArray(), bus);
}

void CPointerTool::Move(CDiagramEditor& editor, CPointL point) {
    // Outside network-editing modes nothing moves, even with a bus selected.
    if (!CModeTraits::Of(editor.App().m_mode).editsNetwork) return;
    CSkemtorDoc& doc = editor.Doc();
    bool moved = false;
    for (int i = 0; i < doc.GetBusCount(); ++i) {
        CBus* bus = doc.GetBus(i);
        // Every selected bus without connections follows the pointer, so several selected buses
        // would all move to the same point.
        if (!bus->IsSelected() || HasConnections(doc, bus->m_number)) continue;
        // A bus already at the point is skipped, with x compared to m_xMax and y to m_yMin, so
        // views are redrawn only on a real change.
        if (bus->m_xMax == point.x && bus->m_yMin == point.y) continue;
        bus->MoveTo(point.x, point.y);
        moved = true;
    }
    if (moved) editor.Ui().RedrawAllViews();
}
