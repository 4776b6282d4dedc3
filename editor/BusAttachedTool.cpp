/*
 * Places symbols on a bus. Click finds the first bus hit, builds the element at the click in the
 * editor's current direction, moves it clear of the bar and hands it to the place helper. That
 * helper adds the element, ends the placement and runs the element's dialog when it has one.
 * Injection and voltage meters take their starting readings from the bus result row when results
 * are in use. DrawGhost previews the same clear-of-bar placement over a bus, and otherwise draws a
 * glyph from the corner GhostCorner gives.
 */
#include "editor/BusAttachedTool.h"

#include "editor/DiagramEditor.h"
#include "editor/ElementDialogRequests.h"
#include "editor/PlacementValues.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorDoc.h"
#include "model/draw/SymbolDrawing.h"

#include <type_traits>

using Tool = CSkemtorApp::Tool;

namespace {

// Adds the element, ends the placement and, when the element has one, opens its dialog.
// Cancel on that dialog takes the element away again (`removeLast`), leaving the
// document as it was before the click.
template <class Element, class Add, class Edit, class RemoveLast>
void place(CDiagramEditor& editor, std::unique_ptr<Element> element, Add add, Edit edit,
           [[maybe_unused]] RemoveLast removeLast) {
    // Taken before the move, because element is empty once it has been handed to add.
    Element* placed = element.get();
    add(std::move(element));
    editor.FinishPlacement();
    // When Edit is nullptr (the generator), the dialog, the removal and the redraw are all
    // compiled out, so removeLast is never called.
    if constexpr (!std::is_same_v<Edit, std::nullptr_t>) {
        // removeLast drops the last element of that kind, which is the one add has just appended.
        if (!edit(*placed)) removeLast();
        editor.Ui().RedrawAllViews();
    }
}

// The new symbol clear of the bar it was placed on, as it will be drawn, so that a click
// on the drawn symbol hits it.
template <class Element>
std::unique_ptr<Element> clearOf(const CBus& bus, std::unique_ptr<Element> element) {
    // ClearOfBar may change both the rectangle and the orientation, and both are written back so
    // the stored element matches what is drawn.
    const CSymbolDrawing::Placement placement =
        CSymbolDrawing::ClearOfBar(element->GetRect(), element->m_orientation, bus.GetRect());
    element->SetRect(placement.rect);
    element->m_orientation = placement.orientation;
    return element;
}

} // namespace

void CBusAttachedTool::Click(CDiagramEditor& editor, CPointL point) {
    CSkemtorDoc& doc = editor.Doc();
    CSkemtorApp& app = editor.App();
    const CBus* bus = nullptr;
    for (int i = 0; i < doc.GetBusCount() && !bus; ++i)
        if (doc.GetBus(i)->HitTest(point.x, point.y)) bus = doc.GetBus(i);
    if (!bus) return;
    const int number = bus->m_number;
    // Only m_secondBus is set here; m_firstBus keeps whatever value it had before.
    editor.m_secondBus = number;
    const int x = point.x;
    const int y = point.y;
    const int dir = editor.m_direction;
    CElementDialogRequests& dialogs = editor.Dialogs();

    std::optional<CResultFile::BusRow> result;
    // Only the two bus meters read a result row, and the other tools skip the lookup.
    if ((m_kind == Tool::PowerInjectionMeasurement || m_kind == Tool::VoltageMeasurement) &&
        app.m_usePowerFlowResults)
        result = tarvex::editing::FindBusResult(number, app.m_resultFileSwitch);

    switch (m_kind) {
    case Tool::Capacitor:
        place(
            editor, clearOf(*bus, std::make_unique<CCapacitance>(x, y, dir, number)),
            [&](auto e) { doc.AddCapacitance(std::move(e)); },
            [&](CCapacitance& e) { return dialogs.EditCapacitance(e); },
            [&] { doc.RemoveCapacitance(doc.GetCapacitanceCount() - 1); });
        break;
    // Nullptr for both edit and removal: the generator is added with no dialog and is never taken
    // back.
    case Tool::Generator:
        place(
            editor, clearOf(*bus, std::make_unique<CGenerator>(x, y, dir, number)),
            [&](auto e) { doc.AddGenerator(std::move(e)); }, nullptr, nullptr);
        break;
    case Tool::ImpedanceToGround:
        place(
            editor, clearOf(*bus, std::make_unique<CZground>(x, y, dir, number)),
            [&](auto e) { doc.AddZground(std::move(e)); },
            [&](CZground& e) { return dialogs.EditZground(e); },
            [&] { doc.RemoveZground(doc.GetZgroundCount() - 1); });
        break;
    case Tool::ShortCircuit:
        place(
            editor, clearOf(*bus, std::make_unique<CShort>(x, y, dir, number)),
            [&](auto e) { doc.AddShort(std::move(e)); },
            [&](CShort& e) { return dialogs.EditShort(e); },
            [&] { doc.RemoveShort(doc.GetShortCount() - 1); });
        break;
    case Tool::PowerInjectionMeasurement:
        place(
            editor,
            clearOf(*bus, std::make_unique<CPowerInjection>(
                              x, y, dir, number, result ? result->injectionP : 0.0,
                              result ? result->injectionQ : 0.0, app.m_sdPowerInjection)),
            [&](auto e) { doc.AddPowerInjection(std::move(e)); },
            [&](CPowerInjection& e) { return dialogs.EditPowerInjectionMeter(e); },
            [&] { doc.RemovePowerInjection(doc.GetPowerInjectionCount() - 1); });
        break;
    case Tool::VoltageMeasurement:
        // Without results a voltage meter starts at 1.0, while an injection meter starts at 0.0
        // for both P and Q.
        place(
            editor,
            clearOf(*bus, std::make_unique<CVoltage>(
                              x, y, dir, number, result ? result->voltage : 1.0, app.m_sdVoltage)),
            [&](auto e) { doc.AddVoltage(std::move(e)); },
            [&](CVoltage& e) { return dialogs.EditVoltageMeter(e); },
            [&] { doc.RemoveVoltage(doc.GetVoltageCount() - 1); });
        break;
    default:
        break;
    }
}

