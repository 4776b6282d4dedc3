#pragma once

#include <string_view>

// The rules one kind of input file follows when its numbers are read: how items or fields
// are delimited, what a blank, a NUL, a sign alone or trailing characters mean, which
// forms of a number are taken and what becomes of a value beyond the range of a double.
// Each reader states its rules as one constant of this type and reads through a
// NumberScanner made from it.
namespace tarvex::text {

struct NumberPolicy {
    enum class Grammar {
        // Fixed-column card fields: an optional sign, digits and at most one decimal
        // point; nothing else (no exponent, no tab, no second sign).
        Card,
        // The C library's reading (strtol, strtod in the "C" locale): C white space before
        // an optional sign, then the longest decimal number with an optional exponent
        // (1e5, 1E+05), and with hexadecimal set also "0x" forms (0x10, 0x1p3); "inf",
        // "infinity" and "nan" are read but never accepted as a value.
        C,
    };
    enum class Precision {
        Double,
        // The value is rounded to single precision once (as "%f" reads into a float) and
        // widened; beyond single precision it is out of range.
        Single,
    };
    // A nonzero number too small for the precision.
    enum class Underflow {
        Rounds,       // reads as the nearest subnormal value or zero, as strtod returns it
        RefuseZero,   // refused when it would read as zero (std::from_chars)
        RefuseInexact // refused when it reads as zero or as an inexact subnormal (strtod's ERANGE)
    };
    // An empty item or an all-blank field.
    enum class Blank { Refused, Zero };
    // An item longer than itemLimit.
    enum class LongItem { Cut, Refused };
    // How a real without a decimal point takes a fixed-column field's implied decimals.
    enum class ImpliedDecimals {
        // Card grammar: the digits divided by 10^d, rounded once; C grammar: the value
        // read divided by 10^d.
        Exact,
        // C grammar: the value read multiplied by pow(10, -d).
        Scaled
    };
    // What an integer item may be written as.
    enum class IntegerForm {
        Digits,       // an optional sign and digits
        TruncatedReal // any real item, truncated toward zero
    };

    Grammar grammar = Grammar::C;
    // Free format: the characters that separate items.
    std::string_view separators = " \t,\r\n";
    // Fixed columns: the characters dropped from a field before it is read.
    std::string_view fieldBlanks = " ";
    // C grammar: white space before the sign is passed over.
    bool leadingSpace = true;
    bool hexadecimal = true;
    // Fortran exponents: every D and d of a whole item reads as E ("1.0D-03"; so does a
    // hexadecimal digit d).
    bool fortranExponent = false;
    // A NUL ends an item or field as it ends a C string.
    bool nulEnds = true;
    Blank blank = Blank::Refused;
    // Most characters of an item (0: any); a longer one is cut or refused.
    int itemLimit = 0;
    // Most characters of an integer item (0: as itemLimit).
    int integerItemLimit = 0;
    LongItem longItem = LongItem::Refused;
    // Fixed columns: most characters a field keeps once its blanks are dropped (0: any);
    // a longer field is refused.
    int fieldLimit = 0;
    Precision precision = Precision::Double;
    Underflow underflow = Underflow::Rounds;
    ImpliedDecimals impliedDecimals = ImpliedDecimals::Exact;
    IntegerForm integerForm = IntegerForm::Digits;
    // Most digits of an integer (0: any), counting leading zeros.
    int integerDigits = 0;
    // The integers accepted; for TruncatedReal the magnitude bound of the real.
    long long integerMin = -1000000000LL;
    long long integerMax = 1000000000LL;
};

} // namespace tarvex::text
