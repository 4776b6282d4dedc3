#include "view/VoltageProfileDrawing.h"

#include "model/SkemtorApp.h"
#include "view/PlotPixel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    // A pane too small for the axes' margins has no room for a chart.
    if (H - 30 <= 0 || W - 70 <= 0) return;
    const Scale scale = ScaleOf(app, rows, aroundLimits);
    const double s = (scale.top - scale.bottom) / (H - 30); // p.u. per pixel
    if (!(s > 0)) return;
    const int N = std::max(app.m_powerFlowBusCount, 0);
    const double u = static_cast<double>(N) / (W - 70); // buses per pixel
    auto yOf = [&](double v) { return H - (PlotPixel((v - scale.bottom) / s) + 25); };

    const float vMax = static_cast<float>(app.m_vMax);
    const float vMin = static_cast<float>(app.m_vMin);
    const int yMax = yOf(vMax);
    const int yMin = yOf(vMin);
    line(surface, 55, yMax, W - 15, yMax);
    line(surface, 55, yMin, W - 15, yMin);
    line(surface, 55, 5, 55, H - 25);

    // Left of the axis, each limit's name over its value, the pair level with its line;
    // on a scale around the limits also the values at the top and the foot of the axis,
    // with a tick each.
    struct Text {
        int wanted;
        std::vector<std::string> rows;
    };
    std::vector<Text> margin;
    const int pitch = kRowPitch;
    if (aroundLimits) margin.push_back({5 - pitch / 2, {threeDecimals(scale.top)}});
    margin.push_back({yMax - pitch, {"Vmax:", threeDecimals(app.m_vMax)}});
    margin.push_back({yMin - pitch, {"Vmin:", threeDecimals(app.m_vMin)}});
    if (aroundLimits) margin.push_back({H - 25 - pitch / 2, {threeDecimals(scale.bottom)}});
    std::stable_sort(margin.begin(), margin.end(),
                     [](const Text& a, const Text& b) { return a.wanted < b.wanted; });
    std::vector<MarginText> boxes;
    for (const Text& text : margin)
        boxes.push_back({text.wanted, static_cast<int>(text.rows.size()) * pitch});
    const std::vector<int> tops = StackInMargin(boxes, H);
    for (std::size_t i = 0; i < margin.size(); ++i)
        for (std::size_t r = 0; r < margin[i].rows.size(); ++r)
            surface.Text(1, tops[i] + static_cast<int>(r) * pitch, TextAlign::Left,
                         margin[i].rows[r]);
    if (aroundLimits) {
        line(surface, 50, 5, 55, 5);
        line(surface, 50, H - 25, 55, H - 25);
    }

    for (const auto& [bus, v] : rows) {
        // The bar stands at the bus's number, not at its place in the file.
        const int x = PlotPixel(bus / u + 55);
        const int y = yOf(v);
        const CColor color = (v < vMin || v > vMax) ? tarvex::colors::kRed : tarvex::colors::kBlue;
        surface.SetPen(solidPen(color));
        surface.SetBrush(CBrush{true, color});
        surface.Rectangle(CRectL{x - 2, std::max(H - 25, y), x + 2, std::min(H - 25, y)});
        surface.Text(x - 10, H - 15, TextAlign::Left, std::to_string(bus));
    }
}
