#pragma once

#include "model/Rect.h"

#include <vector>

// Where a label can sit beside a drawn polyline (a branch with its bends): candidate
// boxes at points on the polyline itself, found by length along it, so a label stays
// next to the line the reader follows even when the line bends far from the straight
// way between its ends. Boxes lie a gap above or below a segment that runs across and
// right or left of one that runs up or down.
class CPolylineLabelSpots {
public:
    // The point a `fraction` (0..1) of the drawn length from the first point, and the
    // index of the segment it lies on (0 for a polyline of no length).
    static CPointL PointAlong(const CPointL* points, int count, double fraction, int* segment);

    // Boxes of `width` x `height` for a label that belongs near the first end (a third
    // of the drawn length in from it) or near the last end (a third in from that end),
    // best first: that spot on either side of the line, then spots further along and
    // back, never past the middle, so the first end's label stays on its half.
    static std::vector<CRectL> Candidates(const CPointL* points, int count, bool nearFirstEnd,
                                          int width, int height);
};
