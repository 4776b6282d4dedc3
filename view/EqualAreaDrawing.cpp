/*
 * Draws the equal-area chart of one machine against an infinite bus onto a CDrawSurface. Draw
 * first builds the legend through Legend so it can size the right margin. It then samples the
 * three power curves to fix the power axis and paints, in order: the grid, the hatched areas, the
 * frame and tick labels, the curves, the Pm line, the angle marks from Marks, and the legend.
 * Angles arrive in radians and are turned into degrees with kDeg for the axis and all labels.
 * Legend and Marks read only Input, so they can be called without drawing.
 */
#include "view/EqualAreaDrawing.h"

#include "view/PlotAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

namespace st = tarvex::engine::stability;
// Radians times kDeg give degrees; for example pi/2 rad times kDeg is 90.
constexpr double kDeg = 180.0 / std::numbers::pi;

// Fills a 96-character buffer, so snprintf cuts longer output short; the pattern must take exactly
// one double.
std::string format(const char* pattern, double value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void line(CDrawSurface& surface, int x1, int y1, int x2, int y2) {
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
}

// The axis always reaches 180° and goes further when the farthest swing or deltaMax lies beyond
// it. For example, a deltaSwing of 3.5 rad gives about 200.5°, which CPlotAxis then rounds up to a
// tick.
double highestAngle(const CEqualAreaDrawing::Input& in) {
    return std::max(180.0, std::max(in.picture.deltaMax, in.picture.deltaSwing) * kDeg);
}

} // namespace

// The lines come in a fixed order: clearing time, the two areas, the in-step verdict, then one or
// two lines for the verdict. The simulated time comes last, and only when a search found one.
std::vector<std::string> CEqualAreaDrawing::Legend(const Input& in) {
    using Verdict = st::EqualAreaPicture::Verdict;
    const st::EqualAreaPicture& p = in.picture;
    std::vector<std::string> lines;
    lines.push_back(format("Clearing after %.4f s", p.clearingTime));
    lines.push_back(format("Accelerating area A1 = %.4f", p.accelerating));
    lines.push_back(format("Decelerating area A2 = %.4f", p.decelerating));
    lines.push_back(p.inStep ? "The machine stays in step" : "The machine falls out of step");
    // Only Critical adds two lines (angle and time in closed form); each other verdict adds one.
    switch (p.verdict) {
    case Verdict::Critical:
        lines.push_back(format("Critical clearing angle %.2f\u00b0", p.deltaCr * kDeg));
        lines.push_back(format("Critical clearing time %.4f s (equal areas)", p.tCr));
        break;
    case Verdict::AlwaysStable:
        lines.push_back("In step however long the fault lasts");
        break;
    case Verdict::NeverStable:
        lines.push_back("Out of step even if cleared at once");
        break;
    case Verdict::BadInput:
        lines.push_back("No pre-fault equilibrium");
        break;
    }
    if (in.simulatedCriticalTime)
        lines.push_back(
            format("Critical clearing time %.4f s (simulated)", *in.simulatedCriticalTime));
    return lines;
}

// Returns three marks in a fixed order: delta0, the clearing angle, then deltaMax. Draw uses each
// mark's index to stagger its label one text row lower than the previous one.
std::vector<CEqualAreaDrawing::Mark> CEqualAreaDrawing::Marks(const Input& in) {
    const st::EqualAreaPicture& p = in.picture;
    return {{p.delta0 * kDeg, format("\u03b40 = %.2f\u00b0", p.delta0 * kDeg)},
            {p.deltaClear * kDeg, format("\u03b4c = %.2f\u00b0", p.deltaClear * kDeg)},
            {p.deltaMax * kDeg, format("\u03b4max = %.2f\u00b0", p.deltaMax * kDeg)}};
}

