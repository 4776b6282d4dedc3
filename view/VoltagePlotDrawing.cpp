/*
 * Draws the result plot for the current result state. After a power flow it draws the voltage
 * profile. After a transient run it draws the equal-area chart when an equal-area file can be read
 * from the directory, and otherwise the swing curves. The swing path reads the run shown, and
 * possibly a stable and an unstable run that bracket the critical clearing time. It draws every
 * set in two stacked charts that share one time axis: voltage magnitudes above and angles below.
 * Errors go through the report callback once per file stamp, and the remembered stamp is cleared
 * whenever the result state changes.
 */
#include "view/VoltagePlotDrawing.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/ClearingTimeCurves.h"
#include "exchange/EqualAreaFile.h"
#include "model/SkemtorApp.h"
#include "view/EqualAreaDrawing.h"
#include "view/PlotAxis.h"
#include "view/VoltagePlotDrawingInput.h"
#include "view/VoltageProfileDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Input = CVoltagePlotDrawingInput;

CPen solidPen(CColor color) {
    return CPen{PenStyle::Solid, 1, color};
}

// The colours of the swing curves, each readable on white; curve i takes colour i mod 6.
constexpr std::array<CColor, 6> kCurveColors = {tarvex::colors::kRed,       tarvex::colors::kBlue,
                                                tarvex::colors::kDarkGreen, tarvex::colors::kBlack,
                                                tarvex::colors::kMagenta,   CColor{200, 120, 0}};

void line(CDrawSurface& surface, int x1, int y1, int x2, int y2) {
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
}

} // namespace

CVoltagePlotDrawing::CVoltagePlotDrawing(std::filesystem::path directory, ErrorReport report)
    : m_directory(std::move(directory)), m_report(std::move(report)) {}

void CVoltagePlotDrawing::Draw(CDrawSurface& surface, const CSkemtorApp& app, int width,
                               int height) {
    // Forgetting the stamp on a new result lets the same error on a fresh result be reported
    // again.
    if (app.m_resultState != m_lastResultState) {
        m_lastResultState = app.m_resultState;
        m_reported.reset();
    }
    surface.SetFont(FontKind::Default);
    surface.SetTextColor(tarvex::colors::kBlack);
    surface.SetPen(solidPen(tarvex::colors::kBlack));
    surface.SetBrush(CBrush{true, tarvex::colors::kRed});
    if (app.m_resultState == CSkemtorApp::kPowerFlowResults)
        DrawVoltageProfile(surface, app, width, height);
    else if (app.m_resultState == CSkemtorApp::kTransientResults) {
        // A readable equal-area file takes precedence over the swing curves.
        if (std::optional<CEqualAreaFile::Contents> area = CEqualAreaFile::Read(m_directory)) {
            CEqualAreaDrawing::Input input;
            input.curves = area->curves;
            // The picture is computed again on each draw from the stored curves and clearing time.
            input.picture =
                tarvex::engine::stability::analyseEqualArea(area->curves, area->clearingTime);
            input.simulatedCriticalTime = area->simulatedCriticalTime;
            input.title = "Machine at bus " + std::to_string(area->machineBus) +
                          " against an infinite bus at bus " + std::to_string(area->infiniteBus);
            CEqualAreaDrawing::Draw(surface, input, width, height);
        } else {
            DrawSwingCurves(surface, app, width, height);
        }
    }
}

void CVoltagePlotDrawing::DrawVoltageProfile(CDrawSurface& surface, const CSkemtorApp& app, int W,
                                             int H) const {
    CVoltageProfileDrawing::Draw(surface, app, Input::PlottedBusVoltages(m_directory, app), W, H,
                                 m_aroundLimits);
}

std::vector<std::string> CVoltagePlotDrawing::CurveNames(const CSkemtorApp& app, int count) {
    // The run records the buses among the plot variables, in their order; the lines
    // the dialog also offers are not recorded.
    std::vector<std::string> names;
    // The clamp keeps the index within the fixed array even if the stored count is out of range.
    const int chosen = std::clamp(app.m_plotVariableCount, 0, CSkemtorApp::kMaxPlotVariables);
    for (int k = 0; k < chosen; ++k) {
        const std::string& name = app.m_plotVariables[static_cast<std::size_t>(k)];
        // rfind from position 0 succeeds only on a prefix match.
        if (name.rfind("Bus ", 0) == 0) names.push_back(name);
    }
    // Curves from a run with other variables than the ones chosen now are numbered.
    if (static_cast<int>(names.size()) != count) {
        names.clear();
        for (int k = 1; k <= count; ++k) names.push_back("Curve " + std::to_string(k));
    }
    return names;
}

