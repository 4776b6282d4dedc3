#include "engine/core/CaseCard.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

using tarvex::engine::CaseCard;

namespace {

// Passing data() and size() keeps embedded NULs in the table rows, such as "1\0"s, inside the card
// instead of cutting the text at the first NUL.
CaseCard card(const std::string& text) {
    CaseCard c;
    c.assign(text.data(), text.size(), 7);
    return c;
}

struct RealCase {
    const char* field; // the field's columns, written at column 1
    // Applies only when no decimal point is written: "  1060" with 3 decimals is 1060 / 10^3 =
    // 1.060, while " 1.060" is taken as written.
    int decimals;
    double expected;
};

// Fixed-column real fields: a decimal point as written, implied decimals otherwise,
// blanks ignored, all-blank zero.
TEST(CaseCardTest, ReadsRealFieldsWithImpliedDecimals) {
    // Blanks inside a field are dropped before scaling: "1 0 6 0" reads as 1060, so 1.060 with 3
    // decimals. "0052800" with 4 decimals is 52800 / 10^4 = 5.28.
    const RealCase cases[] = {
        {" 1.060", 3, 1.060},  {"  1060", 3, 1.060}, {"     5", 3, 0.005},   {"   -5", 2, -0.05},
        {"1 0 6 0", 3, 1.060}, {"      ", 3, 0.0},   {"-16.9   ", 1, -16.9}, {"+232.4", 1, 232.4},
        {"  2324", 1, 232.4},  {"    .19", 1, 0.19}, {"  12.", 1, 12.0},     {"0052800", 4, 5.28},
    };
    for (const RealCase& c : cases) {
        // -1.0 is not an expected value in any row, so a read that reports success without writing
        // the value fails the check.
        double value = -1.0;
        // With the first column at 1, the string's length is also its last column, so the field
        // covers the whole card.
        const int width = static_cast<int>(std::strlen(c.field));
        ASSERT_TRUE(card(c.field).readReal(1, width, c.decimals, value)) << c.field;
        EXPECT_DOUBLE_EQ(value, c.expected) << c.field;
    }
}

TEST(CaseCardTest, RejectsMalformedRealFields) {
    // An exponent, a tab, a second sign or a second point each make the field unreadable rather
    // than being skipped.
    for (const char* field : {"1.2X", "ABC", "1.0E2", "+-1", "1-2", ".", "-", "1.2.3", "1\t2"}) {
        double value = 0.0;
        EXPECT_FALSE(card(field).readReal(1, static_cast<int>(std::strlen(field)), 2, value))
            << field;
    }
}

TEST(CaseCardTest, ReadsIntegerFields) {
    int value = 0;
    EXPECT_TRUE(card("-999").readInt(1, 4, value));
    EXPECT_EQ(value, -999);
    EXPECT_TRUE(card("  12").readInt(1, 4, value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(card("   +7").readInt(1, 5, value));
    EXPECT_EQ(value, 7);
    // An all-blank integer field reads as zero, as a blank real field does.
    EXPECT_TRUE(card("    ").readInt(1, 4, value));
    EXPECT_EQ(value, 0);
    // A decimal point or a hex prefix is refused in an integer field, although "1.0" would be
    // valid as a real.
    for (const char* field : {"1.0", "1A", "--1", "-", "0x10"}) {
        EXPECT_FALSE(card(field).readInt(1, static_cast<int>(std::strlen(field)), value)) << field;
    }
}

// A card shorter than its layout reads as padded with blanks: missing fields are zero.
TEST(CaseCardTest, ShortCardReadsAsPaddedWithBlanks) {
    const CaseCard c = card("   4 BUS");
    double value = -1.0;
    // Columns 115 to 122 lie wholly past the 8 characters given, so they read as blanks, which
    // makes the value 0.0.
    EXPECT_TRUE(c.readReal(115, 122, 1, value));
    EXPECT_EQ(value, 0.0);
    int number = 0;
    EXPECT_TRUE(c.readInt(1, 4, number));
    EXPECT_EQ(number, 4);
    // Column 200 is past the text and reads as a blank, not as an error.
    EXPECT_EQ(c.at(200), ' ');
    EXPECT_TRUE(c.startsWith("   4 BUS"));
    // The prefix is longer than the card's text, so the blank padding does not make it match.
    EXPECT_FALSE(c.startsWith("   4 BUS DATA"));
    EXPECT_EQ(c.line(), 7);
}

} // namespace

namespace {

using tarvex::test::kRefused;
using tarvex::test::ReadRow;

// A whole card that is one field (columns 1..length) read as an integer and as a real
// with two implied decimals: only blanks are passed over; a tab, a NUL, a comma, an
// exponent or a second sign make the card unreadable; a blank field is zero.
TEST(CaseCardTest, AwkwardFieldsReadAsTheCardRulesSay) {
    using namespace std::string_literals;
    // Each row gives the text, the expected integer, and the expected real with 2 implied
    // decimals. For example, "7" gives 7 and 7 / 100, and "1000000000" is refused as an integer
    // but reads as 10000000 as a real. A 39-character field is the longest read; one more
    // character is refused.
    const std::vector<ReadRow> rows = {
        {""s, 0, 0},
        {" "s, 0, 0},
        {"7"s, 7, 0.070000000000000007},
        {"-7"s, -7, -0.070000000000000007},
        {"+7"s, 7, 0.070000000000000007},
        {"+"s, kRefused, kRefused},
        {"-"s, kRefused, kRefused},
        {"+-1"s, kRefused, kRefused},
        {"-+1"s, kRefused, kRefused},
        {"1.5"s, kRefused, 1.5},
        {".5"s, kRefused, 0.5},
        {"+.5"s, kRefused, 0.5},
        {"-.5"s, kRefused, -0.5},
        {"5."s, kRefused, 5},
        {"."s, kRefused, kRefused},
        {"-0"s, 0, -0.0},
        {"1e5"s, kRefused, kRefused},
        {"1e+05"s, kRefused, kRefused},
        {"2.5e-3"s, kRefused, kRefused},
        {"1.0D-03"s, kRefused, kRefused},
        {"1d2"s, kRefused, kRefused},
        {"1e"s, kRefused, kRefused},
        {"1e+"s, kRefused, kRefused},
        {"0x10"s, kRefused, kRefused},
        {"0x1p3"s, kRefused, kRefused},
        {"0x1d"s, kRefused, kRefused},
        {"0x"s, kRefused, kRefused},
        {"1,5"s, kRefused, kRefused},
        {"1 5"s, 15, 0.14999999999999999},
        {"1\t5"s, kRefused, kRefused},
        {"5\r"s, kRefused, kRefused},
        {"\t5"s, kRefused, kRefused},
        {"5x"s, kRefused, kRefused},
        {"x5"s, kRefused, kRefused},
        {"1e400"s, kRefused, kRefused},
        {"1e-400"s, kRefused, kRefused},
        {"1e-310"s, kRefused, kRefused},
        {"1e39"s, kRefused, kRefused},
        {"1e-46"s, kRefused, kRefused},
        {"nan"s, kRefused, kRefused},
        {"inf"s, kRefused, kRefused},
        {"-Infinity"s, kRefused, kRefused},
        {"1\0"s, kRefused, kRefused},
        {"\0"s, kRefused, kRefused},
        {"\0"
         "5"s,
         kRefused, kRefused},
        {"1\0"
         "5"s,
         kRefused, kRefused},
        {"\v5"s, kRefused, kRefused},
        {"\f5"s, kRefused, kRefused},
        {"5\v"s, kRefused, kRefused},
        {" 1 0 6 0"s, 1060, 10.6},
        {"999999999"s, 999999999, 9999999.9900000002},
        {"1000000000"s, kRefused, 10000000},
        {"1000000001"s, kRefused, 10000000.01},
        {"2147483647"s, kRefused, 21474836.469999999},
        {"2147483648"s, kRefused, 21474836.48},
        {"99999999999999999999"s, kRefused, 1e+18},
        {"0000000012"s, kRefused, 0.12},
        {"1.2.3"s, kRefused, kRefused},
        {"1-2"s, kRefused, kRefused},
        {"12345678901234567"s, kRefused, 123456789012345.67},
        {"1.00000000000000000000000000000000000000000000000000000000000000000000x"s, kRefused,
         kRefused},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000001"s, kRefused,
         kRefused},
        {"1" + std::string(38, '0'), kRefused, 1e36}, // 39 characters: the longest field read
        {"1" + std::string(39, '0'), kRefused, kRefused},
    };
    // Uses size() instead of strlen, so rows with NULs keep their full width.
    auto width = [](const std::string& text) { return static_cast<int>(text.size()); };
    tarvex::test::expectReads(
        rows,
        [&](const std::string& text) -> std::optional<int> {
            int value = 0;
            // A refused read becomes nullopt, matching the table's kRefused entries.
            if (!card(text).readInt(1, width(text), value)) return std::nullopt;
            return value;
        },
        [&](const std::string& text) -> std::optional<double> {
            double value = 0;
            // The 2 implied decimals here match the third column of every row.
            if (!card(text).readReal(1, width(text), 2, value)) return std::nullopt;
            return value;
        });
}

} // namespace
