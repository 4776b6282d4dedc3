#pragma once

#include <string>
#include <vector>

// A logarithmic axis of a chart: whole decades from the one at or below the smallest
// value to the one at or above the largest, mapped onto a run of pixels, with a tick at
// every decade.
class CLogPlotAxis {
public:
    // The decades holding low..high (positive values; others are left out). Without a
    // positive value the axis spans 1e-6..1; a range within one decade gets one more
    // above.
    CLogPlotAxis(double low, double high);

    // The powers of ten at the ends.
    int LowExponent() const { return m_low; }
    int HighExponent() const { return m_high; }
    std::vector<int> Exponents() const;

    // The pixel of `value` on an axis from pixel `from` (at the lowest decade) to `to` (at
    // the highest), held between the two; a value that is not a positive finite number
    // lies at the lower end when it is zero or negative and at the upper end otherwise.
    int Pixel(double value, int from, int to) const;

    // The tick label of 10^exponent: "1e-4", "0.001", "1", "1000", "1e4".
    static std::string Label(int exponent);

private:
    int m_low;
    int m_high;
};
