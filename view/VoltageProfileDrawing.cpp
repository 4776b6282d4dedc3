#include "view/VoltageProfileDrawing.h"

#include "engine/core/PowerFlowLimits.h"
#include "model/SkemtorApp.h"
#include "view/PlotAxis.h"
#include "view/PlotPixel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// printf "%2.3f" in the C notation whatever the user's locale.
std::string threeDecimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

CPen solidPen(CColor color) {
    return CPen{PenStyle::Solid, 1, color};
}

void line(CDrawSurface& surface, int x1, int y1, int x2, int y2) {
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
}

} // namespace

CVoltageProfileDrawing::Scale CVoltageProfileDrawing::ScaleOf(const CSkemtorApp& app,
                                                              const std::vector<BusVoltage>& rows,
                                                              bool aroundLimits) {
    // The limits compare with the voltages in the single precision the file was read in.
    const float vMax = static_cast<float>(app.m_vMax);
    const float vMin = static_cast<float>(app.m_vMin);
    float highest = vMax;
    float lowest = vMin;
    for (const BusVoltage& row : rows) {
        highest = std::max(highest, row.voltage);
        lowest = std::min(lowest, row.voltage);
    }
    if (!aroundLimits) return {0.0, static_cast<double>(highest)};
    // Half the band beyond each limit; a band of no width gets 0.05 p.u. either side.
    const double band = static_cast<double>(vMax) - vMin;
    const double margin = band > 0 ? band / 2 : 0.05;
    // The lowest bar keeps some height; the axis never goes below 0 p.u.
    const double bottom = std::max(0.0, std::min(static_cast<double>(vMin) - margin,
                                                 static_cast<double>(lowest) - margin / 2));
    const double top = std::max(static_cast<double>(vMax) + margin, static_cast<double>(highest));
    return {bottom, top};
}

std::vector<int> CVoltageProfileDrawing::StackInMargin(const std::vector<MarginText>& texts,
                                                       int paneHeight) {
    std::vector<int> tops(texts.size());
    int below = 0; // the first free row from the top
    for (std::size_t i = 0; i < texts.size(); ++i) {
        tops[i] = std::max(texts[i].wanted, below);
        below = tops[i] + texts[i].height;
    }
    int above = paneHeight; // the last free row from the bottom
    for (std::size_t i = texts.size(); i-- > 0;) {
        tops[i] = std::min(tops[i], above - texts[i].height);
        above = tops[i];
    }
    return tops;
}

