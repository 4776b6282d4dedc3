/*
 * Turns a branch's drawn polyline into distances along it and places flow arrows there. Path
 * stores each point's running distance from the first, Place turns a distance into a point and a
 * unit direction, and pointing reverses that direction for flow towards the first end. Still puts
 * one arrow at the middle, or past a transformer's picture, and Moving spaces arrows kSpacing
 * apart and shifts them with the clock. Both size the arrow from FromEndMw through LengthFor, and
 * Corners gives the triangle that Bounds and Draw use.
 */
#include "editor/FlowArrows.h"

#include "model/Line.h"
#include "model/draw/SymbolDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

// The drawn line as lengths along it.
struct Path {
    std::vector<CPointL> points;
    std::vector<double> at; // distance of each point from the first
    double Length() const { return at.empty() ? 0.0 : at.back(); }

    explicit Path(const CLine& line) {
        // The count is clamped to 0..kMaxPoints, so a negative count gives an empty path and at
        // most kMaxPoints points are read.
        const int count = std::clamp(line.GetPointCount(), 0, CLine::kMaxPoints);
        double along = 0.0;
        for (int i = 0; i < count; ++i) {
            const CPointL p = line.GetPoint(i);
            // The first point stays at 0 and each later one adds the straight distance from the
            // previous one: (0,0), (30,0), (30,40) give at = 0, 30, 70.
            if (!points.empty())
                along += std::hypot(double(p.x) - points.back().x, double(p.y) - points.back().y);
            points.push_back(p);
            at.push_back(along);
        }
    }

    // The point `s` along the line and the line's direction there (towards its end).
    CFlowArrows::Arrow Place(double s) const {
        CFlowArrows::Arrow arrow;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const double span = at[i] - at[i - 1];
            // Zero-length segments are skipped, since dividing by their span is impossible.
            // Segments ending before `s` are skipped too, except the last, so a distance past the
            // end lands on the last segment and t clamps to its end.
            if (span <= 0.0 || (s > at[i] && i + 1 < points.size())) continue;
            // With at = 0, 30, 70 and s = 50, the second segment gives t = (50 - 30) / 40 = 0.5,
            // so the point is (30, 20).
            const double t = std::clamp((s - at[i - 1]) / span, 0.0, 1.0);
            const double dx = double(points[i].x) - points[i - 1].x;
            const double dy = double(points[i].y) - points[i - 1].y;
            arrow.x = points[i - 1].x + t * dx;
            arrow.y = points[i - 1].y + t * dy;
            // Dividing the segment's offsets by its length makes the direction a unit vector.
            arrow.dx = dx / span;
            arrow.dy = dy / span;
            return arrow;
        }
        // With fewer than two points, or only zero-length segments, the arrow stays at the origin
        // with no direction.
        return arrow;
    }
};

// An arrow `s` along the path pointing with the flow: forward when the power flows from
// the first end, backward otherwise.
CFlowArrows::Arrow pointing(const Path& path, double s, bool forward, double length) {
    CFlowArrows::Arrow arrow = path.Place(s);
    if (!forward) {
        arrow.dx = -arrow.dx;
        arrow.dy = -arrow.dy;
    }
    arrow.length = length;
    return arrow;
}

} // namespace

std::array<CPointL, 3> CFlowArrows::Arrow::Corners() const {
    const double half = length / 2.0;
    // For length 20: half = 10, and the back is 2 × 8 = 16 wide.
    const double width = length * 0.4; // half the back's width
    auto point = [](double x, double y) {
        return CPointL{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    };
    // The normal to the direction.
    const double nx = -dy, ny = dx;
    // The tip lies half a length ahead of the centre, and the back corners half a length behind
    // it, one on each side along the normal. Each is rounded to the nearest unit.
    return {point(x + dx * half, y + dy * half),
            point(x - dx * half + nx * width, y - dy * half + ny * width),
            point(x - dx * half - nx * width, y - dy * half - ny * width)};
}

CRectL CFlowArrows::Arrow::Bounds() const {
    const std::array<CPointL, 3> c = Corners();
    // The box starts at the tip, so the min/max loop only has to widen it.
    CRectL r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const CPointL& p : c) {
        r.m_xMin = std::min(r.m_xMin, p.x);
        r.m_xMax = std::max(r.m_xMax, p.x);
        r.m_yMin = std::min(r.m_yMin, p.y);
        r.m_yMax = std::max(r.m_yMax, p.y);
    }
    return r;
}

