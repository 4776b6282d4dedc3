/*
 * Finds label spots along a polyline by drawn length. PointAlong walks the segments to the point a
 * given fraction along and reports the segment it lies on; Candidates calls it for eight fractions
 * measured from the chosen end, uses that segment's direction to decide whether the line runs
 * across or up there, and puts a box on each side, sixteen in all, best first, for
 * CLabelLayout::Place to choose from.
 */
#include "model/draw/PolylineLabelSpots.h"

#include "model/draw/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

double segmentLength(CPointL a, CPointL b) {
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

} // namespace

CPointL CPolylineLabelSpots::PointAlong(const CPointL* points, int count, double fraction,
                                        int* segment) {
    if (segment) *segment = 0;
    if (count <= 0) return {};
    double total = 0;
    for (int i = 1; i < count; ++i) total += segmentLength(points[i - 1], points[i]);
    // A single point or points all on top of each other have no length; the first point then
    // stands for the whole line.
    if (!(total > 0)) return points[0];
    double remaining = std::clamp(fraction, 0.0, 1.0) * total;
    for (int i = 1; i < count; ++i) {
        const double length = segmentLength(points[i - 1], points[i]);
        if (length <= 0) continue;
        // Example: for (0,0),(100,0),(100,50) and fraction 0.8, 120 remains; the first segment
        // uses 100, and the point is (100,20) on segment 1. The last segment also takes any
        // rounding excess.
        if (remaining <= length || i == count - 1) {
            if (segment) *segment = i - 1;
            const double t = std::min(remaining / length, 1.0);
            const CPointL a = points[i - 1];
            const CPointL b = points[i];
            return {static_cast<int>(std::lround(a.x + t * (double(b.x) - a.x))),
                    static_cast<int>(std::lround(a.y + t * (double(b.y) - a.y)))};
        }
        remaining -= length;
    }
    return points[count - 1];
}

std::vector<CRectL> CPolylineLabelSpots::Candidates(const CPointL* points, int count,
                                                    bool nearFirstEnd, int width, int height) {
    std::vector<CRectL> boxes;
    if (count <= 0) return boxes;
    // A third in from the end, then alternately further in and further out.
    constexpr double kFractions[] = {1.0 / 3, 0.25, 0.40, 0.20, 0.45, 0.15, 0.50, 0.10};
    const int gap = CLabelLayout::kGap;
    for (const double fromEnd : kFractions) {
        const double fraction = nearFirstEnd ? fromEnd : 1.0 - fromEnd;
        int segment = 0;
        const CPointL p = PointAlong(points, count, fraction, &segment);
        const CPointL a = points[segment];
        const CPointL b = count > 1 ? points[segment + 1] : a;
        // A 45-degree segment counts as across, and so does a single point, whose a and b are
        // equal.
        const bool across = std::abs(double(b.x) - a.x) >= std::abs(double(b.y) - a.y);
        if (across) {
            // The box's top is gap plus height above the point, so its bottom edge sits exactly
            // the gap above the line.
            boxes.push_back(CLabelLayout::CentredBox(p.x, p.y + gap + height, width, height));
            boxes.push_back(CLabelLayout::CentredBox(p.x, p.y - gap, width, height));
        } else {
            boxes.push_back(CLabelLayout::LeftBox(p.x + gap, p.y + height / 2, width, height));
            boxes.push_back(CLabelLayout::RightBox(p.x - gap, p.y + height / 2, width, height));
        }
    }
    return boxes;
}
