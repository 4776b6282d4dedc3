/*
 * Turns a recorded power flow run into per-step P and Q mismatches and draws them as a chart on a
 * logarithmic axis. FromSteps builds the Input from the recorded steps, and Draw renders it. Draw
 * derives the plot area from the window size and the legend's widest name. It sets the axis from
 * the finite positive values and the tolerances. It then paints, in this order, the grid, frame,
 * ticks, tolerance lines, the two series, the current-step marker and the legend, so each later
 * layer lies over the earlier ones.
 */
#include "view/ConvergenceHistoryDrawing.h"

#include "exchange/PowerFlowSteps.h"
#include "view/LogPlotAxis.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Drawing = CConvergenceHistoryDrawing;

void line(CDrawSurface& surface, int x1, int y1, int x2, int y2) {
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
}

// A step of 1, 2 or 5 times a power of ten between the step labels, whole steps only.
int labelStep(int count) {
    // Tries 1, 2, 5, 10, 20, 50 and so on, and returns the first step that leaves at most ten
    // labelled multiples. For example, with 37 steps, 37/1 and 37/2 exceed ten but 37/5 = 7, so
    // the step is 5. The loop always returns, because count / step falls to zero as the step
    // grows.
    int step = 1;
    for (int power = 1;; power *= 10)
        for (const int factor : {1, 2, 5}) {
            step = factor * power;
            if (count / step <= 10) return step;
        }
}

} // namespace

CConvergenceHistoryDrawing::Input
CConvergenceHistoryDrawing::FromSteps(const CPowerFlowSteps& steps, int current) {
    Input input;
    for (const PowerFlowStep& step : steps.Steps()) {
        // Both parts are copied as recorded. When both are missing, the overall largest mismatch
        // goes into q for a 'Q' half and into p for any other half letter.
        Step shown{step.largestPPu, step.largestQPu};
        // A record without the two parts still has the step's largest mismatch.
        if (!shown.p && !shown.q) (step.half == 'Q' ? shown.q : shown.p) = step.largestMismatchPu;
        input.steps.push_back(shown);
    }
    // The index is stored unchecked; Draw clamps it into the step range.
    input.current = current;
    input.toleranceP = steps.ToleranceP();
    input.toleranceQ = steps.ToleranceQ();
    // Only Newton-Raphson counts as newton; any other method is labelled in half-iterations.
    input.newton = steps.RunMethod() == CPowerFlowSteps::Method::NewtonRaphson;
    return input;
}

double CConvergenceHistoryDrawing::Step::Largest() const {
    // If either part is NaN or infinite, the step counts as HUGE_VAL instead of passing NaN to
    // std::max.
    if (p && q) return std::isfinite(*p) && std::isfinite(*q) ? std::max(*p, *q) : HUGE_VAL;
    // With one part present the result is that part; with neither it is 0.
    return p ? *p : q ? *q : 0.0;
}

std::string CConvergenceHistoryDrawing::AxisTitle(const Input&) {
    return "Largest mismatch (p.u., logarithmic)";
}

std::string CConvergenceHistoryDrawing::StepAxisTitle(const Input& input) {
    return input.newton ? "Iteration" : "Half-iteration";
}

std::vector<std::pair<std::string, CColor>> CConvergenceHistoryDrawing::Legend(const Input& input) {
    std::vector<std::pair<std::string, CColor>> rows;
    // A series gets a row when any step has its part; a run with only P values gets one row.
    const bool p = std::any_of(input.steps.begin(), input.steps.end(),
                               [](const Step& step) { return step.p.has_value(); });
    const bool q = std::any_of(input.steps.begin(), input.steps.end(),
                               [](const Step& step) { return step.q.has_value(); });
    const char* const pName = input.newton ? "largest |\u0394P|" : "P half: largest |\u0394P|";
    const char* const qName = input.newton ? "largest |\u0394Q|" : "Q half: largest |\u0394Q|";
    if (p) rows.emplace_back(pName, kPColor);
    if (q) rows.emplace_back(qName, kQColor);
    return rows;
}

