#pragma once

#include "model/draw/DrawSurface.h"
#include "view/VoltagePlotDrawingInput.h"

#include <vector>

class CSkemtorApp;

// The voltage profile after a power flow, in window pixels (origin top-left, y downward)
// on a pane of W x H: one bar per bus at its bus number (the highest number a half
// pitch inside the chart), blue within the display limits Vmin..Vmax and red
// outside, and the two limits as lines named right of the chart. The voltage axis,
// labelled in p.u. with two decimals on round ticks and a grid, spans either 0 p.u. to
// the higher of Vmax and the highest voltage, or, scaled around the limits, a band
// around Vmin..Vmax (half the band's width beyond each limit, so 0.9 to 1.1 p.u. for
// limits of 0.95 and 1.05) widened to hold every voltage, each widened to round ticks.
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

    // The width left of the chart for the tick labels.
    static constexpr int kLeftMargin = 56;
    // Distance between two lines of text in the pane.
    static constexpr int kRowPitch = 16;
};
