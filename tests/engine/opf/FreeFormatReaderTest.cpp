#include "engine/opf/FreeFormatReader.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tarvex::engine::FreeFormatReader;
using tarvex::test::kRefused;
using tarvex::test::ReadRow;

// The first item of opfinputgen.dat or pfparam.dat as the optimal power flow reads it,
// as an integer and as a real: items end at blanks, tabs, commas and line ends; an item
// longer than 63 characters is cut; a NUL ends an item; Fortran and C exponents and the
// C library's hexadecimal forms are read; an integer is any real within 1e9, truncated.
TEST(OpfFreeFormatReaderTest, AwkwardItemsReadAsTheFreeFormatRulesSay) {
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
        {"1.5"s, 1, 1.5},
        {".5"s, 0, 0.5},
        {"+.5"s, 0, 0.5},
        {"-.5"s, 0, -0.5},
        {"5."s, 5, 5},
        {"."s, kRefused, kRefused},
        {"-0"s, 0, -0.0},
        {"1e5"s, 100000, 100000},
        {"1e+05"s, 100000, 100000},
        {"2.5e-3"s, 0, 0.0025000000000000001},
        {"1.0D-03"s, 0, 0.001},
        {"1d2"s, 100, 100},
        {"1e"s, kRefused, kRefused},
        {"1e+"s, kRefused, kRefused},
        {"0x10"s, 16, 16},
        {"0x1p3"s, 8, 8},
        {"0x1d"s, 30, 30},
        {"0x"s, kRefused, kRefused},
        {"1,5"s, 1, 1},
        {"1 5"s, 1, 1},
        {"1\t5"s, 1, 1},
        {"5\r"s, 5, 5},
        {"\t5"s, 5, 5},
        {"5x"s, kRefused, kRefused},
        {"x5"s, kRefused, kRefused},
        {"1e400"s, kRefused, kRefused},
        {"1e-400"s, 0, 0},
        {"1e-310"s, 0, 9.9999999999999694e-311},
        {"1e39"s, kRefused, 9.9999999999999994e+38},
        {"1e-46"s, 0, 1e-46},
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
        {"1.00000000000000000000000000000000000000000000000000000000000000000000x"s, 1, 1},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000001"s, 0, 0},
    };
    tarvex::test::ScopedWorkDir dir;
    tarvex::test::expectReads(
        rows,
        [](const std::string& text) -> std::optional<int> {
            tarvex::test::writeFileText("items.dat", text);
            FreeFormatReader reader("items.dat");
            int value = 0;
            if (!reader.readInt(value)) return std::nullopt;
            return value;
        },
        [](const std::string& text) -> std::optional<double> {
            tarvex::test::writeFileText("items.dat", text);
            FreeFormatReader reader("items.dat");
            double value = 0;
            if (!reader.readReal(value)) return std::nullopt;
            return value;
        });
}

// skipLine drops the rest of the line the last item ended on, even when a line feed
// ended that item; a missing file reads nothing.
TEST(OpfFreeFormatReaderTest, SkipsLines) {
    tarvex::test::ScopedWorkDir dir;
    tarvex::test::writeFileText("items.dat", "1 2 3\n4\n5 6\n");
    FreeFormatReader reader("items.dat");
    int value = 0;
    ASSERT_TRUE(reader.readInt(value));
    reader.skipLine();
    ASSERT_TRUE(reader.readInt(value));
    EXPECT_EQ(value, 4);
    reader.skipLine();
    ASSERT_TRUE(reader.readInt(value));
    EXPECT_EQ(value, 5);
    FreeFormatReader missing("missing.dat");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.readInt(value));
}

} // namespace
