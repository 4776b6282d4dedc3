#include "engine/estimation/ResultLine.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarvex::engine {

namespace {

constexpr char kPairs[] = "00010203040506070809"
                          "10111213141516171819"
                          "20212223242526272829"
                          "30313233343536373839"
                          "40414243444546474849"
                          "50515253545556575859"
                          "60616263646566676869"
                          "70717273747576777879"
                          "80818283848586878889"
                          "90919293949596979899";

constexpr int kMaxFastDecimals = 9;
constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};

// Decimal digits of v (at least 1).
int digitCount(std::uint64_t v) {
    int n = 1;
    while (n < 20 && v >= kPowersOfTen[n]) ++n;
    return n;
}

// The count digits of v ending just before end, leading zeros included.
void putDigits(char* end, std::uint64_t v, int count) {
    while (count >= 2) {
        const auto pair = static_cast<unsigned>(v % 100) * 2;
        v /= 100;
        end -= 2;
        end[0] = kPairs[pair];
        end[1] = kPairs[pair + 1];
        count -= 2;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + v % 10);
}

// The same for the decimals (v < 10^9), one digit at a time in 32 bits.
void putDecimals(char* end, std::uint32_t v, int count) {
    for (int k = 1; k <= count; ++k) {
        end[-k] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

} // namespace

ResultLine::ResultLine() {
    std::memset(m_text, ' ', sizeof m_text);
}

void ResultLine::clear() {
    std::memset(m_text, ' ', static_cast<std::size_t>(m_length));
    m_length = 0;
}

ResultLine& ResultLine::blanks(int count) {
    if (count > kCapacity - m_length) count = kCapacity - m_length;
    if (count > 0) m_length += count;
    return *this;
}

void ResultLine::stars(int width) {
    if (width > kCapacity - m_length) width = kCapacity - m_length;
    if (width <= 0) return;
    std::memset(m_text + m_length, '*', static_cast<std::size_t>(width));
    m_length += width;
}

void ResultLine::field(const char* formatted, int length, int width) {
    if (length > width) return stars(width);
    blanks(width - length);
    if (length > kCapacity - m_length) length = kCapacity - m_length;
    std::memcpy(m_text + m_length, formatted, static_cast<std::size_t>(length));
    m_length += length;
}

ResultLine& ResultLine::integer(long long value, int width) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int digits = digitCount(magnitude);
    const int length = digits + (negative ? 1 : 0);
    if (width > kCapacity - m_length || length > width) {
        char buffer[24];
        const int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
        field(buffer, n, width);
        return *this;
    }
    char* end = m_text + m_length + width;
    putDigits(end, magnitude, digits);
    if (negative) end[-digits - 1] = '-';
    m_length += width;
    return *this;
}

ResultLine& ResultLine::real(double value, int width, int decimals) {
    if (decimals >= 0 && decimals <= kMaxFastDecimals && std::fabs(value) < 1.0e15 &&
        width <= kCapacity - m_length) {
        // |value| = mantissa 2^exponent, exponent < 0 as |value| < 2^50.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
        std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
        int exponent = -1074;
        if (biased != 0) {
            mantissa |= std::uint64_t{1} << 52;
            exponent = biased - 1075;
        }
        using Wide = unsigned __int128;
        const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
        const int shift = -exponent;
        Wide q = 0;
        if (shift < 127) {
            q = scaled >> shift;
            const Wide remainder = scaled - (q << shift);
            const Wide half = static_cast<Wide>(1) << (shift - 1);
            if (remainder > half || (remainder == half && (q & 1) != 0)) ++q;
        } // else value 10^d < 2^83 / 2^127 rounds to zero
        if (q <= static_cast<Wide>(UINT64_MAX))
            return fixed(static_cast<std::uint64_t>(q), value, width, decimals);
    }
    // Large values, not-a-number and infinity as printf spells them.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    field(buffer, n < 0 ? 0 : n, width);
    return *this;
}

// all: |value| 10^decimals rounded; the width fits in the line.
ResultLine& ResultLine::fixed(std::uint64_t all, double value, int width, int decimals) {
    const std::uint64_t whole = all / kPowersOfTen[decimals];
    const std::uint64_t fraction = all - whole * kPowersOfTen[decimals];
    const int wholeDigits = digitCount(whole);
    const bool negative = std::signbit(value); // printf keeps the sign of -0.000
    const int length = (negative ? 1 : 0) + wholeDigits + (decimals > 0 ? decimals + 1 : 0);
    if (length > width) {
        stars(width);
        return *this;
    }
    char* end = m_text + m_length + width;
    if (decimals > 0) {
        putDecimals(end, static_cast<std::uint32_t>(fraction), decimals);
        end -= decimals + 1;
        *end = '.';
    }
    putDigits(end, whole, wholeDigits);
    if (negative) end[-wholeDigits - 1] = '-';
    m_length += width;
    return *this;
}

void ResultLine::writeTo(EngineFile& file) {
    m_text[m_length] = '\n';
    file.writeRaw(m_text, static_cast<std::size_t>(m_length) + 1);
    m_text[m_length] = ' ';
}

} // namespace tarvex::engine
