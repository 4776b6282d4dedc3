/*
 * Keeps each obstacle rectangle once, normalized, with a flag for whether it came from a branch
 * segment, and files its index under every 128-unit cell it covers; one spanning more than 64
 * cells goes to m_large instead. Meets checks m_large, then the cells around the box widened by
 * kGap; IsFree and IsClearOfAllButSegments differ only in whether segment obstacles count. Place
 * tries the two tests in that order and records the winner, so labels placed earlier take the
 * better spots.
 */
#include "model/draw/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

CRectL normalized(CPointL a, CPointL b) {
    return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

// The cell of a coordinate, rounding down also below zero.
long long cellOf(long long v, int cell) {
    // Floor division: with a cell of 128, -1 and -128 fall in cell -1 and -129 in cell -2, where
    // plain division would put -1 in cell 0 beside 1.
    return v >= 0 ? v / cell : -((-v + cell - 1) / cell);
}

long long cellKey(long long cx, long long cy) {
    return (cx << 32) ^ (cy & 0xffffffffLL);
}

} // namespace

void CLabelLayout::AddObstacle(const CRectL& box) {
    m_obstacles.push_back(normalized({box.m_xMin, box.m_yMax}, {box.m_xMax, box.m_yMin}));
    m_segment.push_back(false);
    Index(m_obstacles.size() - 1);
}

void CLabelLayout::Index(std::size_t obstacle) {
    const CRectL& r = m_obstacles[obstacle];
    const long long x0 = cellOf(r.m_xMin, kCell), x1 = cellOf(r.m_xMax, kCell);
    const long long y0 = cellOf(r.m_yMin, kCell), y1 = cellOf(r.m_yMax, kCell);
    // Example: a bar from x 0 to 10000 spans 79 cells across and goes to m_large; one to 1000
    // spans 8 and is filed cell by cell.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
        m_large.push_back(obstacle);
        return;
    }
    for (long long cx = x0; cx <= x1; ++cx)
        for (long long cy = y0; cy <= y1; ++cy) m_cells[cellKey(cx, cy)].push_back(obstacle);
}

bool CLabelLayout::Meets(const CRectL& box, bool segments) const {
    auto meets = [&](std::size_t i) {
        return (segments || !m_segment[i]) && Overlap(box, m_obstacles[i], kGap);
    };
    if (std::any_of(m_large.begin(), m_large.end(), meets)) return true;
    const CRectL r = normalized({box.m_xMin, box.m_yMax}, {box.m_xMax, box.m_yMin});
    // Widening by the gap before choosing cells finds obstacles just over a cell border; the casts
    // keep the subtraction from overflowing int at the coordinate limits.
    const long long x0 = cellOf(static_cast<long long>(r.m_xMin) - kGap, kCell),
                    x1 = cellOf(static_cast<long long>(r.m_xMax) + kGap, kCell);
    const long long y0 = cellOf(static_cast<long long>(r.m_yMin) - kGap, kCell),
                    y1 = cellOf(static_cast<long long>(r.m_yMax) + kGap, kCell);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
        // A box larger than the cells are useful for: every obstacle.
        for (std::size_t i = 0; i < m_obstacles.size(); ++i)
            if (meets(i)) return true;
        return false;
    }
    for (long long cx = x0; cx <= x1; ++cx)
        for (long long cy = y0; cy <= y1; ++cy) {
            const auto found = m_cells.find(cellKey(cx, cy));
            if (found != m_cells.end() &&
                std::any_of(found->second.begin(), found->second.end(), meets))
                return true;
        }
    return false;
}

void CLabelLayout::AddSegment(CPointL a, CPointL b) {
    if (a.x == b.x || a.y == b.y) {
        m_obstacles.push_back(normalized(a, b));
        m_segment.push_back(true);
        Index(m_obstacles.size() - 1);
        return;
    }
    // A slanted segment's own rectangle would cover the empty corners beside it; small
    // steps along it leave them free for labels. Coordinates from a file may be far
    // apart, so the number of steps is bounded.
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    // Example: (0,0) to (80,60) is 100 long and gets 12 boxes of about 7 by 5; past 1600 units the
    // cap of 200 makes the boxes longer instead of more.
    const int steps = static_cast<int>(std::clamp(length / 8.0, 1.0, 200.0));
    CPointL from = a;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const CPointL to{static_cast<int>(std::lround(a.x + t * (double(b.x) - a.x))),
                         static_cast<int>(std::lround(a.y + t * (double(b.y) - a.y)))};
        m_obstacles.push_back(normalized(from, to));
        m_segment.push_back(true);
        Index(m_obstacles.size() - 1);
        from = to;
    }
}

bool CLabelLayout::Overlap(const CRectL& a, const CRectL& b, int gap) {
    // Strict comparisons: with gap 4, an obstacle whose right edge is at 100 clears a box starting
    // at 104 but meets one starting at 103.
    return a.m_xMin - gap < b.m_xMax && b.m_xMin < a.m_xMax + gap && a.m_yMin - gap < b.m_yMax &&
           b.m_yMin < a.m_yMax + gap;
}

bool CLabelLayout::IsFree(const CRectL& box) const {
    return !Meets(box, true);
}

bool CLabelLayout::IsClearOfAllButSegments(const CRectL& box) const {
    return !Meets(box, false);
}

CRectL CLabelLayout::Place(const std::vector<CRectL>& candidates) {
    if (candidates.empty()) return {};
    auto chosen = std::find_if(candidates.begin(), candidates.end(),
                               [this](const CRectL& box) { return IsFree(box); });
    if (chosen == candidates.end())
        chosen = std::find_if(candidates.begin(), candidates.end(),
                              [this](const CRectL& box) { return IsClearOfAllButSegments(box); });
    const CRectL box = chosen != candidates.end() ? *chosen : candidates.front();
    // Recorded as an ordinary obstacle, not a segment, so later labels avoid it even in the
    // fallback pass.
    AddObstacle(box);
    return box;
}
