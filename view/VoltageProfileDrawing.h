#pragma once

#include "model/draw/DrawSurface.h"
#include "view/VoltagePlotDrawingInput.h"

#include <functional>
#include <string>
#include <vector>

class CSkemtorApp;

// The voltage profile after a power flow, in window pixels (origin top-left, y downward)
// on a pane of W x H: one bar per bus at its bus number (the highest number a half
// pitch inside the chart, the bars thinning with the pitch down to a pixel), blue
// within the display limits Vmin..Vmax and red outside, the bus numbers under them
// thinned to round steps that fit (BusTicks), and the two limits as lines named right of the chart.
// The voltage axis, labelled in p.u. with two decimals on round ticks and a grid, spans either 0
// p.u. to the higher of Vmax and the highest voltage, or, scaled around the limits, a band around
// Vmin..Vmax (half the band's width beyond each limit, so 0.9 to 1.1 p.u. for limits of 0.95
// and 1.05) widened to hold every voltage, each widened to round ticks.
class CVoltageProfileDrawing {
public:
    using BusVoltage = CVoltagePlotDrawingInput::BusVoltage;

    // The voltages at the foot and the top of the axis; top <= bottom draws no chart.
    struct Scale {
        double bottom = 0;
        double top = 0;
    };
    static Scale ScaleOf(const CSkemtorApp& app, const std::vector<BusVoltage>& rows,
                         bool aroundLimits);

    static void Draw(CDrawSurface& surface, const CSkemtorApp& app,
                     const std::vector<BusVoltage>& rows, int width, int height, bool aroundLimits);

    // The limit names at the right: each wants its top at `wanted` and is `height` tall;
    // they are kept in that order, apart and within 0..paneHeight, each as near its
    // wanted place as the others let it be. Returns the tops.
    struct MarginText {
        int wanted = 0;
        int height = 0;
    };
    static std::vector<int> StackInMargin(const std::vector<MarginText>& texts, int paneHeight);

    // The bus numbers under the bars: centred at x, in bus order, never closer than
    // kTickGap pixels to each other in `surface`'s font. `xOf` places a bus's bar;
    // `pitch` is the distance between two neighbouring bus numbers in pixels.
    struct TickLabel {
        int x = 0;
        std::string text;
    };
    static std::vector<TickLabel> BusTicks(const CDrawSurface& surface,
                                           const std::vector<BusVoltage>& rows, double pitch,
                                           const std::function<int(int)>& xOf);
    static constexpr int kTickGap = 6;

    // The width left of the chart for the tick labels.
    static constexpr int kLeftMargin = 56;
    // Distance between two lines of text in the pane.
    static constexpr int kRowPitch = 16;
};
