#include "engine/estimation/FreeFormatText.h"

#include "text/NumberScanner.h"

#include <string_view>

namespace tarvex::engine {

namespace {

// Items of measure.dat and parameter.dat: separated by blanks, tabs, commas and carriage
// returns (line feeds end records); an integer item of more than 15 characters and a real
// one of more than 63 are refused; a NUL ends an item; C and Fortran exponents and the C
// library's hexadecimal forms; integers of at most 1e9 in magnitude; inf, nan and
// overflow refused.
constexpr text::NumberScanner kItemNumbers(text::NumberPolicy{
    .separators = " \t,\r",
    .fortranExponent = true,
    .itemLimit = 63,
    .integerItemLimit = 15,
    .longItem = text::NumberPolicy::LongItem::Refused,
});

bool isSeparator(char c) {
    return kItemNumbers.isSeparator(c);
}

// The usual items, read without the scanner: an optional minus sign and at most 9 digits
// (an integer), or at most 15 digits with one decimal point between digits (a real).
// Such a real is m / 10^k with m and 10^k exact doubles, so the division rounds it
// correctly, as the scanner's conversion does; the scanner takes both the same way.
bool plainInteger(const char* p, std::size_t length, int& value) {
    const bool negative = length > 0 && *p == '-';
    if (negative) {
        ++p;
        --length;
    }
    if (length == 0 || length > 9) return false;
    int v = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned d = static_cast<unsigned char>(p[i]) - '0';
        if (d > 9) return false;
        v = v * 10 + static_cast<int>(d);
    }
    value = negative ? -v : v;
    return true;
}

bool plainReal(const char* p, std::size_t length, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = length > 0 && *p == '-';
    if (negative) {
        ++p;
        --length;
    }
    if (length == 0 || length > 16) return false;
    long long mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = p[i];
        if (c == '.') {
            // Digits on both sides.
            if (point || i == 0 || i + 1 == length) return false;
            point = true;
            continue;
        }
        const unsigned d = static_cast<unsigned char>(c) - '0';
        if (d > 9) return false;
        mantissa = mantissa * 10 + d;
        ++digits;
        if (point) ++decimals;
    }
    if (digits > 15) return false;
    const double v = static_cast<double>(mantissa) / kPowers[decimals];
    value = negative ? -v : v;
    return true;
}

} // namespace

void FreeFormatText::nextRecord() {
    if (!m_started) return;
    while (m_pos < m_size && m_text[m_pos] != '\n') ++m_pos;
    if (m_pos < m_size) {
        ++m_pos;
        ++m_line;
    }
}

bool FreeFormatText::item(const char*& start, std::size_t& length) {
    m_started = true;
    for (;;) {
        while (m_pos < m_size && isSeparator(m_text[m_pos])) ++m_pos;
        if (m_pos >= m_size) return false;
        if (m_text[m_pos] != '\n') break;
        ++m_pos;
        ++m_line;
    }
    const std::size_t first = m_pos;
    while (m_pos < m_size && !isSeparator(m_text[m_pos]) && m_text[m_pos] != '\n') ++m_pos;
    start = m_text + first;
    length = m_pos - first;
    m_itemLine = m_line;
    return true;
}

bool FreeFormatText::atEnd() {
    std::size_t p = m_pos;
    while (p < m_size && (isSeparator(m_text[p]) || m_text[p] == '\n')) ++p;
    return p >= m_size;
}

bool FreeFormatText::readInt(int& value) {
    const char* start = nullptr;
    std::size_t length = 0;
    m_endReached = !item(start, length);
    if (m_endReached) return false;
    return plainInteger(start, length, value) ||
           kItemNumbers.readInt(std::string_view(start, length), value);
}

bool FreeFormatText::readReal(double& value) {
    const char* start = nullptr;
    std::size_t length = 0;
    m_endReached = !item(start, length);
    if (m_endReached) return false;
    return plainReal(start, length, value) ||
           kItemNumbers.readReal(std::string_view(start, length), value);
}

} // namespace tarvex::engine