void CVoltagePlotDrawing::DrawSwingCurves(CDrawSurface& surface, const CSkemtorApp& app, int W,
                                          int H) {
    const std::filesystem::path file = m_directory / tarvex::files::kTransientPlot;
    std::optional<Input::SwingCurves> curves = Input::PlottedSwingCurves(m_directory);
    // No readable plot file means nothing is drawn, not even the message.
    if (!curves) return;
    // A file announcing too many records is reported once per stamp, and nothing is drawn.
    if (curves->announced >= Input::kRecordLimit) {
        Report(kTooManyRecordsError, file);
        return;
    }
    const int M = curves->KeptPairs();
    if (M == 0) {
        surface.Text(10, 10, TextAlign::Left, kNothingPlotted);
        surface.Text(10, 10 + CDrawSurface::kDefaultTextHeight, TextAlign::Left, kChooseBuses);
        return;
    }
    const std::vector<std::string> names = CurveNames(app, M);
    std::vector<SwingSet> sets;
    if (std::optional<CClearingTimeCurves::Pair> pair = CClearingTimeCurves::Read(m_directory)) {
        // Each run must record the very quantities of the run shown, or its columns
        // would be drawn under the others' names.
        const int quantities = curves->quantities;
        auto read =
            [quantities](const std::filesystem::path& path) -> std::optional<Input::SwingCurves> {
            std::optional<Input::SwingCurves> run = Input::ReadSwingCurves(path);
            // A run is refused when it is unreadable, too large, records a different number of
            // quantities, or has no records.
            if (!run || run->announced >= Input::kRecordLimit || run->quantities != quantities ||
                run->records.empty())
                return std::nullopt;
            // The pair's angles go through MakeAnglesRelative before they are drawn.
            run->MakeAnglesRelative();
            return run;
        };
        std::optional<Input::SwingCurves> stable = read(pair->stableFile);
        std::optional<Input::SwingCurves> unstable = read(pair->unstableFile);
        // Both runs are needed for the overlay. The stable run goes first, so it is drawn last, on
        // top, and its angles set the angle scale.
        if (stable && unstable) {
            sets.push_back(
                {std::move(*stable), kInStepColor, ClearingLegend(true, pair->stableClearing)});
            sets.push_back({std::move(*unstable), kOutOfStepColor,
                            ClearingLegend(false, pair->unstableClearing)});
        }
    }
    // The fallback set has no colour and an empty legend, so each bus gets its own colour and
    // name.
    if (sets.empty()) sets.push_back({std::move(*curves), std::nullopt, {}});
    DrawSwingCharts(surface, sets, names, W, H);
}

// For example, (true, 0.1234) gives "In step: cleared at 0.1234 s".
std::string CVoltagePlotDrawing::ClearingLegend(bool inStep, double clearing) {
    char text[64];
    std::snprintf(text, sizeof text, "%s: cleared at %.4f s", inStep ? "In step" : "Out of step",
                  clearing);
    return text;
}

