#include "engine/core/Record.h"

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

namespace {

// "%lld" of value into buffer (at least 21 characters); returns the length.
std::size_t formatInteger(char* buffer, std::size_t capacity, long long value) {
    return static_cast<std::size_t>(std::to_chars(buffer, buffer + capacity, value).ptr - buffer);
}

constexpr int kMaxFastDecimals = 9;
constexpr std::uint32_t kPowersOfTen[kMaxFastDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// "%.*f" of a finite value with at most kMaxFastDecimals decimals, for the magnitudes
// result files hold; 0 when the value is outside them (the caller falls back on
// std::to_chars). Exact, as printf is: the value is m 2^e with an integer m, so
// value 10^d = m 10^d 2^e is split into an integer q and a remainder without any
// rounding, and q is rounded half to even on that exact remainder.
std::size_t formatFixed(char* buffer, double value, int decimals) {
    if (decimals < 0 || decimals > kMaxFastDecimals || !(std::fabs(value) < 1.0e15)) return 0;
    // |value| = mantissa 2^exponent, from the bits of the double.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074; // subnormal
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    // |value| < 1e15 < 2^50, so exponent < 0: value 10^d = scaled / 2^shift.
    const int shift = -exponent;
    Wide q = 0;
    if (shift < 127) {
        q = scaled >> shift;
        const Wide remainder = scaled - (q << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (q & 1) != 0)) ++q;
    } // else value 10^d < 2^83 / 2^127: it rounds to zero
    if (q > static_cast<Wide>(UINT64_MAX)) return 0;

    // The digits of q from the right, the decimal point after the first `decimals`,
    // at least one digit before it.
    char digits[40];
    char* p = digits + sizeof digits;
    auto rest = static_cast<std::uint64_t>(q);
    for (int k = 0; k <= decimals || rest != 0; ++k) {
        if (k == decimals && decimals > 0) *--p = '.';
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (std::signbit(value)) *--p = '-'; // printf keeps the sign of -0.000
    const auto n = static_cast<std::size_t>(digits + sizeof digits - p);
    std::memcpy(buffer, p, n);
    return n;
}

} // namespace

void Record::put(char c) {
    if (m_length < kCapacity) m_text[m_length++] = c;
    m_text[m_length] = '\0';
}

Record& Record::text(const char* s) {
    return text(s, std::strlen(s));
}

Record& Record::text(const char* s, std::size_t length) {
    if (length > kCapacity - m_length) length = kCapacity - m_length;
    std::memcpy(m_text + m_length, s, length);
    m_length += length;
    m_text[m_length] = '\0';
    return *this;
}

Record& Record::blanks(int count) {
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

Record& Record::integer(long long value, int width) {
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

Record& Record::real(double value, int width, int decimals) {
    char buffer[400];
    const std::size_t length = formatFixed(buffer, value, decimals);
    if (length > 0) {
        field(buffer, length, width);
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
