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
    return !m_endReached && kItemNumbers.readInt(std::string_view(start, length), value);
}

bool FreeFormatText::readReal(double& value) {
    const char* start = nullptr;
    std::size_t length = 0;
    m_endReached = !item(start, length);
    return !m_endReached && kItemNumbers.readReal(std::string_view(start, length), value);
}

} // namespace tarvex::engine
