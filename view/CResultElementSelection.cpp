/*
 * Links the rows of a result table to the elements of the diagram in both directions. Select
 * clears the diagram's selection and status text, then searches the document's arrays for the
 * first element of the row's kind whose bus numbers match. It marks that element selected and
 * returns its rectangle for scrolling. Selected reads the selection back as a row would name it,
 * checking the kinds in a fixed order. Describes then compares a row with that element. meterGroup
 * folds the meter kinds into groups, so the two kinds that one meter reports compare as the same
 * element.
 */
#include "view/CResultElementSelection.h"

#include "editor/PointerTool.h"
#include "editor/VisibleKinds.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <algorithm>

using Element = CResultTable::Element;
using Kind = CResultTable::Element::Kind;

namespace {

// The meter kinds one element measures: a voltage (1), an injection (2 and 3), a flow
// (4 and 5) or a current (6).
int meterGroup(int kind) {
    // Kind 3 maps to 2 and kind 5 to 4, and every other kind maps to itself, so the rows of kinds
    // 2 and 3 both name a group 2 meter.
    return kind == 3 ? 2 : kind == 5 ? 4 : kind;
}

// The box of all the line's points: points (0,0), (10,-5) and (4,8) give x from 0 to 10 and y from
// -5 to 8.
CRectL lineRect(const CLine& line) {
    CRectL rect{line.GetPoint(0).x, line.GetPoint(0).y, line.GetPoint(0).x, line.GetPoint(0).y};
    for (int i = 1; i < line.m_pointCount; ++i) {
        const CPointL p = line.GetPoint(i);
        rect.m_xMin = std::min(rect.m_xMin, p.x);
        rect.m_xMax = std::max(rect.m_xMax, p.x);
        rect.m_yMin = std::min(rect.m_yMin, p.y);
        rect.m_yMax = std::max(rect.m_yMax, p.y);
    }
    return rect;
}

template <class Array, class Match>
auto findIn(const Array& array, Match match) -> decltype(array.Get(0)) {
    for (int i = 0; i < array.Count(); ++i)
        if (match(*array.Get(i))) return array.Get(i);
    return nullptr;
}

// Selects `element` with its status text, and gives its rectangle.
template <class T> std::optional<CRectL> pick(T* element, CSkemtorApp& app) {
    // A missing element gives no rectangle and changes nothing.
    if (element == nullptr) return std::nullopt;
    element->SetSelected(1);
    element->FormatStatus(app);
    return element->GetRect();
}

// Matches the bus by its number, the value that rows store in `from`.
std::optional<CRectL> selectBus(CSkemtorDoc& doc, CSkemtorApp& app, int number) {
    return pick(findIn(doc.BusArray(), [&](const CBus& b) { return b.m_number == number; }), app);
}

} // namespace