void CEqualAreaDrawing::Draw(CDrawSurface& surface, const Input& in, int W, int H) {
    const st::EqualAreaCurves& c = in.curves;
    const st::EqualAreaPicture& p = in.picture;
    const std::vector<std::string> legend = Legend(in);
    // The legend is measured before the layout so the plot area leaves room for the widest line.
    int legendWidth = 0;
    for (const std::string& text : legend)
        legendWidth = std::max(legendWidth, surface.TextWidth(FontKind::Default, text));
    const int text = CDrawSurface::kDefaultTextHeight;
    // The left margin holds the power tick labels. The two text rows above hold the title and the
    // power unit, and the two rows below hold the angle labels and the angle axis name.
    const int left = 56, top = 2 * text + 8;
    const int right = W - legendWidth - 24, bottom = H - 2 * text - 8;
    // Nothing is drawn when the plot area is narrower or shorter than 60 pixels. For example, W =
    // 300 with a 200-pixel legend gives right = 76, only 20 pixels wide.
    if (right - left < 60 || bottom - top < 60) return;

    const double dHigh = highestAngle(in);
    // Starting at 0 and at Pm keeps zero and the mechanical power line on the axis even when every
    // curve lies above zero or below Pm.
    double pLow = 0.0, pHigh = c.pm;
    for (const st::PowerCurve* curve : {&c.pre, &c.fault, &c.post})
        for (int k = 0; k <= 200; ++k) {
            // Each curve is sampled at 201 evenly spaced angles from 0 to dHigh; the angle is
            // converted back to radians because the curves take radians.
            const double v = (*curve)(dHigh / kDeg * k / 200.0);
            pLow = std::min(pLow, v);
            pHigh = std::max(pHigh, v);
        }
    // About nine angle ticks, with a 10° margin if the range were flat; the power axis gets about
    // six ticks and 5% headroom above the highest value.
    const CPlotAxis angle(0.0, dHigh, 9, 10.0);
    const CPlotAxis power(pLow, pHigh * 1.05, 6, 0.5);
    auto X = [&](double radians) { return angle.Pixel(radians * kDeg, left, right); };
    // Y passes bottom as the low end, so larger powers are drawn higher on the screen.
    auto Y = [&](double value) { return power.Pixel(value, bottom, top); };

    surface.SetFont(FontKind::Default);
    surface.SetTextColor(tarvex::colors::kBlack);
    surface.Text(left, 2, TextAlign::Left, in.title);
    surface.Text(left, 2 + text, TextAlign::Left, "Electrical power P (p.u.)");

    // Grid, frame and ticks.
    surface.SetPen(CPen{PenStyle::Dotted, 1, tarvex::colors::kLightGrey});
    for (const double d : angle.Ticks()) {
        const int x = angle.Pixel(d, left, right);
        line(surface, x, top, x, bottom);
    }
    for (const double v : power.Ticks()) line(surface, left, Y(v), right, Y(v));

    // The areas, hatched by vertical strokes every three pixels.
    auto hatch = [&](double from, double to, const st::PowerCurve& curve, CColor color) {
        surface.SetPen(CPen{PenStyle::Solid, 1, color});
        // Taking the min and max lets either area run right to left, as when the clearing angle
        // lies below delta0.
        const int x0 = X(std::min(from, to)), x1 = X(std::max(from, to));
        for (int x = x0; x <= x1; x += 3) {
            // Turns the pixel column back into an angle (the inverse of X), so each stroke runs
            // from Pm to the curve's value at exactly that column.
            const double d = (angle.Low() + (angle.High() - angle.Low()) * (x - left) /
                                                static_cast<double>(right - left)) /
                             kDeg;
            line(surface, x, Y(c.pm), x, Y(curve(d)));
        }
    };
    // With BadInput there is no equilibrium to bound the areas, so no hatching is drawn.
    if (p.verdict != st::EqualAreaPicture::Verdict::BadInput) {
        hatch(p.delta0, p.deltaClear, c.fault, kAcceleratingColor);
        // The decelerating area is hatched only when the swing carries past the clearing angle.
        if (p.deltaSwing > p.deltaClear)
            hatch(p.deltaClear, p.deltaSwing, c.post, kDeceleratingColor);
    }

    // The frame is drawn after the hatching so no stroke covers its edges.
    surface.SetPen(CPen{PenStyle::Solid, 1, tarvex::colors::kBlack});
    surface.SetBrush(CBrush{});
    surface.Rectangle(CRectL{left, top, right, bottom});
    for (const double v : power.Ticks()) {
        line(surface, left - 4, Y(v), left, Y(v));
        // Power labels are right-aligned 6 pixels left of the frame and show at least one decimal.
        surface.Text(left - 6, Y(v) - text / 2, TextAlign::Right,
                     CPlotAxis::Fixed(v, power.Decimals(1)));
    }
    for (const double d : angle.Ticks()) {
        const int x = angle.Pixel(d, left, right);
        line(surface, x, bottom, x, bottom + 4);
        // Angle ticks are whole degrees at this step size, so they are labelled with no decimals.
        surface.Text(x, bottom + 5, TextAlign::Center, CPlotAxis::Fixed(d, 0));
    }
    surface.Text(right, bottom + 5 + text, TextAlign::Right, "Rotor angle \u03b4 (\u00b0)");

    // The curves and the mechanical power.
    std::vector<CPointL> points;
    const struct {
        const st::PowerCurve* curve;
        CColor color;
    } curves[] = {{&c.pre, kPreColor}, {&c.fault, kFaultColor}, {&c.post, kPostColor}};
    for (const auto& entry : curves) {
        // The pre-fault curve is drawn wider, so it shows beside a post-fault curve that
        // lies on it (a fault cleared without losing a branch).
        surface.SetPen(CPen{PenStyle::Solid, entry.curve == &c.pre ? 5 : 2, entry.color});
        points.clear();
        // Sampled every second pixel column, which keeps the polyline smooth at screen resolution.
        for (int x = left; x <= right; x += 2) {
            const double d = (angle.Low() + (angle.High() - angle.Low()) * (x - left) /
                                                static_cast<double>(right - left)) /
                             kDeg;
            points.push_back({x, Y((*entry.curve)(d))});
        }
        surface.Polyline(points.data(), static_cast<int>(points.size()));
    }
    surface.SetPen(CPen{PenStyle::Solid, 2, tarvex::colors::kBlack});
    // Drawn after the curves so the Pm line stays on top of them.
    line(surface, left, Y(c.pm), right, Y(c.pm));
    // The label sits just above the line at the right end of the chart.
    surface.Text(right - 4, Y(c.pm) - text - 2, TextAlign::Right, format("Pm = %.3f", c.pm));

    // The marked angles, their labels staggered so neighbours do not overlap.
    if (p.verdict != st::EqualAreaPicture::Verdict::BadInput) {
        const std::vector<Mark> marks = Marks(in);
        surface.SetPen(CPen{PenStyle::Dotted, 1, tarvex::colors::kBlack});
        // Label k is drawn k text rows below the top, so marks that lie close together do not
        // print over each other.
        for (std::size_t k = 0; k < marks.size(); ++k) {
            const int x = angle.Pixel(marks[k].degrees, left, right);
            line(surface, x, top, x, bottom);
            // Right of the line, or left of it where the chart ends too soon.
            const bool fits = x + 3 + surface.TextWidth(FontKind::Default, marks[k].label) < right;
            surface.Text(fits ? x + 3 : x - 3, top + 2 + static_cast<int>(k) * text,
                         fits ? TextAlign::Left : TextAlign::Right, marks[k].label);
        }
    }

    // The legend: the curves, then the figures.
    const int lx = right + 12;
    int ly = top;
    const struct {
        const char* name;
        CColor color;
    } names[] = {{"Before the fault", kPreColor},
                 {"During the fault", kFaultColor},
                 {"After clearing", kPostColor}};
    for (const auto& entry : names) {
        surface.SetPen(CPen{PenStyle::Solid, 2, entry.color});
        line(surface, lx, ly + text / 2, lx + 16, ly + text / 2);
        surface.SetTextColor(entry.color);
        surface.Text(lx + 20, ly, TextAlign::Left, entry.name);
        // Each curve swatch takes a text row plus 4 pixels.
        ly += text + 4;
    }
    // A half-row gap separates the curve names from the figures.
    ly += text / 2;
    surface.SetTextColor(tarvex::colors::kBlack);
    for (const std::string& entry : legend) {
        surface.Text(lx, ly, TextAlign::Left, entry);
        ly += text + 2;
    }
}
