#pragma once

#include <string>
#include <vector>

// A linear axis of a chart: a value range widened to round tick values (1, 2 or 5 times
// a power of ten, about `ticks` of them) and mapped onto a run of pixels.
class CPlotAxis {
public:
    // The range low..high; a range of no width is widened by `flatMargin` either side.
    CPlotAxis(double low, double high, int ticks, double flatMargin);

    double Low() const { return m_low; }
    double High() const { return m_high; }
    double Step() const { return m_step; }
    // The tick values from Low() to High().
    std::vector<double> Ticks() const;
    // The decimals a tick label needs to tell the ticks apart, at least `least`.
    int Decimals(int least) const;

    // The pixel of `value` on an axis from pixel `from` (at Low()) to `to` (at High()),
    // held between the two.
    int Pixel(double value, int from, int to) const;

    // "%.Nf" in the C notation whatever the user's locale; "-0.00" is written "0.00".
    static std::string Fixed(double value, int decimals);

private:
    double m_low;
    double m_high;
    double m_step;
};
