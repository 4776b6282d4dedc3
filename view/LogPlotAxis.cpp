/*
 * Maps positive values onto whole decades of a logarithmic axis. The constructor rounds the range
 * out to exponents m_low..m_high. Exponents lists those exponents for ticks, Pixel places values
 * between them, and Label names each one.
 */
#include "view/LogPlotAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

CLogPlotAxis::CLogPlotAxis(double low, double high) {
    const bool lowOk = low > 0.0 && std::isfinite(low);
    const bool highOk = high > 0.0 && std::isfinite(high);
    if (!lowOk && !highOk) {
        m_low = -6;
        m_high = 0;
        return;
    }
    // When only one bound is usable, the axis is built around that bound alone.
    if (!lowOk) low = high;
    if (!highOk) high = low;
    if (low > high) std::swap(low, high);
    // Within round-off of a power of ten counts as on it.
    m_low = static_cast<int>(std::floor(std::log10(low) + 1e-9));
    m_high = static_cast<int>(std::ceil(std::log10(high) - 1e-9));
    // The clamp keeps the exponents within the decades a double can hold.
    m_low = std::clamp(m_low, -300, 300);
    m_high = std::clamp(m_high, -300, 300);
    // A single value such as 1 gives 0..0, which is widened to 0..1.
    if (m_high <= m_low) m_high = m_low + 1;
}

std::vector<int> CLogPlotAxis::Exponents() const {
    std::vector<int> exponents;
    for (int e = m_low; e <= m_high; ++e) exponents.push_back(e);
    return exponents;
}

int CLogPlotAxis::Pixel(double value, int from, int to) const {
    double share = 1.0;
    // Zero, negatives and NaN fail the test and go to the low end; positive infinity goes to the
    // high end.
    if (!(value > 0.0))
        share = 0.0;
    else if (std::isfinite(value))
        share = std::clamp((std::log10(value) - m_low) / (m_high - m_low), 0.0, 1.0);
    return from + static_cast<int>(std::lround(share * (to - from)));
}

std::string CLogPlotAxis::Label(int exponent) {
    if (exponent >= 0 && exponent <= 3) {
        std::string text = "1";
        text.append(static_cast<std::size_t>(exponent), '0');
        return text;
    }
    if (exponent < 0 && exponent >= -3) return "0." + std::string(-exponent - 1, '0') + "1";
    return "1e" + std::to_string(exponent);
}