void CVoltageProfileDrawing::Draw(CDrawSurface& surface, const CSkemtorApp& app,
                                  const std::vector<BusVoltage>& rows, int W, int H,
                                  bool aroundLimits) {
    const int text = CDrawSurface::kDefaultTextHeight;
    const int left = kLeftMargin;
    // The limit names stand right of the chart, clear of the bars.
    const std::string maxName = "Vmax " + threeDecimals(app.m_vMax);
    const std::string minName = "Vmin " + threeDecimals(app.m_vMin);
    const int names = std::max(surface.TextWidth(FontKind::Default, maxName),
                               surface.TextWidth(FontKind::Default, minName));
    const int right = W - 10 - names - 6;
    const int top = text + 6;
    const int bottom = H - 2 * text - 6;
    // A pane too small for the axes' margins has no room for a chart.
    if (right - left < 40 || bottom - top < 40) return;
    const Scale scale = ScaleOf(app, rows, aroundLimits);
    if (!(scale.top > scale.bottom)) return;
    const CPlotAxis axis(scale.bottom, scale.top, 6, 0.05);
    auto yOf = [&](double v) { return axis.Pixel(v, bottom, top); };

    // The buses stand at their numbers, the highest one a half pitch inside the right end.
    int highest = std::max(app.m_powerFlowBusCount, 1);
    for (const BusVoltage& row : rows) highest = std::max(highest, row.bus);
    const double pitch = static_cast<double>(right - left) / highest;
    auto xOf = [&](int bus) { return left + PlotPixel((bus - 0.5) * pitch); };

    surface.SetTextColor(tarvex::colors::kBlack);
    surface.Text(left, 2, TextAlign::Left, "Voltage magnitude V (p.u.)");
    surface.SetPen(CPen{PenStyle::Dotted, 1, tarvex::colors::kLightGrey});
    for (const double v : axis.Ticks()) line(surface, left, yOf(v), right, yOf(v));
    surface.SetPen(solidPen(tarvex::colors::kBlack));
    line(surface, left, top, left, bottom);
    line(surface, left, bottom, right, bottom);
    for (const double v : axis.Ticks()) {
        line(surface, left - 4, yOf(v), left, yOf(v));
        surface.Text(left - 6, yOf(v) - text / 2, TextAlign::Right, CPlotAxis::Fixed(v, 2));
    }

    // The limits as lines named beyond their right ends, level with them, the names
    // kept apart when the lines are close.
    const float vMax = static_cast<float>(app.m_vMax);
    const float vMin = static_cast<float>(app.m_vMin);
    surface.SetPen(CPen{PenStyle::Solid, 1, tarvex::colors::kDarkGreen});
    line(surface, left, yOf(vMax), right, yOf(vMax));
    line(surface, left, yOf(vMin), right, yOf(vMin));
    const std::vector<int> tops = StackInMargin(
        {{yOf(vMax) - kRowPitch / 2, kRowPitch}, {yOf(vMin) - kRowPitch / 2, kRowPitch}}, H);
    surface.SetTextColor(tarvex::colors::kDarkGreen);
    surface.Text(right + 6, tops[0], TextAlign::Left, maxName);
    surface.Text(right + 6, tops[1], TextAlign::Left, minName);
    surface.SetTextColor(tarvex::colors::kBlack);

    // One bar per bus, about six tenths of the pitch wide and thinning to a single pixel
    // on a crowded chart. Where the pitch is below a pixel the bars share pixels: then the
    // ones outside the limits are drawn last, so that no neighbour hides them.
    const int barExtent = std::clamp(static_cast<int>(pitch * 0.6) - 1, 0, 16);
    std::vector<BusVoltage> bars = rows;
    auto outside = [vMin, vMax](const BusVoltage& row) {
        return row.voltage < vMin || row.voltage > vMax;
    };
    if (pitch < 1.0)
        std::stable_partition(bars.begin(), bars.end(),
                              [&outside](const BusVoltage& row) { return !outside(row); });
    for (const BusVoltage& row : bars) {
        const int x = xOf(row.bus) - barExtent / 2;
        const CColor color = outside(row) ? tarvex::colors::kRed : tarvex::colors::kBlue;
        surface.SetPen(solidPen(color));
        surface.SetBrush(CBrush{true, color});
        surface.Rectangle(CRectL{x, bottom, x + barExtent, std::min(bottom, yOf(row.voltage))});
    }

    // Bus numbers under the bars: bus 1 and the multiples of the smallest round step
    // (1, 2, 5, 10, 20, 50, ...) whose labels fit side by side, each left out when it
    // would come closer than a small gap to the one before it.
    for (const TickLabel& label : BusTicks(surface, rows, pitch, xOf))
        surface.Text(label.x, bottom + 4, TextAlign::Center, label.text);
    surface.Text(right, bottom + 4 + text, TextAlign::Right, "Bus number");
}

std::vector<CVoltageProfileDrawing::TickLabel>
CVoltageProfileDrawing::BusTicks(const CDrawSurface& surface, const std::vector<BusVoltage>& rows,
                                 double pitch, const std::function<int(int)>& xOf) {
    int widest = 0;
    for (const BusVoltage& row : rows)
        widest = std::max(widest, surface.TextWidth(FontKind::Default, std::to_string(row.bus)));
    const double needed = widest + kTickGap;
    int step = 1;
    for (int decade = 1; step * pitch < needed && decade <= tarvex::engine::kMaxBusNumber;
         decade *= 10)
        for (const int factor : {1, 2, 5}) {
            step = factor * decade;
            if (step * pitch >= needed) break;
        }
    std::vector<TickLabel> labels;
    int freeFrom = std::numeric_limits<int>::min(); // the first pixel clear of the last label
    for (const BusVoltage& row : rows) {
        if (row.bus != 1 && row.bus % step != 0) continue;
        TickLabel label{xOf(row.bus), std::to_string(row.bus)};
        const int width = surface.TextWidth(FontKind::Default, label.text);
        const int leftEdge = label.x - width / 2;
        if (leftEdge < freeFrom) continue;
        freeFrom = leftEdge + width + kTickGap;
        labels.push_back(std::move(label));
    }
    return labels;
}
