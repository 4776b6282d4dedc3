/*
 * Reads integers and reals from free-format items and fixed-column fields under the rules in
 * m_policy. scanInt and scanReal match the longest number at the start of the text and report its
 * length and a verdict. readInt and readReal first pass the item through trimItem and the blank
 * rule, then accept only an ok scan that consumes the whole item. The readField overloads handle
 * fixed columns: the Card grammar has a one-pass reader, and otherwise squeeze drops blank bytes
 * into a local buffer before scanning, with readCardReal for the harder card reals. On refusal,
 * each reader returns false and leaves value unwritten.
 */
#include "text/NumberScanner.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace tarvex::text {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// C white space in the "C" locale.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The mantissa of a number std::from_chars matched: whether any digit is nonzero, the
// exponent (in the radix's digits for decimal, in bits for hexadecimal) of its leading
// digit and, for hexadecimal, the exponent of its lowest set bit.
struct Mantissa {
    bool nonzero = false;
    long long leading = 0;
    long long lowestBit = 0;
};

// Consulted after std::from_chars reports a result out of range, where the sign of leading tells
// overflow from underflow. Example: "1e400" has its leading digit at weight 0, plus exponent 400,
// giving leading 400; "1e-400" gives -400.
Mantissa mantissaOf(const char* p, const char* end, bool hexadecimal) {
    auto digitValue = [hexadecimal](char c) {
        return hexadecimal ? hexDigit(c) : (isDigit(c) ? c - '0' : -1);
    };
    long long integerDigits = 0;
    // Counted first so each integer digit's weight is known while walking: in 123.4 the digit 1
    // has weight 2.
    for (const char* q = p; q < end && digitValue(*q) >= 0; ++q) ++integerDigits;
    Mantissa m;
    long long seen = 0;     // integer digits passed
    long long fraction = 0; // fraction digits passed
    bool afterPoint = false;
    for (; p < end; ++p) {
        if (*p == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        const int digit = digitValue(*p);
        if (digit < 0) break;
        // This digit stands for digit * radix^weight.
        const long long weight = afterPoint ? -++fraction : integerDigits - 1 - seen++;
        if (digit == 0) continue;
        // For hexadecimal, the leading digit's bit 3 is taken whatever the digit is; only the sign
        // of leading plus exponent is later tested.
        if (!m.nonzero) m.leading = hexadecimal ? weight * 4 + 3 : weight;
        m.nonzero = true;
        int low = 0;
        while (((digit >> low) & 1) == 0) ++low;
        m.lowestBit = weight * 4 + low;
    }
    // The exponent after e or p, saturated far beyond any double.
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < end && isDigit(*p); ++p)
            if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    m.leading += exponent;
    m.lowestBit += exponent;
    return m;
}

// Each of these powers is exactly representable in a double, which the single-division paths rely
// on.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

