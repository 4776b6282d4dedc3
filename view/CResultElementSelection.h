#pragma once

#include "exchange/ResultTable.h"
#include "model/Rect.h"

#include <optional>

class CSkemtorApp;
class CSkemtorDoc;

// Between the rows of a result table and the elements of the diagram: the element a row
// describes is selected on the diagram as a click would select it (its status text
// shown), and the element clicked on the diagram is matched to the rows that describe
// it. A branch row matches the branch drawn either way round; a meter row matches the
// meter that measures its quantity (a power flow meter both its P and its Q row); a
// generator's or a fault's row matches its bus as well.
class CResultElementSelection {
public:
    // Clears the selection and selects the element `row` describes, among the kinds the
    // mode shows (the bus of a generator or a fault the mode does not show). Its
    // rectangle, to scroll into view; nothing when the diagram has no such element.
    static std::optional<CRectL> Select(CSkemtorDoc& doc, CSkemtorApp& app,
                                        const CResultTable::Element& row);
    // The element selected on the diagram, as rows name it; Kind::None when none is.
    static CResultTable::Element Selected(const CSkemtorDoc& doc);
    // Whether `row` describes the element `selected`.
    static bool Describes(const CResultTable::Element& row, const CResultTable::Element& selected);
};