void CConvergenceHistoryDrawing::Draw(CDrawSurface& surface, const Input& input, int W, int H) {
    using namespace tarvex::colors;
    surface.SetFont(FontKind::Default);
    surface.SetTextColor(kBlack);
    const int count = static_cast<int>(input.steps.size());
    if (count == 0) {
        // With no steps, only this message is drawn: no axes and no legend.
        surface.Text(10, 10, TextAlign::Left, "No steps were recorded for this run.");
        return;
    }
    const auto legend = Legend(input);
    int legendWidth = 0;
    for (const auto& row : legend)
        legendWidth = std::max(legendWidth, surface.TextWidth(FontKind::Default, row.first));
    const int text = CDrawSurface::kDefaultTextHeight;
    const int left = kLeftMargin;
    // The 44 pixels hold the legend's stroke from 10 to 28 pixels past the frame, its name from
    // 32, and 12 to spare.
    const int right = W - (legendWidth + 44);
    const int top = text + 10;
    // The bottom margin keeps two text lines for the step numbers and the step axis title.
    const int bottom = H - 2 * text - 8;
    // A chart narrower than 60 or shorter than 40 pixels is not drawn at all, not even its title.
    if (right - left < 60 || bottom - top < 40) return;

    // The decades of every finite mismatch and of the tolerances.
    double low = 1e300, high = 0.0;
    // Zero, negative and non-finite values are skipped, since a logarithmic axis cannot place
    // them.
    for (const Step& step : input.steps)
        for (const std::optional<double>& value : {step.p, step.q})
            if (value && *value > 0.0 && std::isfinite(*value)) {
                low = std::min(low, *value);
                high = std::max(high, *value);
            }
    // The tolerances widen the range too, so their lines fall inside the frame.
    for (const double tolerance : {input.toleranceP, input.toleranceQ})
        if (tolerance > 0.0 && std::isfinite(tolerance)) {
            low = std::min(low, tolerance);
            high = std::max(high, tolerance);
        }
    const CLogPlotAxis axis(low, high);
    // Step k (from 1) at its pixel; one step alone stands in the middle.
    auto x = [&](int index) {
        // Index 0 sits at left and count - 1 at right. For example, 5 steps over 400 pixels put
        // index 2 at left + 200.
        if (count == 1) return (left + right) / 2;
        return left + static_cast<int>(
                          std::lround(static_cast<double>(index) * (right - left) / (count - 1)));
    };
    // Pixel maps the low end to bottom and the high end to top, so larger mismatches appear
    // higher.
    auto y = [&](double value) { return axis.Pixel(value, bottom, top); };

    surface.Text(left, 2, TextAlign::Left, AxisTitle(input));
    // Grid, frame, decade ticks and labels.
    surface.SetPen(CPen{PenStyle::Dotted, 1, kLightGrey});
    for (const int e : axis.Exponents())
        line(surface, left, y(std::pow(10.0, e)), right, y(std::pow(10.0, e)));
    surface.SetPen(CPen{PenStyle::Solid, 1, kBlack});
    surface.SetBrush(CBrush{});
    surface.Rectangle(CRectL{left, top, right, bottom});
    for (const int e : axis.Exponents()) {
        const int at = y(std::pow(10.0, e));
        line(surface, left - 4, at, left, at);
        // Each label ends 6 pixels left of the frame and is raised half a text height to centre it
        // on its tick.
        surface.Text(left - 6, at - text / 2, TextAlign::Right, CLogPlotAxis::Label(e));
    }
    const int every = labelStep(count);
    for (int k = 1; k <= count; ++k) {
        // Every step gets a tick, but only the first step and multiples of the label step get a
        // number. For example, Newton with 12 steps (every 2) is numbered 0, 2, 4, 6, 8 and 10.
        line(surface, x(k - 1), bottom, x(k - 1), bottom + 3);
        // Newton-Raphson counts its iterations from 0, the starting state.
        const int number = input.newton ? k - 1 : k;
        if (k == 1 || number % every == 0)
            surface.Text(x(k - 1), bottom + 5, TextAlign::Center, std::to_string(number));
    }
    surface.Text(right, bottom + 5 + text, TextAlign::Right, StepAxisTitle(input));

    // The tolerances: one line when they agree.
    struct Tolerance {
        double value;
        CColor colour;
        const char* label;
    };
    std::vector<Tolerance> tolerances;
    // Equal positive tolerances share one grey line; otherwise each positive one is drawn in its
    // series colour, and a tolerance of zero or less draws nothing.
    if (input.toleranceP > 0.0 && input.toleranceP == input.toleranceQ)
        tolerances.push_back({input.toleranceP, kSelectionGrey, "tolerance"});
    else {
        if (input.toleranceP > 0.0)
            tolerances.push_back({input.toleranceP, kPColor, "P tolerance"});
        if (input.toleranceQ > 0.0)
            tolerances.push_back({input.toleranceQ, kQColor, "Q tolerance"});
    }
    for (const Tolerance& tolerance : tolerances) {
        surface.SetPen(CPen{PenStyle::Dotted, 1, tolerance.colour});
        line(surface, left, y(tolerance.value), right, y(tolerance.value));
        surface.SetTextColor(tolerance.colour);
        // The label sits one text height above its line, 4 pixels in from the frame's right edge.
        surface.Text(right - 4, y(tolerance.value) - text, TextAlign::Right, tolerance.label);
    }

    // Each series joined in order of its steps, a small square on each point.
    for (const bool active : {true, false}) {
        std::vector<CPointL> points;
        for (int k = 0; k < count; ++k) {
            const Step& step = input.steps[static_cast<std::size_t>(k)];
            // Steps lacking the part are skipped, so the line joins the neighbouring points that
            // have it while each point keeps its own step's x.
            if (const std::optional<double>& value = active ? step.p : step.q)
                points.push_back({x(k), y(*value)});
        }
        if (points.empty()) continue;
        const CColor colour = active ? kPColor : kQColor;
        surface.SetPen(CPen{PenStyle::Solid, 2, colour});
        // A polyline needs two points; a single point shows only its square.
        if (points.size() >= 2) surface.Polyline(points.data(), static_cast<int>(points.size()));
        surface.SetPen(CPen{PenStyle::Solid, 1, colour});
        surface.SetBrush(CBrush{true, colour});
        for (const CPointL& p : points)
            surface.Rectangle(CRectL{p.x - kMarker, p.y - kMarker, p.x + kMarker, p.y + kMarker});
    }

    // The step shown.
    const int current = std::clamp(input.current, 0, count - 1);
    const Step& shown = input.steps[static_cast<std::size_t>(current)];
    // The frame sits at Largest, the higher of the step's two points.
    const int cx = x(current), cy = y(shown.Largest());
    surface.SetPen(CPen{PenStyle::Dotted, 1, kCurrentColor});
    line(surface, cx, top, cx, bottom);
    surface.SetPen(CPen{PenStyle::Solid, 2, kCurrentColor});
    surface.SetBrush(CBrush{});
    surface.Rectangle(
        CRectL{cx - kCurrentFrame, cy - kCurrentFrame, cx + kCurrentFrame, cy + kCurrentFrame});
    surface.SetTextColor(kCurrentColor);
    surface.Text(right, 2, TextAlign::Right,
                 "Shown: step " + std::to_string(current + 1) + " of " + std::to_string(count));

    // The legend: a stroke of the series' colour and its name.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        // Rows run down from the frame's top, one text height plus 4 pixels apart, listing only
        // the series Legend found.
        const int row = top + static_cast<int>(i) * (text + 4);
        surface.SetPen(CPen{PenStyle::Solid, 2, legend[i].second});
        line(surface, right + 10, row + text / 2, right + 28, row + text / 2);
        surface.SetTextColor(legend[i].second);
        surface.Text(right + 32, row, TextAlign::Left, legend[i].first);
    }
    // The text colour is reset to black after the coloured legend names.
    surface.SetTextColor(kBlack);
}
