#include "exchange/CaseFileColumn.h"

#include <cmath>
#include <cstdio>

namespace {

double power10(int exponent) {
    return std::pow(10.0, exponent);
}

} // namespace

std::string CCaseFileColumn::Text(double value) const {
    char text[512];
    if (m_decimals == kInteger)
        std::snprintf(text, sizeof text, "%*d", Width(), static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%*.*f", Width(), m_decimals, value);
    return text;
}

bool CCaseFileColumn::Holds(double value) const {
    if (!std::isfinite(value)) return false;
    if (m_decimals == kInteger) {
        // An integer field takes whole numbers only; beyond the int range it cannot be
        // converted at all.
        if (value != std::trunc(value) || std::fabs(value) > 2.0e9) return false;
    } else if (std::fabs(value) >= 1.0e300) {
        return false;
    }
    return static_cast<int>(Text(value).size()) == Width();
}

double CCaseFileColumn::Largest() const {
    if (m_decimals == kInteger) return power10(Width()) - 1;
    return power10(Width() - m_decimals - 1) - power10(-m_decimals);
}

double CCaseFileColumn::Smallest() const {
    // The minus sign takes a column; a field with room for nothing but "-0.xxx" holds
    // no negative value.
    const int digits = m_decimals == kInteger ? Width() - 1 : Width() - m_decimals - 2;
    if (digits < 1) return 0.0;
    if (m_decimals == kInteger) return -(power10(digits) - 1);
    return -(power10(digits) - power10(-m_decimals));
}

std::string CCaseFileColumn::Range() const {
    char text[128];
    const int decimals = m_decimals == kInteger ? 0 : m_decimals;
    std::snprintf(text, sizeof text, "from %.*f to %.*f", decimals, Smallest(), decimals,
                  Largest());
    return text;
}
