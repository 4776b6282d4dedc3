#pragma once

#include "engine/core/DecimalDigits.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One output record (a line without its line feed) built field by field in a fixed
// buffer, the way the engine's reports are laid out:
//  - fixed fields are right-justified in their width; a real always shows its decimals;
//    a value too wide for its field is written as a field of asterisks;
//  - free-format records start with one blank and separate their items by one blank,
//    numbers in their shortest usual form.
// Text beyond the buffer is dropped, never written past it.
namespace tarvex::engine {

class Record {
public:
    static constexpr std::size_t kCapacity = 512;

    // Only the terminator is set: a record is made for every line of every result file.
    Record() { m_text[0] = '\0'; }

    // Inline: the length of a literal is then known when compiling.
    Record& text(const char* s) { return text(s, std::strlen(s)); }
    // Inline: a result line is mostly short runs of text and blanks between numbers.
    Record& text(const char* s, std::size_t length) {
        if (length > kCapacity - m_length) length = kCapacity - m_length;
        std::memcpy(m_text + m_length, s, length);
        m_length += length;
        m_text[m_length] = '\0';
        return *this;
    }
    Record& blanks(int count) {
        // A run of up to kBlankRun blanks written as one fixed-size store.
        if (count >= 0 && count <= kBlankRun && m_length + kBlankRun <= kCapacity) {
            std::memset(m_text + m_length, ' ', kBlankRun);
            m_length += static_cast<std::size_t>(count);
            m_text[m_length] = '\0';
            return *this;
        }
        return longBlanks(count);
    }
    // Inline when the field fits the record (always, in the result files).
    Record& integer(long long value, int width) {
        if (!fits(width)) return longInteger(value, width);
        const bool negative = value < 0;
        const std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        digitField(magnitude, negative, 0, width);
        return *this;
    }
    // An integer right-justified in `width` columns like integer(), for bus numbers and
    // indices that may outgrow their field: one that needs all the columns or more is
    // written in full (never as asterisks), with a blank before it when the record's
    // last character is not a blank, so that it never runs into the number before it.
    Record& separatedInteger(long long value, int width);
    // Inline for the usual value (a field that fits, a product of the value and
    // 10^decimals below 2^31 and clear of a half); the rest out of line (exactReal).
    Record& real(double value, int width, int decimals) {
        std::uint64_t magnitude = 0;
        if (fits(width) && decimal::quickScaledMagnitude(value, decimals, magnitude)) {
            // printf keeps the sign of -0.000.
            digitField(magnitude, std::signbit(value), decimals, width);
            return *this;
        }
        return exactReal(value, width, decimals);
    }
    // An integer in as many columns as it needs.
    Record& number(long long value);

    // Free-format items: the first item of a record is preceded by the leading blank,
    // every later one by a separating blank.
    Record& item(const char* s);
    Record& item(long long value);
    Record& item(double value);

    const char* data() const { return m_text; }
    std::size_t size() const { return m_length; }
    void clear() {
        m_length = 0;
        m_text[0] = '\0';
    }
    // Keeps the first `length` characters (a shared start of two records).
    void cut(std::size_t length) {
        if (length < m_length) m_length = length;
        m_text[m_length] = '\0';
    }

private:
    static constexpr int kBlankRun = 32;

    Record& longBlanks(int count);
    Record& exactReal(double value, int width, int decimals);
    // An integer field beyond the record's capacity (cut short at the capacity).
    Record& longInteger(long long value, int width);
    void put(char c);
    void field(const char* formatted, int width);
    void field(const char* formatted, std::size_t length, int width);
    void separator();
    // Whether a field of width fits between the text so far and the capacity.
    bool fits(int width) const {
        return width >= 0 && static_cast<std::size_t>(width) <= kCapacity - m_length;
    }
    void stars(int width);
    void digitField(std::uint64_t magnitude, bool negative, int decimals, int width);

    char m_text[kCapacity + 1];
    std::size_t m_length = 0;
};

} // namespace tarvex::engine
