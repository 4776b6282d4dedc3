#pragma once

#include <cstddef>
#include <string_view>

// One record of the power flow case file, read by fixed columns (1-based, inclusive)
// as the IEEE common data format prescribes:
//  - a card shorter than its layout reads as if padded with blanks, so missing
//    trailing fields are zero;
//  - blanks inside a numeric field are ignored and an all-blank field is zero;
//  - an integer field is an optionally signed digit string;
//  - a real field of width w with d implied decimals takes a value with a decimal
//    point as written and scales a digit string without one by 10^-d.
// Anything else in a numeric field (letters, a second sign, an exponent, a tab) makes
// the read fail, so the reader can report the card instead of guessing a value.
namespace tarvex::engine {

class CaseCard {
public:
    // Columns beyond this are never used by any card layout and are dropped.
    static constexpr int kColumns = 160;

    // Copies the card's text.
    void assign(const char* text, std::size_t length, int line);
    // Reads the card from text held by the caller, which must outlive this card's use
    // (or the next assign or view): a case read whole is not copied card by card.
    void view(const char* text, std::size_t length, int line);

    // Character in a 1-based column; a blank beyond the end of the card.
    char at(int column) const;
    bool startsWith(const char* prefix) const;
    bool readInt(int first, int last, int& value) const;
    bool readReal(int first, int last, int decimals, double& value) const;
    // Copies columns first..last (blank-padded) into out and terminates it.
    void copyText(int first, int last, char* out) const;

    int line() const { return m_line; }
    int length() const { return m_length; }

private:
    // Columns first..last as far as the card reaches.
    std::string_view field(int first, int last) const;
    const char* text() const { return m_viewed != nullptr ? m_viewed : m_text; }

    char m_text[kColumns] = {};
    const char* m_viewed = nullptr; // the caller's text, when viewed
    int m_length = 0;
    int m_line = 0;
};

} // namespace tarvex::engine
