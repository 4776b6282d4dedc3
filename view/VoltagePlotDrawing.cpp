#include "view/VoltagePlotDrawing.h"

#include "engine/core/ExchangeFiles.h"
#include "model/SkemtorApp.h"
#include "view/PlotAxis.h"
#include "view/VoltagePlotDrawingInput.h"
#include "view/VoltageProfileDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <system_error>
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
    else if (app.m_resultState == CSkemtorApp::kTransientResults)
        DrawSwingCurves(surface, app, width, height);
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
    const int chosen = std::clamp(app.m_plotVariableCount, 0, CSkemtorApp::kMaxPlotVariables);
    for (int k = 0; k < chosen; ++k) {
        const std::string& name = app.m_plotVariables[static_cast<std::size_t>(k)];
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
    if (!curves) return;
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
    const std::vector<Input::SwingRecord>& records = curves->records;
    const std::vector<std::string> names = CurveNames(app, M);
    int legendWidth = 0;
    for (const std::string& name : names)
        legendWidth = std::max(legendWidth, surface.TextWidth(FontKind::Default, name));

    // Two charts, one above the other, sharing the time axis: each with a title row
    // above it; the time labels and unit below the lower one; the legend at the right.
    const int text = CDrawSurface::kDefaultTextHeight;
    const int left = kSwingLeftMargin;
    const int right = W - (legendWidth + 40);
    const int upperTop = text + 6;
    const int upperBottom = H / 2 - 8;
    const int lowerTop = H / 2 + text + 6;
    const int lowerBottom = H - 2 * text - 6;
    if (right - left < 40 || upperBottom - upperTop < 20 || lowerBottom - lowerTop < 20) return;

    double tMin = 0, tMax = 0;
    if (!records.empty()) {
        tMin = records.front().time;
        tMax = records.back().time;
    }
    // With more than one bus the first is the reference and its relative angle, always
    // zero, is left out of the angle chart.
    const int firstAngle = M > 1 ? 1 : 0;
    double vLow = 1e300, vHigh = -1e300, aLow = 1e300, aHigh = -1e300;
    for (const auto& record : records)
        for (int i = 0; i < M; ++i) {
            const auto k = static_cast<std::size_t>(i);
            vLow = std::min(vLow, static_cast<double>(record.a[k]));
            vHigh = std::max(vHigh, static_cast<double>(record.a[k]));
            if (i < firstAngle) continue;
            aLow = std::min(aLow, static_cast<double>(record.b[k]));
            aHigh = std::max(aHigh, static_cast<double>(record.b[k]));
        }
    if (records.empty()) vLow = vHigh = 1.0, aLow = aHigh = 0.0;
    const CPlotAxis time(tMin, tMax, 8, 0.5);
    const CPlotAxis voltage(vLow, vHigh, 5, 0.05);
    const CPlotAxis angle(aLow, aHigh, 5, 5.0);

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
    for (const double t : time.Ticks())
        surface.Text(time.Pixel(t, left, right), lowerBottom + 5, TextAlign::Center,
                     CPlotAxis::Fixed(t, timeDecimals));
    surface.Text(right, lowerBottom + 5 + text, TextAlign::Right, "Time t (s)");

    std::vector<CPointL> points;
    for (int i = 0; i < M; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const CColor color = kCurveColors[k % kCurveColors.size()];
        surface.SetPen(CPen{PenStyle::Solid, 2, color});
        points.clear();
        for (const auto& record : records)
            points.push_back({time.Pixel(record.time, left, right),
                              voltage.Pixel(record.a[k], upperBottom, upperTop)});
        if (points.size() >= 2) surface.Polyline(points.data(), static_cast<int>(points.size()));
        if (i >= firstAngle) {
            points.clear();
            for (const auto& record : records)
                points.push_back({time.Pixel(record.time, left, right),
                                  angle.Pixel(record.b[k], lowerBottom, lowerTop)});
            if (points.size() >= 2)
                surface.Polyline(points.data(), static_cast<int>(points.size()));
        }
        // The legend: a stroke of the curve's colour and the bus's name.
        const int y = upperTop + i * (text + 4);
        line(surface, right + 10, y + text / 2, right + 28, y + text / 2);
        surface.SetTextColor(color);
        surface.Text(right + 32, y, TextAlign::Left, names[k]);
    }
    surface.SetTextColor(tarvex::colors::kBlack);
}

void CVoltagePlotDrawing::Report(int code, const std::filesystem::path& file) {
    std::error_code error;
    FileStamp stamp;
    stamp.time = std::filesystem::last_write_time(file, error);
    stamp.size = std::filesystem::file_size(file, error);
    if (m_reported == stamp) return;
    m_reported = stamp;
    if (m_report) m_report(code);
}
