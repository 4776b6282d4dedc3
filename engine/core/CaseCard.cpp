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
    m_viewed = nullptr;
    m_line = line;
}

void CaseCard::view(const char* text, std::size_t length, int line) {
    m_length = length < static_cast<std::size_t>(kColumns) ? static_cast<int>(length) : kColumns;
    m_viewed = text;
    m_line = line;
}

char CaseCard::at(int column) const {
    if (column < 1 || column > m_length) return ' ';
    return text()[column - 1];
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
    return std::string_view(text() + begin - 1, static_cast<std::size_t>(end - begin + 1));
}

namespace {

// The integer fields most cards hold: blanks, a sign first and at most 9 digits, whose
// value the number scanner gives as well; a blank field is zero. False for anything else,
// which the scanner reads (or refuses) by the full rules.
bool readPlainInt(std::string_view field, int& value) {
    int whole = 0, digits = 0, characters = 0;
    bool negative = false;
    for (const char c : field) {
        if (c == ' ') continue;
        ++characters;
        if (c >= '0' && c <= '9') {
            if (++digits > 9) return false;
            whole = whole * 10 + (c - '0');
        } else if ((c == '-' || c == '+') && characters == 1) {
            negative = c == '-';
        } else {
            return false;
        }
    }
    if (characters > 0 && digits == 0) return false;
    value = negative ? -whole : whole;
    return true;
}

} // namespace

bool CaseCard::readInt(int first, int last, int& value) const {
    const std::string_view text = field(first, last);
    return readPlainInt(text, value) || kCardNumbers.readField(text, value);
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The fields most cards hold: blanks, a sign first, at most 15 digits and one decimal
// point. Their value is the digits over 10^k, both exact, so one correctly rounded
// division gives the double the number scanner gives; a blank field is zero. False for
// anything else, which the scanner reads (or refuses) by the full rules.
bool readPlainReal(std::string_view field, int decimals, double& value) {
    long long whole = 0;
    int digits = 0, fraction = 0, characters = 0;
    bool point = false, negative = false;
    for (const char c : field) {
        if (c == ' ') continue;
        ++characters;
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            if (point) ++fraction;
            if (++digits > 15) return false;
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == '-' || c == '+') && characters == 1) {
            negative = c == '-';
        } else {
            return false;
        }
    }
    if (characters == 0) {
        value = 0.0;
        return true;
    }
    const int scale = point ? fraction : decimals;
    if (digits == 0 || scale < 0 || scale > 22) return false;
    // Zero, the commonest field, needs no division (0 / 10^k is +0 exactly).
    const double magnitude = whole == 0 ? 0.0 : static_cast<double>(whole) / kPowersOfTen[scale];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

bool CaseCard::readReal(int first, int last, int decimals, double& value) const {
    const std::string_view text = field(first, last);
    if (text.size() <= static_cast<std::size_t>(kCardNumbers.policy().fieldLimit) &&
        readPlainReal(text, decimals, value))
        return true;
    return kCardNumbers.readField(text, decimals, value);
}

} // namespace tarvex::engine