NumberScanner::Scan NumberScanner::scanInt(std::string_view text) const {
    Scan scan;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    if (m_policy.leadingSpace)
        while (p < end && isCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const digits = p;
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; p < end && isDigit(*p); ++p) {
        // A magnitude above this bound would overflow with one more digit, and ten times it
        // already exceeds LLONG_MAX + 1, so no acceptable number is flagged. Later digits are
        // still consumed, so length covers the whole run.
        if (magnitude > (ULLONG_MAX - 9) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    }
    // No digit (empty text, blanks only or a sign alone): length stays 0 and the verdict keeps its
    // default.
    if (p == digits) return scan;
    scan.length = static_cast<std::size_t>(p - begin);
    // One more for a negative number, so -9223372036854775808 reads as LLONG_MIN.
    const auto largest = static_cast<unsigned long long>(LLONG_MAX) + (negative ? 1 : 0);
    if (overflow || magnitude > largest) {
        scan.verdict = Verdict::OutOfRange;
        scan.integer = negative ? LLONG_MIN : LLONG_MAX;
        return scan;
    }
    scan.integer =
        negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    scan.verdict = Verdict::Number;
    return scan;
}

NumberScanner::Scan NumberScanner::scanReal(std::string_view text) const {
    Scan scan;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    if (m_policy.leadingSpace)
        while (p < end && isCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // std::from_chars takes a minus sign itself; after a sign there may be none.
    if (p == end || *p == '+' || *p == '-') return scan;

    // 0x counts only when a hex digit, or a point and a hex digit, follows; otherwise "0x" reads
    // in the general format as 0 with length 1, which a whole-item reader refuses.
    const bool hexadecimal =
        m_policy.hexadecimal && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (hexDigit(p[2]) >= 0 || (p[2] == '.' && end - p > 3 && hexDigit(p[3]) >= 0));
    const char* const digits = hexadecimal ? p + 2 : p;
    const std::chars_format format =
        hexadecimal ? std::chars_format::hex : std::chars_format::general;
    double value = 0.0;
    std::from_chars_result result{};
    // Reading straight into a float rounds once from the text; reading a double and then narrowing
    // would round twice.
    if (m_policy.precision == NumberPolicy::Precision::Single) {
        float single = 0.0f;
        result = std::from_chars(digits, end, single, format);
        value = single;
    } else {
        result = std::from_chars(digits, end, value, format);
    }
    if (result.ec == std::errc::invalid_argument) return scan;
    // length includes leading white space and the sign, so callers compare it with the full text.
    scan.length = static_cast<std::size_t>(result.ptr - begin);

    const bool single = m_policy.precision == NumberPolicy::Precision::Single;
    // Example for Single: 1e39 gives leading 39 and is NotFinite; 1e-50 gives -50 and is an
    // underflow.
    if (result.ec == std::errc::result_out_of_range) {
        const Mantissa m = mantissaOf(digits, result.ptr, hexadecimal);
        if (m.leading > 0) {
            scan.verdict = Verdict::NotFinite;
            scan.real = negative ? -HUGE_VAL : HUGE_VAL;
            return scan;
        }
        if (m_policy.underflow != NumberPolicy::Underflow::Rounds) {
            scan.verdict = Verdict::Underflow;
            return scan;
        }
        // Under Rounds, a value too small reads as zero, or as negative zero after a minus sign.
        value = 0.0;
    } else if (!std::isfinite(value)) {
        scan.verdict = Verdict::NotFinite;
        scan.real = negative ? -value : value;
        return scan;
    } else if (m_policy.underflow == NumberPolicy::Underflow::RefuseInexact && value != 0.0 &&
               std::fabs(value) < (single ? FLT_MIN : DBL_MIN)) {
        // A subnormal result: a decimal one is never exact; a hexadecimal one is when no
        // set bit lies below the smallest subnormal.
        const long long smallest = single ? -149 : -1074;
        // Example: 0x1p-1074 has lowestBit -1074 and reads exactly; 0x3p-1075 has a set bit at
        // -1075 and is refused.
        if (!hexadecimal || mantissaOf(digits, result.ptr, true).lowestBit < smallest) {
            scan.verdict = Verdict::Underflow;
            return scan;
        }
    }
    scan.real = negative ? -value : value;
    scan.verdict = Verdict::Number;
    return scan;
}

bool NumberScanner::trimItem(std::string_view& item, int limit) const {
    // The limit is applied before the NUL cut, so characters after a NUL still count toward it.
    if (limit > 0 && item.size() > static_cast<std::size_t>(limit)) {
        if (m_policy.longItem == NumberPolicy::LongItem::Refused) return false;
        item = item.substr(0, static_cast<std::size_t>(limit));
    }
    if (m_policy.nulEnds) {
        const void* nul = std::memchr(item.data(), '\0', item.size());
        if (nul != nullptr)
            item = item.substr(
                0, static_cast<std::size_t>(static_cast<const char*>(nul) - item.data()));
    }
    return true;
}

bool NumberScanner::inIntegerRange(long long value) const {
    return value >= m_policy.integerMin && value <= m_policy.integerMax;
}

bool NumberScanner::readInt(std::string_view item, int& value) const {
    // Reads through readReal, so itemLimit and the blank rule apply and only the magnitude is
    // checked; the cast truncates toward zero, so -3.7 gives -3.
    if (m_policy.integerForm == NumberPolicy::IntegerForm::TruncatedReal) {
        double real = 0.0;
        if (!readReal(item, real) || std::fabs(real) > static_cast<double>(m_policy.integerMax))
            return false;
        value = static_cast<int>(real);
        return true;
    }
    if (!trimItem(item,
                  m_policy.integerItemLimit > 0 ? m_policy.integerItemLimit : m_policy.itemLimit))
        return false;
    if (item.empty()) {
        if (m_policy.blank == NumberPolicy::Blank::Refused) return false;
        value = 0;
        return true;
    }
    const Scan scan = scanInt(item);
    // With leadingSpace, " 12" is taken, but "12 " and "12x" stop at length 2 and are refused.
    if (!scan.ok() || scan.length != item.size() || !inIntegerRange(scan.integer)) return false;
    value = static_cast<int>(scan.integer);
    return true;
}

bool NumberScanner::readReal(std::string_view item, double& value) const {
    if (!trimItem(item, m_policy.itemLimit)) return false;
    if (item.empty()) {
        if (m_policy.blank == NumberPolicy::Blank::Refused) return false;
        value = 0.0;
        return true;
    }
    Scan scan;
    // "1.0D-03" is rewritten as "1.0E-03" in a copy, kept on the stack up to 64 characters and in
    // a heap string beyond that.
    if (m_policy.fortranExponent && item.find_first_of("dD") != std::string_view::npos) {
        char small[64];
        std::string large;
        char* copy = small;
        if (item.size() > sizeof small) {
            large.resize(item.size());
            copy = large.data();
        }
        for (std::size_t i = 0; i < item.size(); ++i)
            copy[i] = item[i] == 'd' || item[i] == 'D' ? 'E' : item[i];
        scan = scanReal(std::string_view(copy, item.size()));
    } else {
        scan = scanReal(item);
    }
    if (!scan.ok() || scan.length != item.size()) return false;
    value = scan.real;
    return true;
}

int NumberScanner::squeeze(std::string_view field, char* out, int capacity) const {
    // One byte is kept for the terminating NUL: with capacity 256 and no fieldLimit, at most 255
    // non-blank characters fit, and one more returns -1.
    const int limit = m_policy.fieldLimit > 0 && m_policy.fieldLimit < capacity - 1
                          ? m_policy.fieldLimit
                          : capacity - 1;
    int n = 0;
    for (const char c : field) {
        if (c == '\0' && m_policy.nulEnds) break;
        if (m_fieldBlank[static_cast<unsigned char>(c)]) continue;
        if (n >= limit) return -1;
        out[n++] = c;
    }
    out[n] = '\0';
    return n;
}

bool NumberScanner::readField(std::string_view field, int& value) const {
    // Blanks anywhere are dropped (" -1 2" reads as -12), a sign counts only as the first
    // non-blank character, and more than 18 digits are refused so result fits a long long.
    if (m_policy.grammar == NumberPolicy::Grammar::Card) {
        // One pass over the columns: blanks dropped, a sign first, then digits only.
        long long result = 0;
        int digits = 0, characters = 0;
        bool negative = false;
        for (const char c : field) {
            if (c == '\0' && m_policy.nulEnds) break;
            if (m_fieldBlank[static_cast<unsigned char>(c)]) continue;
            ++characters;
            if (isDigit(c)) {
                if (++digits > 18) return false;
                result = result * 10 + (c - '0');
            } else if ((c == '-' || c == '+') && characters == 1) {
                negative = c == '-';
            } else {
                return false;
            }
        }
        if (characters == 0) {
            if (m_policy.blank == NumberPolicy::Blank::Refused) return false;
            value = 0;
            return true;
        }
        // A sign alone, more digits than the policy allows or a field too long.
        if (digits == 0 || (m_policy.integerDigits > 0 && digits > m_policy.integerDigits) ||
            (m_policy.fieldLimit > 0 && characters > m_policy.fieldLimit))
            return false;
        if (negative) result = -result;
        if (!inIntegerRange(result)) return false;
        value = static_cast<int>(result);
        return true;
    }
    char squeezed[256];
    const int n = squeeze(field, squeezed, sizeof squeezed);
    if (n < 0) return false;
    if (n == 0) {
        if (m_policy.blank == NumberPolicy::Blank::Refused) return false;
        value = 0;
        return true;
    }
    const Scan scan = scanInt(std::string_view(squeezed, static_cast<std::size_t>(n)));
    if (!scan.ok() || scan.length != static_cast<std::size_t>(n) || !inIntegerRange(scan.integer))
        return false;
    value = static_cast<int>(scan.integer);
    return true;
}

bool NumberScanner::readField(std::string_view field, int decimals, double& value) const {
    if (m_policy.grammar == NumberPolicy::Grammar::Card) {
        // Most card fields hold a handful of digits: one pass over the columns reads them
        // as the general path below would (digits / 10^k, both exact, is one correctly
        // rounded division); anything longer or malformed goes the general way.
        long long whole = 0;
        int digits = 0, fraction = 0, characters = 0;
        bool point = false, negative = false, simple = true;
        for (const char c : field) {
            if (c == '\0' && m_policy.nulEnds) break;
            if (m_fieldBlank[static_cast<unsigned char>(c)]) continue;
            ++characters;
            if (isDigit(c)) {
                whole = whole * 10 + (c - '0');
                ++digits;
                if (point) ++fraction;
                // Up to 15 digits stay below 2^53, so whole converts to double exactly.
                if (digits > 15) {
                    simple = false;
                    break;
                }
            } else if (c == '.' && !point) {
                point = true;
            } else if ((c == '-' || c == '+') && characters == 1) {
                negative = c == '-';
            } else {
                simple = false;
                break;
            }
        }
        // Example: "12345" with decimals 2 gives 12345 / 1e2 = 123.45; "1.5" ignores decimals and
        // gives 15 / 1e1.
        const int scale = point ? fraction : decimals;
        // Anything else falls through: blank fields, a sign alone, more than 15 digits, other
        // characters, a scale outside 0..22 or too many characters.
        if (simple && digits > 0 && scale >= 0 && scale <= 22 &&
            (m_policy.fieldLimit == 0 || characters <= m_policy.fieldLimit)) {
            const double magnitude = static_cast<double>(whole) / kPowersOfTen[scale];
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    char squeezed[256];
    const int n = squeeze(field, squeezed, sizeof squeezed);
    if (n < 0) return false;
    if (n == 0) {
        if (m_policy.blank == NumberPolicy::Blank::Refused) return false;
        value = 0.0;
        return true;
    }
    if (m_policy.grammar == NumberPolicy::Grammar::Card)
        return readCardReal(squeezed, n, decimals, value);
    const Scan scan = scanReal(std::string_view(squeezed, static_cast<std::size_t>(n)));
    if (!scan.ok() || scan.length != static_cast<std::size_t>(n)) return false;
    // Without a point, implied decimals apply even to an exponent form: "1E5" with decimals 2
    // reads as 1000.
    if (std::memchr(squeezed, '.', static_cast<std::size_t>(n)) != nullptr) {
        value = scan.real;
    } else if (m_policy.impliedDecimals == NumberPolicy::ImpliedDecimals::Scaled) {
        // pow(10, -d) is itself rounded, so the result can differ in the last bit from Exact's
        // division.
        value = scan.real * std::pow(10.0, -decimals);
    } else {
        value = scan.real / std::pow(10.0, decimals);
    }
    return true;
}

// squeezed holds n >= 1 characters, so number has room for a sign, the digits and an inserted
// point; the padding case checks its own size.
bool NumberScanner::readCardReal(const char* squeezed, int n, int decimals, double& value) const {
    int i = 0;
    char number[300];
    int length = 0;
    if (squeezed[0] == '+' || squeezed[0] == '-') number[length++] = squeezed[i++];
    int digitCount = 0;
    int pointAt = -1;
    const int start = i;
    for (; i < n; ++i) {
        if (isDigit(squeezed[i])) {
            ++digitCount;
        } else if (squeezed[i] == '.' && pointAt < 0) {
            pointAt = i;
        } else {
            return false;
        }
    }
    if (digitCount == 0) return false;

    // Most fields hold few digits: value = digits / 10^k with both exactly representable
    // (digits below 2^53, k at most 22) is one correctly rounded division, the same
    // double as the decimal conversion below gives.
    const int scale = pointAt >= 0 ? n - pointAt - 1 : decimals;
    if (digitCount <= 15 && scale >= 0 && scale <= 22) {
        long long whole = 0;
        for (int k = start; k < n; ++k)
            if (squeezed[k] != '.') whole = whole * 10 + (squeezed[k] - '0');
        const double magnitude = static_cast<double>(whole) / kPowersOfTen[scale];
        value = squeezed[0] == '-' ? -magnitude : magnitude;
        return true;
    }
    // Rebuild the number as text for an exactly rounding conversion, inserting the
    // implied decimal point when the field carries none.
    if (pointAt >= 0) {
        for (int k = start; k < n; ++k) number[length++] = squeezed[k];
    } else {
        // Digits d1..dn with d implied decimals: "0." padding when n <= d.
        const int whole = digitCount - decimals;
        // Example: 123 with 5 implied decimals gives whole = -2 and the text 0.00123; 16 digits
        // with 3 decimals put the point after the 13th digit.
        if (whole <= 0) {
            if (length + 2 - whole + digitCount > static_cast<int>(sizeof number)) return false;
            number[length++] = '0';
            number[length++] = '.';
            for (int k = 0; k < -whole; ++k) number[length++] = '0';
            for (int k = start; k < n; ++k) number[length++] = squeezed[k];
        } else {
            for (int k = 0; k < digitCount; ++k) {
                if (k == whole) number[length++] = '.';
                number[length++] = squeezed[start + k];
            }
        }
    }
    // std::from_chars takes no leading '+'.
    const char* digits = number[0] == '+' ? number + 1 : number;
    double result = 0.0;
    // Any error, including a result out of a double's range, refuses the field.
    if (std::from_chars(digits, number + length, result).ec != std::errc()) return false;
    value = result;
    return true;
}

} // namespace tarvex::text
