#include "model/draw/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

CRectL normalized(CPointL a, CPointL b) {
    return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

} // namespace

void CLabelLayout::AddObstacle(const CRectL& box) {
    m_obstacles.push_back(normalized({box.m_xMin, box.m_yMax}, {box.m_xMax, box.m_yMin}));
    m_segment.push_back(false);
}

void CLabelLayout::AddSegment(CPointL a, CPointL b) {
    if (a.x == b.x || a.y == b.y) {
        m_obstacles.push_back(normalized(a, b));
        m_segment.push_back(true);
        return;
    }
    // A slanted segment's own rectangle would cover the empty corners beside it; small
    // steps along it leave them free for labels. Coordinates from a file may be far
    // apart, so the number of steps is bounded.
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    const int steps = static_cast<int>(std::clamp(length / 8.0, 1.0, 200.0));
    CPointL from = a;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const CPointL to{static_cast<int>(std::lround(a.x + t * (double(b.x) - a.x))),
                         static_cast<int>(std::lround(a.y + t * (double(b.y) - a.y)))};
        m_obstacles.push_back(normalized(from, to));
        m_segment.push_back(true);
        from = to;
    }
}

bool CLabelLayout::Overlap(const CRectL& a, const CRectL& b, int gap) {
    return a.m_xMin - gap < b.m_xMax && b.m_xMin < a.m_xMax + gap && a.m_yMin - gap < b.m_yMax &&
           b.m_yMin < a.m_yMax + gap;
}

bool CLabelLayout::IsFree(const CRectL& box) const {
    return std::none_of(m_obstacles.begin(), m_obstacles.end(),
                        [&](const CRectL& obstacle) { return Overlap(box, obstacle, kGap); });
}

bool CLabelLayout::IsClearOfAllButSegments(const CRectL& box) const {
    for (std::size_t i = 0; i < m_obstacles.size(); ++i)
        if (!m_segment[i] && Overlap(box, m_obstacles[i], kGap)) return false;
    return true;
}

CRectL CLabelLayout::Place(const std::vector<CRectL>& candidates) {
    if (candidates.empty()) return {};
    auto chosen = std::find_if(candidates.begin(), candidates.end(),
                               [this](const CRectL& box) { return IsFree(box); });
    if (chosen == candidates.end())
        chosen = std::find_if(candidates.begin(), candidates.end(),
                              [this](const CRectL& box) { return IsClearOfAllButSegments(box); });
    const CRectL box = chosen != candidates.end() ? *chosen : candidates.front();
    AddObstacle(box);
    return box;
}
