/*
 * Checks NumberScanner against the C library: scanReal and scanInt must match strtod and strtoll
 * on length read, value and refusal over many awkward texts. Tables of rows then pin down the
 * policy's options: single precision, whole-item rules and card fields with implied decimals, each
 * with exact values expected.
 */
#include "text/NumberScanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using tarvex::text::NumberPolicy;
using tarvex::text::NumberScanner;

// Texts built from signs, numbers in every C form and what may follow them.
std::vector<std::string> awkwardTexts() {
    // strtod skips leading whitespace, including a lone vertical tab, and counts it in its length.
    const char* spaces[] = {"", " \t", "\v"};
    // A sign of +- is invalid, so every text that has it reads nothing.
    const char* signs[] = {"", "+", "-", "+-"};
    const char* bodies[] = {"0",
                            "7",
                            "12.5",
                            ".5",
                            "5.",
                            ".",
                            "1e5",
                            "1E+05",
                            "2.5e-3",
                            "1e",
                            "1e+",
                            "1d2",
                            "0x10",
                            "0X1P3",
                            "0x.8p1",
                            "0x1.8",
                            "0x",
                            "0xg",
                            "0x1p",
                            "inf",
                            "Infinity",
                            "nan",
                            "nan(12)",
                            "1e400",
                            "1e-400",
                            "0e-400",
                            "1e-310",
                            "4.9e-324",
                            "2.2250738585072011e-308",
                            "2.2250738585072014e-308",
                            "0x1p-1074",
                            "0x1p-1075",
                            "0x1.8p-1073",
                            "0x1.1p-1070",
                            "0x1p1024",
                            "1.7976931348623158e308",
                            "1.7976931348623159e308",
                            "123456789012345678901234567890",
                            "0.000000000000000000000000000000000000000000000000001"};
    // Tails test where reading stops: a digit, point or e may extend the body, or leave an
    // incomplete part that strtod backs off from.
    const char* tails[] = {"", "x", " 5", "5", ".", "e", ",1"};
    // 3 spaces times 4 signs times 39 bodies times 7 tails give 3276 texts.
    std::vector<std::string> texts;
    for (const char* space : spaces)
        for (const char* sign : signs)
            for (const char* body : bodies)
                for (const char* tail : tails)
                    texts.push_back(std::string(space) + sign + body + tail);
    return texts;
}

// The C grammar reads as strtod does in the "C" locale: the same length, the same double,
// non-finite results refused, and with RefuseInexact exactly the underflows strtod
// reports with ERANGE refused.
TEST(NumberScannerTest, CRealsReadAsStrtodDoes) {
    // strtod uses the decimal point of the current LC_NUMERIC locale, so the comparison holds only
    // in the C locale.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    NumberPolicy rounds;
    NumberPolicy strict;
    strict.underflow = NumberPolicy::Underflow::RefuseInexact;
    const NumberScanner scanner(rounds);
    const NumberScanner strictScanner(strict);
    for (const std::string& text : awkwardTexts()) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        errno = 0;
        const double expected = std::strtod(text.c_str(), &end);
        const bool range = errno == ERANGE;
        // The length includes skipped whitespace; when nothing is converted, end equals the start
        // and the length is 0.
        const auto length = static_cast<std::size_t>(end - text.c_str());
        const NumberScanner::Scan scan = scanner.scanReal(text);
        EXPECT_EQ(scan.length, length);
        // A text that strtod reads as infinity, NaN or an overflow must still match in length, but
        // it must be refused.
        EXPECT_EQ(scan.ok(), length > 0 && std::isfinite(expected));
        if (scan.ok()) {
            // The bit-for-bit comparison tells -0 from 0, which == would not.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(scan.real),
                      std::bit_cast<std::uint64_t>(expected));
        }
        // Overflow is already refused without RefuseInexact, so the strict scanner differs from
        // the default one only on the underflows strtod reports with ERANGE.
        EXPECT_EQ(strictScanner.scanReal(text).ok(), scan.ok() && !range);
    }
}

TEST(NumberScannerTest, CIntegersReadAsStrtollDoes) {
    const NumberScanner scanner(NumberPolicy{});
    for (const std::string text :
         {"7", " -12x", "+0", "+-1", "-", "", "\v9", "1e5", "0x10", "9223372036854775807",
          "9223372036854775808", "-9223372036854775808", "-99999999999999999999", "00012"}) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        errno = 0;
        // The base is 10, so 0x10 reads as 0 with length 1 and 1e5 as 1.
        const long long expected = std::strtoll(text.c_str(), &end, 10);
        const NumberScanner::Scan scan = scanner.scanInt(text);
        EXPECT_EQ(scan.length, static_cast<std::size_t>(end - text.c_str()));
        EXPECT_EQ(scan.ok(), end != text.c_str() && errno != ERANGE);
        // The value is compared even on refusal, so scanInt must also give 0 when nothing is read
        // and the clamped limit on overflow, as strtoll does.
        EXPECT_EQ(scan.integer, expected);
    }
}

