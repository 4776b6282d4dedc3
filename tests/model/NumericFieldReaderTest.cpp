#include "model/NumericFieldReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// What the C scanner's "%d" and "%f" take from the start of a field, and where they stop.
struct Case {
    const char* text;
    std::optional<int> integer; // ReadInt from the start
    std::optional<float> real;  // ReadFloat from the start
    std::size_t endOfReal;      // position after the real (or after the white space)
};

TEST(NumericFieldReaderTest, ReadsAsTheCScannerDoes) {
    const Case cases[] = {
        {"  42 ", 42, 42.0f, 4},
        {"\n+7", 7, 7.0f, 3},                   // a plus sign is taken
        {"+-7", std::nullopt, std::nullopt, 0}, // but not before a minus
        {"-3.25e1x", -3, -32.5f, 7},            // the longest number that fits
        {"1.5D-03", 1, 1.5f, 3},                // no Fortran exponent in the editor's files
        {"nan", std::nullopt, std::nullopt, 0},
        {"inf", std::nullopt, std::nullopt, 0},
        {"1e39", 1, std::nullopt, 0},                      // beyond single precision
        {"99999999999", std::nullopt, 99999997952.0f, 11}, // beyond int
        {"   ", std::nullopt, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CNumericFieldReader ints(c.text);
        EXPECT_EQ(ints.ReadInt(), c.integer);
        CNumericFieldReader reals(c.text);
        EXPECT_EQ(reals.ReadFloat(), c.real);
        EXPECT_EQ(reals.Position(), c.endOfReal);
    }
}

TEST(NumericFieldReaderTest, ReadsFieldAfterFieldAndRewinds) {
    const std::string text = " 3 0.9870\n-6.75 ";
    CNumericFieldReader reader(text);
    EXPECT_EQ(reader.ReadInt(), 3);
    EXPECT_EQ(reader.ReadFloat(), 0.987f);
    EXPECT_EQ(reader.ReadFloat(), -6.75f);
    EXPECT_FALSE(reader.ReachedEnd());
    EXPECT_TRUE(reader.AtEnd());
    reader.Rewind();
    EXPECT_EQ(reader.ReadInt(), 3);
}

// What the editor's reading takes from the start of a text, as an integer and as a real
// (single precision, widened), and where the real read leaves the position: white space
// first, then the longest number; no Fortran exponent, no hexadecimal; a NUL is no
// number; nan, inf and values beyond single precision (or rounding to zero in it) are
// refused, an integer beyond int too.
TEST(NumericFieldReaderTest, AwkwardTextsReadAsTheScannerRulesSay) {
    using namespace std::string_literals;
    struct Row {
        std::string text;
        std::optional<int> integer;
        std::optional<double> real;
        std::size_t endOfReal;
    };
    constexpr std::nullopt_t kRefused = std::nullopt;
    const Row rows[] = {
        {""s, kRefused, kRefused, 0u},
        {" "s, kRefused, kRefused, 1u},
        {"7"s, 7, 7, 1u},
        {"-7"s, -7, -7, 2u},
        {"+7"s, 7, 7, 2u},
        {"+"s, kRefused, kRefused, 0u},
        {"-"s, kRefused, kRefused, 0u},
        {"+-1"s, kRefused, kRefused, 0u},
        {"-+1"s, kRefused, kRefused, 0u},
        {"1.5"s, 1, 1.5, 3u},
        {".5"s, kRefused, 0.5, 2u},
        {"+.5"s, kRefused, 0.5, 3u},
        {"-.5"s, kRefused, -0.5, 3u},
        {"5."s, 5, 5, 2u},
        {"."s, kRefused, kRefused, 0u},
        {"-0"s, 0, -0.0, 2u},
        {"1e5"s, 1, 100000, 3u},
        {"1e+05"s, 1, 100000, 5u},
        {"2.5e-3"s, 2, 0.0024999999441206455, 6u},
        {"1.0D-03"s, 1, 1, 3u},
        {"1d2"s, 1, 1, 1u},
        {"1e"s, 1, 1, 1u},
        {"1e+"s, 1, 1, 1u},
        {"0x10"s, 0, 0, 1u},
        {"0x1p3"s, 0, 0, 1u},
        {"0x1d"s, 0, 0, 1u},
        {"0x"s, 0, 0, 1u},
        {"1,5"s, 1, 1, 1u},
        {"1 5"s, 1, 1, 1u},
        {"1\t5"s, 1, 1, 1u},
        {"5\r"s, 5, 5, 1u},
        {"\t5"s, 5, 5, 2u},
        {"5x"s, 5, 5, 1u},
        {"x5"s, kRefused, kRefused, 0u},
        {"1e400"s, 1, kRefused, 0u},
        {"1e-400"s, 1, kRefused, 0u},
        {"1e-310"s, 1, kRefused, 0u},
        {"1e39"s, 1, kRefused, 0u},
        {"1e-46"s, 1, kRefused, 0u},
        {"nan"s, kRefused, kRefused, 0u},
        {"inf"s, kRefused, kRefused, 0u},
        {"-Infinity"s, kRefused, kRefused, 0u},
        {"1\0"s, 1, 1, 1u},
        {"\0"s, kRefused, kRefused, 0u},
        {"\0"
         "5"s,
         kRefused, kRefused, 0u},
        {"1\0"
         "5"s,
         1, 1, 1u},
        {"\v5"s, 5, 5, 2u},
        {"\f5"s, 5, 5, 2u},
        {"5\v"s, 5, 5, 1u},
        {" 1 0 6 0"s, 1, 1, 2u},
        {"999999999"s, 999999999, 1000000000, 9u},
        {"1000000000"s, 1000000000, 1000000000, 10u},
        {"1000000001"s, 1000000001, 1000000000, 10u},
        {"2147483647"s, 2147483647, 2147483648, 10u},
        {"2147483648"s, kRefused, 2147483648, 10u},
        {"99999999999999999999"s, kRefused, 1.0000000200408773e+20, 20u},
        {"0000000012"s, 12, 12, 10u},
        {"1.2.3"s, 1, 1.2000000476837158, 3u},
        {"1-2"s, 1, 1, 1u},
        {"12345678901234567"s, kRefused, 12345678407663616, 17u},
        {"1.00000000000000000000000000000000000000000000000000000000000000000000x"s, 1, 1, 70u},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000001"s, 0, kRefused,
         0u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        CNumericFieldReader ints(row.text);
        EXPECT_EQ(ints.ReadInt(), row.integer);
        CNumericFieldReader reals(row.text);
        const std::optional<float> real = reals.ReadFloat();
        ASSERT_EQ(real.has_value(), row.real.has_value());
        if (real) {
            EXPECT_EQ(static_cast<double>(*real), *row.real);
            EXPECT_EQ(std::signbit(*real), std::signbit(*row.real));
        }
        EXPECT_EQ(reals.Position(), row.endOfReal);
    }
}

} // namespace
