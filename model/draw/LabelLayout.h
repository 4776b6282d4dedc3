#pragma once

#include "model/Rect.h"

#include <unordered_map>
#include <vector>

// Keeps result labels readable: it knows where the diagram already has ink (bus bars,
// bus numbers and names, branch segments, symbols, labels placed before) and picks, from
// a label's candidate boxes in order of preference, the first that keeps a gap from all
// of it. When none does, a line through a label is the lesser evil: the first candidate
// clear of everything but branch segments is taken, and only when there is none either,
// the first candidate. Boxes are in the diagram's units with y growing upward. The
// obstacles are kept in square cells as well, so that a box is checked only against the
// ink near it: a large diagram places each label in a time independent of its size.
class CLabelLayout {
public:
    // Space kept between a label and any ink around it.
    static constexpr int kGap = 4;

    void AddObstacle(const CRectL& box);
    // A drawn segment as thin boxes along it (one box when it is straight across or
    // up, a chain of small ones when it is slanted).
    void AddSegment(CPointL a, CPointL b);

    // Whether the box, widened by the gap, meets no obstacle (or none but segments).
    bool IsFree(const CRectL& box) const;
    bool IsClearOfAllButSegments(const CRectL& box) const;
    // The first free candidate, or the first one when none is free; the chosen box is
    // an obstacle to the labels placed after it. No candidates give an empty box at 0.
    CRectL Place(const std::vector<CRectL>& candidates);

    const std::vector<CRectL>& Obstacles() const { return m_obstacles; }

    // The box of a text of `width` and `height` whose top is at (x, top) and whose
    // reference x is its left edge, centre or right edge.
    static CRectL LeftBox(int x, int top, int width, int height) {
        return {x, top, x + width, top - height};
    }
    static CRectL CentredBox(int x, int top, int width, int height) {
        return {x - width / 2, top, x - width / 2 + width, top - height};
    }
    static CRectL RightBox(int x, int top, int width, int height) {
        return {x - width, top, x, top - height};
    }
    static bool Overlap(const CRectL& a, const CRectL& b, int gap = 0);

private:
    static constexpr int kCell = 128;
    // Obstacles over more cells than this are checked against every box instead.
    static constexpr long kMaxCells = 64;

    void Index(std::size_t obstacle);
    // Whether any obstacle meets the box widened by the gap; segments only when asked.
    bool Meets(const CRectL& box, bool segments) const;

    std::vector<CRectL> m_obstacles;
    std::vector<bool> m_segment; // per obstacle: part of a branch segment
    std::unordered_map<long long, std::vector<std::size_t>> m_cells;
    std::vector<std::size_t> m_large;
};
