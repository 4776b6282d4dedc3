#pragma once

#include <algorithm>
#include <cmath>

// Truncation toward zero of a scaled plot value. A value within round-off of a whole pixel
// counts as that pixel (a bar exactly at the top of the scale reaches the top), and
// values far outside any pane are held to a range an int can take.
inline int PlotPixel(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kRoundOff = 1e-7;
    constexpr double kFar = 1e6;
    value += value < 0 ? -kRoundOff : kRoundOff;
    return static_cast<int>(std::clamp(value, -kFar, kFar));
}
