#pragma once

#include "model/Rect.h"

#include <utility>
#include <vector>

// A drawing for a network that comes without one: horizontal bus bars on the 10-unit
// grid, placed in rows by breadth-first distance from the slack bus (the slack alone
// in the top row, at the left), each bar long enough for what attaches to it; branches
// as orthogonal polylines from the bottom edge of the upper bar down to a track of
// their own in the space under its row and on to the top edge of the lower bar (a
// branch inside one row comes back up to the bottom edge of its other bar). Buses not
// reached from the slack start rows of their own under the rest. The order within the
// rows comes from sweeps down and up the rows, each bar placed at the mean position of
// its neighbours in the row before, keeping the order with the fewest crossings between
// neighbouring rows. Bars of a row leave room between them for the bus number and name
// left of a bar and for the result labels right of it. Machines and shunts stand on the
// top edge. Bars start and end on multiples of 20 units; the branches leave a bottom edge
// 10 units off the 20-unit steps at which they reach a top edge, so a branch arriving at
// a bar never lines up with one leaving it underneath, and no two branches run along the
// same line. Deterministic: the same network gives the same drawing.
// Everything lies on the visible canvas (x >= 0, y <= 0) within `width` and `height`.
class CCaseLayout {
public:
    static constexpr int kGrid = 10;
    static constexpr int kSlot = 20;       // spacing of attachments along a bar
    static constexpr int kBarGap = 40;     // between bars of a row, at least
    static constexpr int kSymbolRoom = 40; // above a bar, for its machines and shunts
    static constexpr int kMargin = 100;
    // Right of a bar, for the two lines of its result labels ("1.060 pu", "-12.72 deg")
    // beside it; left of a bar, 10 units before its number and name.
    static constexpr int kResultRoom = 80;
    static constexpr int kCaptionOffset = 10;
    static constexpr int kSweeps = 4;

    struct Input {
        int busCount = 0;
        int slack = 0;                             // bus index
        std::vector<std::pair<int, int>> branches; // bus indices
        std::vector<int> symbols;                  // per bus: machines and shunts
        std::vector<int> captionWidth;             // per bus: its number and name
    };

    struct Output {
        std::vector<CRectL> bars;
        std::vector<std::vector<CPointL>> branchPoints;
        std::vector<std::vector<CPointL>> symbolPoints; // per bus, on the top edge
        std::vector<int> row;                           // per bus
        int width = 0, height = 0;
    };

    static Output Place(const Input& input);
};
