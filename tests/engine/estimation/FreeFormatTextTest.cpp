#include "engine/estimation/FreeFormatText.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using tarvex::engine::FreeFormatText;
using tarvex::test::kRefused;
using tarvex::test::ReadRow;

// The first item of measure.dat or parameter.dat text read as an integer and as a real:
// items end at blanks, tabs, commas, carriage returns and line feeds; an integer item
// of more than 15 characters and a real one of more than 63 are refused; a NUL ends an
// item; Fortran and C exponents and the C library's hexadecimal forms are read; inf, nan
// and overflow are refused, underflow reads as zero.
TEST(FreeFormatTextTest, AwkwardItemsReadAsTheFreeFormatRulesSay) {
    using namespace std::string_literals;
    const std::vector<ReadRow> rows = {
        {""s, kRefused, kRefused},
        {" "s, kRefused, kRefused},
        {"7"s, 7, 7},
        {"-7"s, -7, -7},
        {"+7"s, 7, 7},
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
        {"1e5"s, kRefused, 100000},
        {"1e+05"s, kRefused, 100000},
        {"2.5e-3"s, kRefused, 0.0025000000000000001},
        {"1.0D-03"s, kRefused, 0.001},
        {"1d2"s, kRefused, 100},
        {"1e"s, kRefused, kRefused},
        {"1e+"s, kRefused, kRefused},
        {"0x10"s, kRefused, 16},
        {"0x1p3"s, kRefused, 8},
        {"0x1d"s, kRefused, 30},
        {"0x"s, kRefused, kRefused},
        {"1,5"s, 1, 1},
        {"1 5"s, 1, 1},
        {"1\t5"s, 1, 1},
        {"5\r"s, 5, 5},
        {"\t5"s, 5, 5},
        {"5x"s, kRefused, kRefused},
        {"x5"s, kRefused, kRefused},
        {"1e400"s, kRefused, kRefused},
        {"1e-400"s, kRefused, 0},
        {"1e-310"s, kRefused, 9.9999999999999694e-311},
        {"1e39"s, kRefused, 9.9999999999999994e+38},
        {"1e-46"s, kRefused, 1e-46},
        {"nan"s, kRefused, kRefused},
        {"inf"s, kRefused, kRefused},
        {"-Infinity"s, kRefused, kRefused},
        {"1\0"s, 1, 1},
        {"\0"s, kRefused, kRefused},
        {"\0"
         "5"s,
         kRefused, kRefused},
        {"1\0"
         "5"s,
         1, 1},
        {"\v5"s, 5, 5},
        {"\f5"s, 5, 5},
        {"5\v"s, kRefused, kRefused},
        {" 1 0 6 0"s, 1, 1},
        {"999999999"s, 999999999, 999999999},
        {"1000000000"s, 1000000000, 1000000000},
        {"1000000001"s, kRefused, 1000000001},
        {"2147483647"s, kRefused, 2147483647},
        {"2147483648"s, kRefused, 2147483648},
        {"99999999999999999999"s, kRefused, 1e+20},
        {"0000000012"s, 12, 12},
        {"1.2.3"s, kRefused, kRefused},
        {"1-2"s, kRefused, kRefused},
        {"12345678901234567"s, kRefused, 12345678901234568},
        {"1.00000000000000000000000000000000000000000000000000000000000000000000x"s, kRefused,
         kRefused},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000001"s, kRefused,
         kRefused},
        {std::string(14, '0') + "12", kRefused, 12},
        {std::string(13, '0') + "12", 12, 12},
        {"1." + std::string(62, '0'), kRefused, kRefused},
        {"1." + std::string(61, '0'), kRefused, 1},
    };
    tarvex::test::expectReads(
        rows,
        [](const std::string& text) -> std::optional<int> {
            FreeFormatText reader(text.data(), text.size());
            int value = 0;
            if (!reader.readInt(value)) return std::nullopt;
            return value;
        },
        [](const std::string& text) -> std::optional<double> {
            FreeFormatText reader(text.data(), text.size());
            double value = 0;
            if (!reader.readReal(value)) return std::nullopt;
            return value;
        });
}

// Reads continue across records; nextRecord drops the rest of a record; the end is told
// apart from an unreadable item.
TEST(FreeFormatTextTest, RecordsAndTheEnd) {
    const std::string text = "1, 2 junk\r\n\n 3.5\t-4 ";
    FreeFormatText reader(text.data(), text.size());
    int i = 0;
    double x = 0;
    EXPECT_TRUE(reader.readInt(i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(reader.readInt(i));
    EXPECT_EQ(i, 2);
    reader.nextRecord();
    EXPECT_TRUE(reader.readReal(x));
    EXPECT_EQ(x, 3.5);
    EXPECT_EQ(reader.line(), 3);
    EXPECT_TRUE(reader.readInt(i));
    EXPECT_EQ(i, -4);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.readInt(i));
    EXPECT_TRUE(reader.lastFailureWasEnd());
}

} // namespace

namespace {

using tarvex::engine::FreeFormatText;

// Plain decimals, the items of every measure.dat the editor writes, read to the same bit
// as the C library's correctly rounded strtod, and plain integers as strtol: up to 17
// digits with the point anywhere between digits, with and without a minus sign.
TEST(FreeFormatTextTest, PlainDecimalsReadAsTheCLibraryReadsThem) {
    std::mt19937_64 rng(42);
    for (int n = 0; n < 20000; ++n) {
        const int digits = 1 + static_cast<int>(rng() % 17);
        std::string text = rng() % 2 == 0 ? "-" : "";
        const int point = digits > 1 ? static_cast<int>(rng() % digits) : 0;
        for (int d = 0; d < digits; ++d) {
            if (point > 0 && d == point) text += '.';
            text += static_cast<char>('0' + rng() % 10);
        }
        SCOPED_TRACE(text);
        FreeFormatText real(text.data(), text.size());
        double value = 1.0;
        ASSERT_TRUE(real.readReal(value));
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
        if (point == 0 && digits <= 9) {
            FreeFormatText integer(text.data(), text.size());
            int i = 0;
            ASSERT_TRUE(integer.readInt(i));
            EXPECT_EQ(i, std::strtol(text.c_str(), nullptr, 10));
        }
    }
}

} // namespace