// Any direction other than 90, 180 or 270, including 0, takes the default branch. For example,
// with a length of 30 and a half width of 10, a pointer at (100, 200) gives (70, 210) at direction
// 0 and (90, 200) at direction 90.
CPointL CBusAttachedTool::GhostCorner(CPointL at, int direction, bool generator) {
    const int length = generator ? CElement::kGeneratorLength : CElement::kSymbolLength;
    const int half = generator ? CElement::kGeneratorHalfWidth : CElement::kSymbolHalfWidth;
    switch (direction) {
    case 90:
        return {at.x - half, at.y};
    case 180:
        return {at.x, at.y + half};
    case 270:
        return {at.x - half, at.y + length};
    default:
        return {at.x - length, at.y + half};
    }
}

GlyphKind CBusAttachedTool::GlyphFor(CSkemtorApp::Tool kind) {
    switch (kind) {
    case Tool::Capacitor:
        return GlyphKind::Capacitor;
    case Tool::PowerInjectionMeasurement:
        return GlyphKind::PowerInjectionMeter;
    case Tool::VoltageMeasurement:
        return GlyphKind::VoltageMeter;
    case Tool::Generator:
        return GlyphKind::Generator;
    case Tool::ImpedanceToGround:
        return GlyphKind::Zground;
    default:
        // Short circuit, and any tool not listed, draws the fault glyph.
        return GlyphKind::Fault;
    }
}

void CBusAttachedTool::DrawGhost(CDrawSurface& surface, const CDiagramEditor& editor) const {
    const bool generator = m_kind == Tool::Generator;
    // Used only when the pointer is over no bus.
    const CPointL corner = GhostCorner(editor.m_lastPoint, editor.m_direction, generator);
    // Over a bus the ghost shows the symbol where the click would place it.
    const CSkemtorDoc& doc = editor.Doc();
    // Buses are tried in the same order as in Click, so the preview uses the bus a click would
    // hit.
    for (int i = 0; i < doc.GetBusCount(); ++i) {
        const CBus* bus = doc.GetBus(i);
        if (!bus->HitTest(editor.m_lastPoint.x, editor.m_lastPoint.y)) continue;
        const int length = generator ? CElement::kGeneratorLength : CElement::kSymbolLength;
        const int half = generator ? CElement::kGeneratorHalfWidth : CElement::kSymbolHalfWidth;
        const CSymbolDrawing::Placement placement = CSymbolDrawing::ClearOfBar(
            CElement::SymbolRect(editor.m_lastPoint.x, editor.m_lastPoint.y, editor.m_direction,
                                 length, half),
            editor.m_direction, bus->GetRect());
        // Drawn from the placed rectangle's (m_xMin, m_yMax) corner with the orientation
        // ClearOfBar chose, which may differ from the editor's direction.
        surface.Glyph(GlyphFor(m_kind), placement.orientation, placement.rect.m_xMin,
                      placement.rect.m_yMax);
        return;
    }
    // Off every bus the ghost follows the pointer in the editor's direction; a click there places
    // nothing.
    surface.Glyph(GlyphFor(m_kind), editor.m_direction, corner.x, corner.y);
}
