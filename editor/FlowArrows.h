#pragma once

#include "model/Rect.h"
#include "model/draw/DrawSurface.h"

#include <array>
#include <optional>
#include <vector>

class CLine;

// The arrows that show which way the real power flows on a branch: a filled triangle
// on the drawn line pointing from the end the power leaves towards the end it reaches,
// sized by the megawatts (growing with their square root, so that a 10 MW flow is told
// from a 100 MW one, up to a cap so that a large flow does not cover the diagram). The
// direction is that of the real power at the branch's first end: leaving its first bus
// when positive, entering it when negative (the second end's flow, negated, when only
// that end has a result). A flow below kNegligibleMw has no arrow.
class CFlowArrows {
public:
    static constexpr double kNegligibleMw = 0.05;
    static constexpr double kMinLength = 9.0;
    static constexpr double kMaxLength = 32.0;
    // Moving arrows: one every kSpacing units along the line, at a speed that grows with
    // the megawatts from kMinSpeed to kMaxSpeed units a second.
    static constexpr double kSpacing = 80.0;
    static constexpr double kMinSpeed = 15.0;
    static constexpr double kMaxSpeed = 150.0;

    struct Arrow {
        double x = 0, y = 0;   // the centre
        double dx = 0, dy = 0; // the direction of the flow, a unit vector
        double length = 0;     // from the back to the tip
        // The triangle: the tip, then the two back corners.
        std::array<CPointL, 3> Corners() const;
        CRectL Bounds() const;
    };

    // The real power leaving the branch's first bus into the branch, in MW; nothing
    // without a power flow result.
    static std::optional<double> FromEndMw(const CLine& line, double mvaBase);
    static double LengthFor(double mw);
    static double SpeedFor(double mw);

    // The arrow at the middle of the drawn line (for a transformer, just past its
    // picture in the direction of the flow); nothing without a flow.
    static std::optional<Arrow> Still(const CLine& line, double mvaBase);
    // The moving arrows at `seconds` on the clock.
    static std::vector<Arrow> Moving(const CLine& line, double mvaBase, double seconds);

    static void Draw(CDrawSurface& surface, const Arrow& arrow);
};