// Single precision: the value rounded once to float, as "%f" stores it; a value beyond
// float or rounding to zero in it is refused, a float subnormal is read.
TEST(NumberScannerTest, SinglePrecisionRoundsOnceToFloat) {
    NumberPolicy policy;
    policy.precision = NumberPolicy::Precision::Single;
    // RefuseZero refuses 1e-46, which rounds to zero in float. With hexadecimal off, 0x10 reads
    // only its leading 0.
    policy.underflow = NumberPolicy::Underflow::RefuseZero;
    policy.hexadecimal = false;
    const NumberScanner scanner(policy);
    struct Row {
        const char* text;
        bool ok;
        double value;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 2^24. 3.4028236e38 rounds
    // past the largest float and is refused rather than becoming infinity.
    const Row rows[] = {
        {"0.1", true, static_cast<double>(0.1f)},
        {"-2.5e-3", true, static_cast<double>(-2.5e-3f)},
        {"16777217", true, 16777216.0},
        {"1e-39", true, static_cast<double>(1e-39f)},
        {"3.4028236e38", false, 0},
        {"1e-46", false, 0},
        {"0x10", true, 0.0},
    };
    for (const Row& row : rows) {
        const NumberScanner::Scan scan = scanner.scanReal(row.text);
        EXPECT_EQ(scan.ok(), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(scan.real, row.value) << row.text;
        }
    }
}

// Whole items: the number must fill the item; the policy says what an empty item, a NUL,
// a long item and a D exponent mean.
TEST(NumberScannerTest, ItemRulesComeFromThePolicy) {
    using namespace std::string_literals;
    // The default policy refuses a blank item, ends an item at a NUL, and does not take D as an
    // exponent letter.
    NumberPolicy plain;
    // lenient reads a blank as 0, treats a NUL as an ordinary character, cuts items longer than 4
    // characters, and takes D as an exponent letter.
    NumberPolicy lenient;
    lenient.blank = NumberPolicy::Blank::Zero;
    lenient.nulEnds = false;
    lenient.itemLimit = 4;
    lenient.longItem = NumberPolicy::LongItem::Cut;
    lenient.fortranExponent = true;
    // truncating drops the fraction of a real to get an integer. It keeps the default long-item
    // rule, which refuses items over its 4-character limit.
    NumberPolicy truncating;
    truncating.integerForm = NumberPolicy::IntegerForm::TruncatedReal;
    truncating.itemLimit = 4;
    struct Row {
        const NumberPolicy* policy;
        std::string item;
        bool ok;
        double value;
    };
    // 12345 shows the three long-item outcomes: read whole with no limit, 1234 with Cut, refused
    // by default. "1 " fails because the number must fill the item.
    const Row rows[] = {
        {&plain, "", false, 0},           {&lenient, "", true, 0},
        {&plain, "2\0x"s, true, 2},       {&lenient, "2\0x"s, false, 0},
        {&plain, "12345", true, 12345},   {&lenient, "12345", true, 1234},
        {&truncating, "12345", false, 0}, {&plain, "1d2", false, 0},
        {&lenient, "1d2", true, 100},     {&plain, "1 ", false, 0},
        {&plain, "+", false, 0},          {&plain, "1e400", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.item));
        const NumberScanner scanner(*row.policy);
        // The value starts at -1, so a read that succeeds without storing anything, such as a
        // blank item read as 0, is caught.
        double value = -1;
        EXPECT_EQ(scanner.readReal(row.item, value), row.ok);
        if (row.ok) {
            EXPECT_EQ(value, row.value);
        }
    }
    int integer = 0;
    // -2.9 truncates toward zero, giving -2, not -3.
    EXPECT_TRUE(NumberScanner(truncating).readInt("-2.9", integer));
    EXPECT_EQ(integer, -2);
    EXPECT_FALSE(NumberScanner(plain).readInt("-2.9", integer));
    EXPECT_FALSE(NumberScanner(plain).readInt("1000000001", integer));
    EXPECT_TRUE(NumberScanner(lenient).readInt("", integer));
    EXPECT_EQ(integer, 0);
}

// Card fields with implied decimals agree with strtod on the number written out with
// its decimal point, on both sides of the short-field shortcut (15 digits).
TEST(NumberScannerTest, CardFieldsAgreeWithTheWrittenOutNumber) {
    NumberPolicy card;
    // A card field may carry its own point; without one, the last decimals digits form the
    // fraction.
    card.grammar = NumberPolicy::Grammar::Card;
    card.blank = NumberPolicy::Blank::Zero;
    card.fieldLimit = 39;
    const NumberScanner scanner(card);
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; ++trial) {
        // The 1 to 30 digits fall on both sides of the 15-digit shortcut; the implied decimals run
        // from 0 to 5.
        const int digits = 1 + static_cast<int>(random() % 30);
        const int decimals = static_cast<int>(random() % 6);
        const std::string sign = random() % 2 ? "-" : "";
        std::string number;
        for (int k = 0; k < digits; ++k) number += static_cast<char>('0' + random() % 10);
        // The number written with its point: 12345 with 2 decimals is 123.45, and 123 with 6
        // decimals is 0.000123, with zeros filled in before the digits.
        const std::string written =
            sign + (decimals >= digits ? "0." + std::string(decimals - digits, '0') + number
                                       : number.substr(0, digits - decimals) + "." +
                                             number.substr(digits - decimals));
        std::string field = sign + number;
        // Every third field carries the written point, which must give the same value whatever
        // decimals says.
        if (trial % 3 == 0) field = written; // a point as written
        SCOPED_TRACE(field + " with " + std::to_string(decimals) + " decimals");
        double value = 0;
        ASSERT_TRUE(scanner.readField(" " + field + " ", decimals, value));
        // Exact equality needs a correctly rounded result even at 30 digits, more than a double
        // can hold.
        EXPECT_EQ(value, std::strtod(written.c_str(), nullptr));
    }
    double value = -1;
    EXPECT_TRUE(scanner.readField("   ", 2, value));
    EXPECT_EQ(value, 0.0);
    // Exponents, an inner tab, two signs, a bare point, two points and hex are all refused in a
    // card field.
    for (const char* bad : {"1e5", "1\t2", "+-1", ".", "1.2.3", "0x10"})
        EXPECT_FALSE(scanner.readField(bad, 2, value)) << bad;
}

} // namespace