std::optional<CRectL> CResultElementSelection::Select(CSkemtorDoc& doc, CSkemtorApp& app,
                                                      const Element& row) {
    using namespace tarvex::editing;
    // Clearing comes first, so only the element found ends up selected; the status text is emptied
    // so that a miss leaves no stale text.
    CPointerTool::ClearSelection(doc);
    app.m_statusText.clear();
    const CSkemtorApp::Mode mode = app.m_mode;
    switch (row.kind) {
    case Kind::Bus:
        return selectBus(doc, app, row.from);
    case Kind::Branch: {
        // A branch row matches a line whose ends are the row's two buses in either order.
        CLine* line = findIn(doc.LineArray(), [&](const CLine& l) {
            return (l.m_bus1 == row.from && l.m_bus2 == row.to) ||
                   (l.m_bus1 == row.to && l.m_bus2 == row.from);
        });
        if (line == nullptr) return std::nullopt;
        line->SetSelected(1);
        line->FormatStatus(app);
        return lineRect(*line);
    }
    case Kind::Meter: {
        // A meter the mode does not show gives no rectangle: it breaks out to the final return,
        // which gives nothing for meters instead of their bus.
        if (!ShowsMeters(mode)) break;
        // Flow and current meters must match the row's buses in the same order; an unknown meter
        // group finds nothing.
        switch (meterGroup(row.meterKind)) {
        case 1:
            return pick(
                findIn(doc.VoltageArray(), [&](const CVoltage& m) { return m.m_bus == row.from; }),
                app);
        case 2:
            return pick(findIn(doc.PowerInjectionArray(),
                               [&](const CPowerInjection& m) { return m.m_bus == row.from; }),
                        app);
        case 4:
            return pick(findIn(doc.PowerFlowArray(),
                               [&](const CPowerFlow& m) {
                                   return m.m_bus1 == row.from && m.m_bus2 == row.to;
                               }),
                        app);
        case 6:
            return pick(findIn(doc.CurrentArray(),
                               [&](const CCurrent& m) {
                                   return m.m_bus1 == row.from && m.m_bus2 == row.to;
                               }),
                        app);
        default:
            return std::nullopt;
        }
    }
    case Kind::Generator:
        // A generator is selected without formatting a status text, unlike the elements chosen
        // through pick.
        if (ShowsGenerators(mode))
            if (CGenerator* g = findIn(doc.GeneratorArray(),
                                       [&](const CGenerator& x) { return x.m_bus == row.from; })) {
                g->SetSelected(1);
                return g->GetRect();
            }
        break;
    case Kind::Fault:
        if (ShowsFaults(mode))
            if (CShort* s = findIn(doc.ShortArray(),
                                   [&](const CShort& x) { return x.m_bus == row.from; })) {
                s->SetSelected(1);
                return s->GetRect();
            }
        break;
    case Kind::None:
        return std::nullopt;
    }
    // A generator or a fault the mode does not show: its bus.
    return row.kind == Kind::Meter ? std::nullopt : selectBus(doc, app, row.from);
}

// Kinds are checked in this order and the first selected element wins, so a selected generator is
// reported ahead of a selected bus. Meters report the lower kind of their group: 1, 2, 6 or 4.
Element CResultElementSelection::Selected(const CSkemtorDoc& doc) {
    const auto selected = [](const auto& e) { return e.IsSelected() != 0; };
    if (const auto* g = findIn(doc.GeneratorArray(), selected))
        return {Kind::Generator, g->m_bus, 0, 0};
    if (const auto* s = findIn(doc.ShortArray(), selected)) return {Kind::Fault, s->m_bus, 0, 0};
    if (const auto* m = findIn(doc.VoltageArray(), selected)) return {Kind::Meter, m->m_bus, 0, 1};
    if (const auto* m = findIn(doc.PowerInjectionArray(), selected))
        return {Kind::Meter, m->m_bus, 0, 2};
    if (const auto* m = findIn(doc.CurrentArray(), selected))
        return {Kind::Meter, m->m_bus1, m->m_bus2, 6};
    if (const auto* m = findIn(doc.PowerFlowArray(), selected))
        return {Kind::Meter, m->m_bus1, m->m_bus2, 4};
    if (const auto* b = findIn(doc.BusArray(), selected)) return {Kind::Bus, b->m_number, 0, 0};
    if (const auto* l = findIn(doc.LineArray(), selected))
        return {Kind::Branch, l->m_bus1, l->m_bus2, 0};
    return {};
}

bool CResultElementSelection::Describes(const Element& row, const Element& selected) {
    // The row of a generator or a fault describes its bus too.
    if ((row.kind == Kind::Generator || row.kind == Kind::Fault) && selected.kind == Kind::Bus)
        return row.from == selected.from;
    // Apart from the generator and fault case above, different kinds never describe each other,
    // and None describes nothing, not even another None.
    if (row.kind != selected.kind || row.kind == Kind::None) return false;
    // A bus, a generator or a fault compares only its `from` bus.
    switch (row.kind) {
    case Kind::Branch:
        return (row.from == selected.from && row.to == selected.to) ||
               (row.from == selected.to && row.to == selected.from);
    case Kind::Meter:
        return meterGroup(row.meterKind) == meterGroup(selected.meterKind) &&
               row.from == selected.from && row.to == selected.to;
    default:
        return row.from == selected.from;
    }
}
