#pragma once

#include "text/NumberPolicy.h"

#include <array>
#include <cstddef>
#include <string_view>

// Reads numbers from text by one NumberPolicy, without the locale, iostreams or the heap
// (std::from_chars does the decimal and hexadecimal conversions, rounding correctly).
//  - scanInt and scanReal take the longest number at the start of a text, as strtol,
//    strtod or a scanf conversion do, and say how far it reached;
//  - readInt and readReal take one whole free-format item: the number must fill it;
//  - readField reads a fixed-column field: blanks dropped, a blank field per the policy,
//    implied decimals for a real without a decimal point.
namespace tarvex::text {

class NumberScanner {
public:
    enum class Verdict {
        Number,    // value holds the number
        None,      // no number at the start of the text (length 0)
        NotFinite, // "inf", "nan" or beyond the largest value of the precision
        Underflow, // too small for the precision, refused by the policy
        OutOfRange // an integer beyond what the scan holds
    };
    struct Scan {
        Verdict verdict = Verdict::None;
        std::size_t length = 0; // characters the number takes, white space before it included
        double real = 0.0;
        long long integer = 0;
        bool ok() const { return verdict == Verdict::Number; }
    };

    // constexpr, so a reader's scanner is built at compile time.
    constexpr explicit NumberScanner(const NumberPolicy& policy) : m_policy(policy) {
        for (const char c : policy.separators) m_separator[static_cast<unsigned char>(c)] = true;
        for (const char c : policy.fieldBlanks) m_fieldBlank[static_cast<unsigned char>(c)] = true;
    }

    const NumberPolicy& policy() const { return m_policy; }
    bool isSeparator(char c) const { return m_separator[static_cast<unsigned char>(c)]; }

    Scan scanInt(std::string_view text) const;
    Scan scanReal(std::string_view text) const;

    bool readInt(std::string_view item, int& value) const;
    bool readReal(std::string_view item, double& value) const;

    bool readField(std::string_view field, int& value) const;
    bool readField(std::string_view field, int decimals, double& value) const;

private:
    // The item after the policy's length and NUL rules; false when it is refused.
    bool trimItem(std::string_view& item, int limit) const;
    bool inIntegerRange(long long value) const;
    // The field without its blanks in out; -1 when longer than the policy or the buffer.
    int squeeze(std::string_view field, char* out, int capacity) const;
    bool readCardReal(const char* squeezed, int n, int decimals, double& value) const;

    NumberPolicy m_policy;
    std::array<bool, 256> m_separator{};
    std::array<bool, 256> m_fieldBlank{};
};

} // namespace tarvex::text