std::optional<double> CFlowArrows::FromEndMw(const CLine& line, double mvaBase) {
    // The first end's result is preferred. The second end's power is negated so that a positive
    // value still means flow from the first end; per-unit times mvaBase gives MW.
    if (line.m_flowValid1) return line.m_flowP1 * mvaBase;
    if (line.m_flowValid2) return -line.m_flowP2 * mvaBase;
    return std::nullopt;
}

double CFlowArrows::LengthFor(double mw) {
    // 10 MW gives 9 + 1.6 × 3.16 ≈ 14, and 100 MW gives 25. The cap of 32 is reached at about 207
    // MW.
    return std::min(kMaxLength, kMinLength + 1.6 * std::sqrt(std::abs(mw)));
}

double CFlowArrows::SpeedFor(double mw) {
    // 100 MW moves at 15 + 50 = 65 units a second; 270 MW and over move at 150.
    return std::min(kMaxSpeed, kMinSpeed + 0.5 * std::abs(mw));
}

std::optional<CFlowArrows::Arrow> CFlowArrows::Still(const CLine& line, double mvaBase) {
    const std::optional<double> mw = FromEndMw(line, mvaBase);
    if (!mw || std::abs(*mw) < kNegligibleMw) return std::nullopt;
    const Path path(line);
    const double total = path.Length();
    if (total <= 0.0) return std::nullopt;
    const bool forward = *mw > 0.0;
    const double length = LengthFor(*mw);
    double s = total / 2.0;
    if (line.m_transformer && path.points.size() >= 2) {
        // The transformer's picture sits at the middle of the middle segment (the first
        // of the two middle ones for an odd count): the arrow goes past it.
        const std::size_t middle = path.points.size() / 2;
        const double glyph = (path.at[middle - 1] + path.at[middle]) / 2.0;
        // The arrow's back sits 15 units beyond the glyph's centre.
        const double past = 15.0 + length / 2.0;
        s = forward ? glyph + past : glyph - past;
    }
    // The clamp keeps the whole triangle on the line. On a line shorter than the arrow, both
    // bounds become total/2, so it sits at the middle.
    s = std::clamp(s, std::min(length / 2.0, total / 2.0),
                   std::max(total - length / 2.0, total / 2.0));
    return pointing(path, s, forward, length);
}

std::vector<CFlowArrows::Arrow> CFlowArrows::Moving(const CLine& line, double mvaBase,
                                                    double seconds) {
    std::vector<Arrow> arrows;
    const std::optional<double> mw = FromEndMw(line, mvaBase);
    if (!mw || std::abs(*mw) < kNegligibleMw) return arrows;
    const Path path(line);
    const double total = path.Length();
    const double length = LengthFor(*mw);
    // A line shorter than one arrow gets no moving arrows, although Still still gives it one.
    if (total < length) return arrows;
    const bool forward = *mw > 0.0;
    // Distances from the end the power leaves, moving on with the clock.
    const double offset = std::fmod(seconds * SpeedFor(*mw), kSpacing);
    for (double travelled = offset; travelled <= total; travelled += kSpacing) {
        // Arrows that would stick out past either end are dropped rather than clamped, so they
        // appear and vanish at the ends.
        if (travelled < length / 2.0 || travelled > total - length / 2.0) continue;
        // For backward flow the distance is measured from the far end, so arrows still start where
        // the power leaves.
        arrows.push_back(pointing(path, forward ? travelled : total - travelled, forward, length));
    }
    return arrows;
}

void CFlowArrows::Draw(CDrawSurface& surface, const Arrow& arrow) {
    const std::array<CPointL, 3> corners = arrow.Corners();
    surface.SetPen(CSymbolDrawing::Solid(tarvex::colors::kBlack));
    surface.SetBrush(CSymbolDrawing::Fill(tarvex::colors::kBlack));
    surface.Polygon(corners.data(), static_cast<int>(corners.size()));
}
