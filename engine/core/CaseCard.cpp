#include "engine/core/CaseCard.h"

#include "text/NumberScanner.h"

#include <cstring>

namespace tarvex::engine {

namespace {

// The IEEE common data format's fields: blanks are dropped (a blank field is zero), then
// an optional sign, digits and at most one decimal point; implied decimals divide the
// digits exactly. An integer has at most 9 digits, a field at most 39 characters.
constexpr text::NumberScanner kCardNumbers(text::NumberPolicy{
    .grammar = text::NumberPolicy::Grammar::Card,
    .fieldBlanks = " ",
    .nulEnds = false,
    .blank = text::NumberPolicy::Blank::Zero,
    .fieldLimit = 39,
    .impliedDecimals = text::NumberPolicy::ImpliedDecimals::Exact,
    .integerDigits = 9,
});

} // namespace

void CaseCard::assign(const char* text, std::size_t length, int line) {
    m_length = length < static_cast<std::size_t>(kColumns) ? static_cast<int>(length) : kColumns;
    std::memcpy(m_text, text, static_cast<std::size_t>(m_length));
    m_line = line;
}

char CaseCard::at(int column) const {
    if (column < 1 || column > m_length) return ' ';
    return m_text[column - 1];
}

bool CaseCard::startsWith(const char* prefix) const {
    for (int i = 0; prefix[i] != '\0'; ++i) {
        if (at(i + 1) != prefix[i]) return false;
    }
    return true;
}

void CaseCard::copyText(int first, int last, char* out) const {
    int n = 0;
    for (int column = first; column <= last; ++column) out[n++] = at(column);
    out[n] = '\0';
}

std::string_view CaseCard::field(int first, int last) const {
    // Columns outside the card read as blanks, which are dropped anyway.
    const int begin = first < 1 ? 1 : first;
    const int end = last < m_length ? last : m_length;
    if (end < begin) return {};
    return std::string_view(m_text + begin - 1, static_cast<std::size_t>(end - begin + 1));
}

bool CaseCard::readInt(int first, int last, int& value) const {
    return kCardNumbers.readField(field(first, last), value);
}

bool CaseCard::readReal(int first, int last, int decimals, double& value) const {
    return kCardNumbers.readField(field(first, last), decimals, value);
}

} // namespace tarvex::engine
