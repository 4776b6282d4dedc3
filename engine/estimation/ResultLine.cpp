/*
 * Builds one result line left to right. Each call appends a field of the given width and writes
 * its digits straight into the buffer, which the constructor blanks and clear re-blanks, so blanks
 * only has to advance the length. Values the fast paths cannot take are spelled by snprintf and
 * placed by field, which pads them or writes asterisks. The buffer holds one byte beyond kCapacity
 * for the line feed that writeTo adds.
 */
#include "engine/estimation/ResultLine.h"

#include "engine/core/DecimalDigits.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarvex::engine {

using namespace decimal;

namespace {

// The count decimals of v (v < 10^9) ending just before end, one digit at a time in 32
// bits.
void putDecimals(char* end, std::uint32_t v, int count) {
    // Digits come from the right and leading zeros are kept: v = 5 with count 3 gives "005", as a
    // fraction needs.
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
    // Only the used prefix needs blanking, because the rest of the buffer is still blank.
    std::memset(m_text, ' ', static_cast<std::size_t>(m_length));
    m_length = 0;
}

ResultLine& ResultLine::blanks(int count) {
    // The count is clamped to the room that is left, and a count of 0 or less adds nothing.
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
    // A field that would run past kCapacity is cut off at the end of the line.
    if (length > kCapacity - m_length) length = kCapacity - m_length;
    std::memcpy(m_text + m_length, formatted, static_cast<std::size_t>(length));
    m_length += length;
}

ResultLine& ResultLine::integer(long long value, int width) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest long long from overflowing: its magnitude
    // becomes 2^63.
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
    // For example, -42 in width 5 at length 10 puts the digits at 13 and 14 and the sign at 12,
    // and leaves 10 and 11 blank.
    char* end = m_text + m_length + width;
    putDigits(end, magnitude, digits);
    if (negative) end[-digits - 1] = '-';
    m_length += width;
    return *this;
}

ResultLine& ResultLine::real(double value, int width, int decimals) {
    std::uint64_t all = 0;
    // A value that scaledMagnitude cannot scale, or a width past the line's end, goes through
    // snprintf.
    if (width <= kCapacity - m_length && scaledMagnitude(value, decimals, all))
        return fixed(all, value, width, decimals);
    // Large values, not-a-number and infinity as printf spells them.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    field(buffer, n < 0 ? 0 : n, width);
    return *this;
}

// all: |value| 10^decimals rounded; the width fits in the line.
ResultLine& ResultLine::fixed(std::uint64_t all, double value, int width, int decimals) {
    // For example, all = 314159 with 3 decimals gives whole 314 and fraction 159, so the length is
    // 7 and width 8 gives " 314.159".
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
        // The fraction is below 10^decimals, so it fits in 32 bits while decimals is at most 9.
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
    // The line feed goes into the byte at m_length and is blanked again afterwards, which keeps
    // the buffer blank beyond m_length.
    m_text[m_length] = '\n';
    file.writeRaw(m_text, static_cast<std::size_t>(m_length) + 1);
    m_text[m_length] = ' ';
}

} // namespace tarvex::engine
