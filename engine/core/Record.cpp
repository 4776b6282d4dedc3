#include "engine/core/Record.h"

#include "engine/core/DecimalDigits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Integers and fixed-point reals are formatted with std::to_chars, which gives exactly
// the characters of the C conversions "%lld" and "%.*f" in the C locale, without
// printf's format parsing and locale look-ups: the result files of a run hold hundreds
// of numbers.
namespace tarvex::engine {

using namespace decimal;

namespace {

// "%lld" of value into buffer (at least 21 characters); returns the length.
std::size_t formatInteger(char* buffer, std::size_t capacity, long long value) {
    return static_cast<std::size_t>(std::to_chars(buffer, buffer + capacity, value).ptr - buffer);
}

} // namespace

void Record::put(char c) {
    if (m_length < kCapacity) m_text[m_length++] = c;
    m_text[m_length] = '\0';
}

Record& Record::longBlanks(int count) {
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (n > kCapacity - m_length) n = kCapacity - m_length;
    std::memset(m_text + m_length, ' ', n);
    m_length += n;
    m_text[m_length] = '\0';
    return *this;
}

void Record::field(const char* formatted, int width) {
    field(formatted, std::strlen(formatted), width);
}

void Record::field(const char* formatted, std::size_t length, int width) {
    if (length > static_cast<std::size_t>(width)) {
        for (int i = 0; i < width; ++i) put('*');
        return;
    }
    blanks(width - static_cast<int>(length));
    text(formatted, length);
}

void Record::stars(int width) {
    std::memset(m_text + m_length, '*', static_cast<std::size_t>(width));
    m_length += static_cast<std::size_t>(width);
    m_text[m_length] = '\0';
}

// A field that fits the record, written in place: blanks, then the digits of magnitude
// (with a decimal point before the last `decimals`) and a minus sign when negative; the
// same characters field() writes for the text of the number, asterisks when it is wider
// than the field.
void Record::digitField(std::uint64_t magnitude, bool negative, int decimals, int width) {
    // Columns left for the whole part (at least one digit is always written).
    const int wholeColumns = width - (negative ? 1 : 0) - (decimals > 0 ? decimals + 1 : 0);
    if (wholeColumns < 1 ||
        (wholeColumns + decimals < 20 && magnitude >= kPowersOfTen[wholeColumns + decimals]))
        return stars(width);
    char* start = m_text + m_length;
    char* p = start + width;
    if (width <= kBlankRun && m_length + kBlankRun <= kCapacity) {
        std::memset(start, ' ', kBlankRun); // blanks under the digits, one fixed-size store
    } else {
        std::memset(start, ' ', static_cast<std::size_t>(width));
    }
    std::uint64_t v = magnitude;
    switch (decimals) { // the decimals the result files use, with constant divisors
    case 0:
        break;
    case 2:
        p = putDecimals<2>(p, v);
        break;
    case 4:
        p = putDecimals<4>(p, v);
        break;
    case 5:
        p = putDecimals<5>(p, v);
        break;
    case 6:
        p = putDecimals<6>(p, v);
        break;
    default:
        for (int k = 0; k < decimals; ++k) {
            *--p = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        *--p = '.';
        break;
    }
    while (v >= 100) {
        const auto pair = static_cast<unsigned>(v % 100);
        v /= 100;
        p -= 2;
        putPair(p, pair);
    }
    if (v >= 10) {
        p -= 2;
        putPair(p, static_cast<unsigned>(v));
    } else {
        *--p = static_cast<char>('0' + v);
    }
    if (negative) *--p = '-';
    m_length += static_cast<std::size_t>(width);
    m_text[m_length] = '\0';
}

Record& Record::longInteger(long long value, int width) {
    char buffer[32];
    field(buffer, formatInteger(buffer, sizeof buffer, value), width);
    return *this;
}

Record& Record::separatedInteger(long long value, int width) {
    char buffer[32];
    const std::size_t length = formatInteger(buffer, sizeof buffer, value);
    if (length < static_cast<std::size_t>(width)) {
        field(buffer, length, width);
        return *this;
    }
    if (m_length > 0 && m_text[m_length - 1] != ' ') put(' ');
    return text(buffer, length);
}

Record& Record::number(long long value) {
    char buffer[32];
    return text(buffer, formatInteger(buffer, sizeof buffer, value));
}

// The values real() declines inline, by the exact rounding or printf itself.
Record& Record::exactReal(double value, int width, int decimals) {
    std::uint64_t magnitude = 0;
    const bool fast = scaledMagnitude(value, decimals, magnitude);
    // printf keeps the sign of -0.000.
    if (fast && fits(width)) {
        digitField(magnitude, std::signbit(value), decimals, width);
        return *this;
    }
    char buffer[400];
    if (fast) {
        char digits[40];
        char* end = digits + sizeof digits;
        const std::uint64_t whole = decimals > 0 ? magnitude / kPowersOfTen[decimals] : magnitude;
        const int wholeDigits = digitCount(whole);
        if (decimals > 0) {
            putDigits(end, magnitude - whole * kPowersOfTen[decimals], decimals);
            end -= decimals + 1;
            *end = '.';
        }
        putDigits(end, whole, wholeDigits);
        char* first = end - wholeDigits;
        if (std::signbit(value)) *--first = '-';
        field(first, static_cast<std::size_t>(digits + sizeof digits - first), width);
        return *this;
    }
    // Not-a-number and infinity are spelled by printf itself ("nan", "-inf").
    const auto result = std::isfinite(value)
                            ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::fixed, decimals)
                            : std::to_chars_result{buffer, std::errc::invalid_argument};
    if (result.ec == std::errc()) {
        field(buffer, static_cast<std::size_t>(result.ptr - buffer), width);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        field(buffer, width);
    }
    return *this;
}

void Record::separator() {
    put(' ');
}

Record& Record::item(const char* s) {
    separator();
    return text(s);
}

Record& Record::item(long long value) {
    separator();
    char buffer[32];
    return text(buffer, formatInteger(buffer, sizeof buffer, value));
}

Record& Record::item(double value) {
    separator();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9G", value);
    return text(buffer);
}

} // namespace tarvex::engine
