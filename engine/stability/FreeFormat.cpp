#include "engine/stability/FreeFormat.h"

#include "text/NumberScanner.h"

#include <cstring>
#include <string_view>

namespace tarvex::engine::stability {

namespace {

// Numbers of the transient program's records: separated by blanks, commas, tabs and
// carriage returns, each ending at one of them or at the record's end (a NUL ends the
// record); C white space before a number is passed over; C exponents and the C
// library's hexadecimal forms, no Fortran exponent; integers of at most 1e9 in
// magnitude; inf, nan and overflow refused, underflow reads as zero.
constexpr text::NumberScanner kRecordNumbers(text::NumberPolicy{
    .separators = " ,\t\r",
});

using Scan = text::NumberScanner::Scan;

bool separator(char c) {
    return kRecordNumbers.isSeparator(c);
}

// Where the number just scanned from p ends: at the end of the record or a separator.
bool endsItem(const char* p, const char* end) {
    return p == end || separator(*p);
}

void cardText(const CaseCard& card, char* out) {
    card.copyText(1, card.length() > 0 ? card.length() : 1, out);
}

} // namespace

int parseReals(const char* text, double* values, int count) {
    int n = 0;
    const char* p = text;
    const char* const end = text + std::strlen(text);
    while (n < count) {
        while (p < end && separator(*p)) ++p;
        if (p == end) break;
        const Scan scan =
            kRecordNumbers.scanReal(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (!scan.ok() || !endsItem(p + scan.length, end)) return -1;
        values[n++] = scan.real;
        p += scan.length;
    }
    return n;
}

bool parseInteger(const char* text, int& value) {
    const char* p = text;
    const char* const end = text + std::strlen(text);
    while (p < end && separator(*p)) ++p;
    const Scan scan =
        kRecordNumbers.scanInt(std::string_view(p, static_cast<std::size_t>(end - p)));
    const auto& policy = kRecordNumbers.policy();
    if (!scan.ok() || !endsItem(p + scan.length, end) || scan.integer > policy.integerMax ||
        scan.integer < policy.integerMin)
        return false;
    value = static_cast<int>(scan.integer);
    return true;
}

bool FreeFormatReader::reals(double* values, int count) {
    int have = 0;
    CaseCard card;
    char text[CaseCard::kColumns + 1];
    while (have < count) {
        if (!m_file.next(card)) return false;
        cardText(card, text);
        const int n = parseReals(text, values + have, count - have);
        if (n < 0) return false;
        have += n;
    }
    return true;
}

bool FreeFormatReader::integer(int& value) {
    CaseCard card;
    char text[CaseCard::kColumns + 1];
    // Blank records are passed over as a free-format read would.
    for (;;) {
        if (!m_file.next(card)) return false;
        cardText(card, text);
        const char* p = text;
        while (*p != '\0' && separator(*p)) ++p;
        if (*p != '\0') return parseInteger(text, value);
    }
}

} // namespace tarvex::engine::stability
