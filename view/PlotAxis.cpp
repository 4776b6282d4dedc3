#include "view/PlotAxis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

CPlotAxis::CPlotAxis(double low, double high, int ticks, double flatMargin) {
    if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0.0;
    // Beyond this the width of the range, and the ticks, would overflow.
    constexpr double kLargest = 1e300;
    low = std::clamp(low, -kLargest, kLargest);
    high = std::clamp(high, -kLargest, kLargest);
    if (low > high) std::swap(low, high);
    if (high - low < 1e-9) {
        // Far from zero a margin below the spacing of the numbers there would be lost:
        // the range keeps a width of a millionth of the value.
        const double margin = std::max(flatMargin, std::fabs(low) * 1e-6);
        low -= margin;
        high += margin;
    }
    const double rough = (high - low) / std::max(ticks, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough) break;
    }
    m_step = step;
    // Within round-off of a tick counts as on it.
    m_low = std::floor(low / step + 1e-9) * step;
    m_high = std::ceil(high / step - 1e-9) * step;
    if (m_high <= m_low) m_high = m_low + step;
}

std::vector<double> CPlotAxis::Ticks() const {
    std::vector<double> ticks;
    const int count = static_cast<int>(std::lround((m_high - m_low) / m_step));
    for (int k = 0; k <= count; ++k) ticks.push_back(m_low + k * m_step);
    return ticks;
}

int CPlotAxis::Decimals(int least) const {
    int decimals = 0;
    while (decimals < 6 && m_step * std::pow(10.0, decimals) < 0.999) ++decimals;
    return std::max(decimals, least);
}

int CPlotAxis::Pixel(double value, int from, int to) const {
    const double share = std::clamp((value - m_low) / (m_high - m_low), 0.0, 1.0);
    return from + static_cast<int>(std::lround(share * (to - from)));
}

std::string CPlotAxis::Fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale < 0.5) value = 0.0;
    // Room for the digits of the largest value an axis holds.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}