// sets must not be empty, and DrawSwingCurves always passes at least one. M comes from the first
// set, and column k is read from every set's records with that same count.
void CVoltagePlotDrawing::DrawSwingCharts(CDrawSurface& surface, const std::vector<SwingSet>& sets,
                                          const std::vector<std::string>& names, int W, int H) {
    const int M = sets.front().curves.KeptPairs();
    // One run: a legend line per bus in the curve's colour; overlaid runs: a line per run
    // in the run's colour with its clearing time.
    const bool overlay = sets.size() > 1;
    std::vector<std::pair<std::string, CColor>> legend;
    if (overlay)
        for (const SwingSet& set : sets) legend.emplace_back(set.legend, *set.color);
    else
        for (int i = 0; i < M; ++i)
            legend.emplace_back(names[static_cast<std::size_t>(i)],
                                kCurveColors[static_cast<std::size_t>(i) % kCurveColors.size()]);
    int legendWidth = 0;
    for (const auto& entry : legend)
        legendWidth = std::max(legendWidth, surface.TextWidth(FontKind::Default, entry.first));

    // Two charts, one above the other, sharing the time axis: each with a title row
    // above it; the time labels and unit below the lower one; the legend at the right.
    const int text = CDrawSurface::kDefaultTextHeight;
    const int left = kSwingLeftMargin;
    // The 40 pixels leave room for the legend's colour stroke and the gap before it.
    const int right = W - (legendWidth + 40);
    const int upperTop = text + 6;
    const int upperBottom = H / 2 - 8;
    const int lowerTop = H / 2 + text + 6;
    const int lowerBottom = H - 2 * text - 6;
    // Too small a window draws nothing rather than squeezed charts.
    if (right - left < 40 || upperBottom - upperTop < 20 || lowerBottom - lowerTop < 20) return;

    // With more than one bus the first is the reference and its relative angle, always
    // zero, is left out of the angle chart.
    const int firstAngle = M > 1 ? 1 : 0;
    // The sentinels make the first record set each bound. If they are still crossed after the
    // loop, no value was taken.
    double tMin = 1e300, tMax = -1e300;
    double vLow = 1e300, vHigh = -1e300, aLow = 1e300, aHigh = -1e300;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const auto& records = sets[s].curves.records;
        // The times as written, in whatever order: the axis holds every one.
        for (const auto& record : records) {
            tMin = std::min(tMin, static_cast<double>(record.time));
            tMax = std::max(tMax, static_cast<double>(record.time));
            for (int i = 0; i < M; ++i) {
                const auto k = static_cast<std::size_t>(i);
                vLow = std::min(vLow, static_cast<double>(record.a[k]));
                vHigh = std::max(vHigh, static_cast<double>(record.a[k]));
                // The angles of the runs overlaid on the first are taken in below.
                if (i < firstAngle || (overlay && s > 0)) continue;
                aLow = std::min(aLow, static_cast<double>(record.b[k]));
                aHigh = std::max(aHigh, static_cast<double>(record.b[k]));
            }
        }
        // A run out of step swings on without end: the angle scale keeps the in-step
        // run readable and follows the other only one turn beyond it.
        if (overlay && s == 0 && aLow <= aHigh) {
            // For example, in-step angles from −20 to 80 give a window of −380..440. An
            // out-of-step run reaching 2000° then raises aHigh only to 440.
            const double low = std::min(aLow, 0.0) - 360.0, high = std::max(aHigh, 0.0) + 360.0;
            for (std::size_t o = 1; o < sets.size(); ++o)
                for (const auto& record : sets[o].curves.records)
                    for (int i = firstAngle; i < M; ++i) {
                        const double b = record.b[static_cast<std::size_t>(i)];
                        aLow = std::min(aLow, std::max(b, low));
                        aHigh = std::max(aHigh, std::min(b, high));
                    }
        }
    }
    // With no records at all, the charts get fixed default ranges.
    if (tMin > tMax) tMin = tMax = 0.0, vLow = vHigh = 1.0, aLow = aHigh = 0.0;
    // With a single bus and overlaid runs, or with no angle taken, the angle axis falls back to
    // zero.
    if (aLow > aHigh) aLow = aHigh = 0.0;
    // A flat range is widened by 0.5 s, 0.05 p.u. or 5°, depending on the axis.
    const CPlotAxis time(tMin, tMax, 8, 0.5);
    const CPlotAxis voltage(vLow, vHigh, 5, 0.05);
    const CPlotAxis angle(aLow, aHigh, 5, 5.0);

    // With several buses the first one is the reference for the relative angles, so the title
    // names it.
    const std::string reference = names.front();
    const std::string angleTitle = M > 1 ? "\u03b4 \u2212 \u03b4(" + reference + ") (\u00b0)"
                                         : "\u03b4(" + reference + ") (\u00b0)";
    surface.SetTextColor(tarvex::colors::kBlack);
    surface.Text(left, 2, TextAlign::Left, "Voltage magnitude V (p.u.)");
    surface.Text(left, H / 2 + 2, TextAlign::Left, "Angle " + angleTitle);

    struct Chart {
        const CPlotAxis& axis;
        int top;
        int bottom;
        int decimals;
    };
    const Chart charts[] = {{voltage, upperTop, upperBottom, 2},
                            {angle, lowerTop, lowerBottom, angle.Decimals(0)}};
    const int timeDecimals = time.Decimals(1);
    for (const Chart& chart : charts) {
        surface.SetPen(CPen{PenStyle::Dotted, 1, tarvex::colors::kLightGrey});
        for (const double t : time.Ticks()) {
            const int x = time.Pixel(t, left, right);
            line(surface, x, chart.top, x, chart.bottom);
        }
        for (const double v : chart.axis.Ticks()) {
            const int y = chart.axis.Pixel(v, chart.bottom, chart.top);
            line(surface, left, y, right, y);
        }
        surface.SetPen(solidPen(tarvex::colors::kBlack));
        surface.SetBrush(CBrush{});
        surface.Rectangle(CRectL{left, chart.top, right, chart.bottom});
        for (const double v : chart.axis.Ticks()) {
            const int y = chart.axis.Pixel(v, chart.bottom, chart.top);
            line(surface, left - 4, y, left, y);
            surface.Text(left - 6, y - text / 2, TextAlign::Right,
                         CPlotAxis::Fixed(v, chart.decimals));
        }
        for (const double t : time.Ticks()) {
            const int x = time.Pixel(t, left, right);
            line(surface, x, chart.bottom, x, chart.bottom + 4);
        }
    }
    // Time labels are written only under the lower chart, since both charts share the axis.
    for (const double t : time.Ticks())
        surface.Text(time.Pixel(t, left, right), lowerBottom + 5, TextAlign::Center,
                     CPlotAxis::Fixed(t, timeDecimals));
    surface.Text(right, lowerBottom + 5 + text, TextAlign::Right, "Time t (s)");

    std::vector<CPointL> points;
    // The first run is drawn last, on top of the others.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it)
        for (int i = 0; i < M; ++i) {
            const SwingSet& set = *it;
            const auto k = static_cast<std::size_t>(i);
            // A run in an overlay takes its set colour for every bus, while a single run colours
            // each bus by its index.
            const CColor color = set.color ? *set.color : kCurveColors[k % kCurveColors.size()];
            surface.SetPen(CPen{PenStyle::Solid, 2, color});
            points.clear();
            for (const auto& record : set.curves.records)
                points.push_back({time.Pixel(record.time, left, right),
                                  voltage.Pixel(record.a[k], upperBottom, upperTop)});
            // A polyline needs at least two points, so a run with one record draws no line.
            if (points.size() >= 2)
                surface.Polyline(points.data(), static_cast<int>(points.size()));
            if (i >= firstAngle) {
                points.clear();
                for (const auto& record : set.curves.records)
                    points.push_back({time.Pixel(record.time, left, right),
                                      std::clamp(angle.Pixel(record.b[k], lowerBottom, lowerTop),
                                                 lowerTop, lowerBottom)});
                if (points.size() >= 2)
                    surface.Polyline(points.data(), static_cast<int>(points.size()));
            }
        }
    // The legend: a stroke of the curve's colour and its name.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        // Legend rows start level with the upper chart's top and are spaced a text row plus 4
        // pixels apart.
        const int y = upperTop + static_cast<int>(i) * (text + 4);
        surface.SetPen(CPen{PenStyle::Solid, 2, legend[i].second});
        line(surface, right + 10, y + text / 2, right + 28, y + text / 2);
        surface.SetTextColor(legend[i].second);
        surface.Text(right + 32, y, TextAlign::Left, legend[i].first);
    }
    surface.SetTextColor(tarvex::colors::kBlack);
}

// The error is reported once per file time and size, so a redraw of the same file stays silent
// while a rewritten file is reported again. Without a report callback the stamp is still
// remembered.
void CVoltagePlotDrawing::Report(int code, const std::filesystem::path& file) {
    std::error_code error;
    FileStamp stamp;
    stamp.time = std::filesystem::last_write_time(file, error);
    stamp.size = std::filesystem::file_size(file, error);
    if (m_reported == stamp) return;
    m_reported = stamp;
    if (m_report) m_report(code);
}
