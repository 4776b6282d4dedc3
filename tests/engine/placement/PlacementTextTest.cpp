#include "engine/placement/PlacementText.h"
#include "engine/placement/MeterCost.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace placement = tarvex::engine::placement;
using tarvex::test::kRefused;
using tarvex::test::ReadRow;

// A line that is one fixed-column field (columns 1..length) of the placement's inputs,
// read as an integer and as a real with two implied decimals: blanks, tabs and carriage
// returns are dropped, a NUL ends the line, a blank field is zero; the C library's forms
// are read (exponents, hexadecimal) and a real without a decimal point is scaled by
// pow(10, -2); an integer is at most 1e6 in magnitude; inf, nan and overflow are refused.
TEST(PlacementTextTest, AwkwardFieldsReadAsTheFixedColumnRulesSay) {
    using namespace std::string_literals;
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
        {"1e5"s, kRefused, 1000},
        {"1e+05"s, kRefused, 1000},
        {"2.5e-3"s, kRefused, 0.0025000000000000001},
        {"1.0D-03"s, kRefused, kRefused},
        {"1d2"s, kRefused, kRefused},
        {"1e"s, kRefused, kRefused},
        {"1e+"s, kRefused, kRefused},
        {"0x10"s, kRefused, 0.16},
        {"0x1p3"s, kRefused, 0.080000000000000002},
        {"0x1d"s, kRefused, 0.28999999999999998},
        {"0x"s, kRefused, kRefused},
        {"1,5"s, kRefused, kRefused},
        {"1 5"s, 15, 0.14999999999999999},
        {"1\t5"s, 15, 0.14999999999999999},
        {"5\r"s, 5, 0.050000000000000003},
        {"\t5"s, 5, 0.050000000000000003},
        {"5x"s, kRefused, kRefused},
        {"x5"s, kRefused, kRefused},
        {"1e400"s, kRefused, kRefused},
        {"1e-400"s, kRefused, 0},
        {"1e-310"s, kRefused, 9.9999999999846534e-313},
        {"1e39"s, kRefused, 9.9999999999999995e+36},
        {"1e-46"s, kRefused, 9.9999999999999997e-49},
        {"nan"s, kRefused, kRefused},
        {"inf"s, kRefused, kRefused},
        {"-Infinity"s, kRefused, kRefused},
        {"1\0"s, 1, 0.01},
        {"\0"s, 0, 0},
        {"\0"
         "5"s,
         0, 0},
        {"1\0"
         "5"s,
         1, 0.01},
        {"\v5"s, 5, 0.050000000000000003},
        {"\f5"s, 5, 0.050000000000000003},
        {"5\v"s, kRefused, kRefused},
        {" 1 0 6 0"s, 1060, 10.6},
        {"999999999"s, kRefused, 9999999.9900000002},
        {"1000000000"s, kRefused, 10000000},
        {"1000000001"s, kRefused, 10000000.01},
        {"2147483647"s, kRefused, 21474836.469999999},
        {"2147483648"s, kRefused, 21474836.48},
        {"99999999999999999999"s, kRefused, 1e+18},
        {"0000000012"s, 12, 0.12},
        {"1.2.3"s, kRefused, kRefused},
        {"1-2"s, kRefused, kRefused},
        {"12345678901234567"s, kRefused, 123456789012345.69},
        {"1.00000000000000000000000000000000000000000000000000000000000000000000x"s, kRefused,
         kRefused},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000001"s, kRefused,
         9.9999999999999992e-72},
    };
    tarvex::test::expectReads(
        rows,
        [](const std::string& text) -> std::optional<int> {
            int value = 0;
            if (!placement::fixedInteger(text.c_str(), 1, static_cast<int>(text.size()), value))
                return std::nullopt;
            return value;
        },
        [](const std::string& text) -> std::optional<double> {
            double value = 0;
            if (!placement::fixedReal(text.c_str(), 1, static_cast<int>(text.size()), 2, value))
                return std::nullopt;
            return value;
        });
}

// The next meter cost of the meter cost file: items end at blanks, commas, tabs, carriage
// returns and line feeds; an item is cut to 31 characters and ends at a NUL; a cost is a
// whole number from 0 to 1000000 written as digits only ("1e9", "-5" and "abc" are
// refused, never read as another cost).
TEST(PlacementTextTest, AwkwardCostItemsReadAsTheCostRulesSay) {
    using namespace std::string_literals;
    struct Row {
        std::string text;
        std::optional<int> cost;
    };
    const Row rows[] = {
        {""s, kRefused},
        {" "s, kRefused},
        {"7"s, 7},
        {"-7"s, kRefused},
        {"+7"s, kRefused},
        {"+"s, kRefused},
        {"-0"s, kRefused},
        {"1.5"s, kRefused},
        {".5"s, kRefused},
        {"5."s, kRefused},
        {"1e5"s, kRefused},
        {"1.0D-03"s, kRefused},
        {"0x10"s, kRefused},
        {"1,5"s, 1},
        {"1 5"s, 1},
        {"1\t5"s, 1},
        {"5\r"s, 5},
        {"\t5"s, 5},
        {"5x"s, kRefused},
        {"x5"s, kRefused},
        {"1e400"s, kRefused},
        {"nan"s, kRefused},
        {"inf"s, kRefused},
        {"1\0"s, 1},
        {"\0"s, kRefused},
        {"\0"
         "5"s,
         kRefused},
        {"1\0"
         "5"s,
         1},
        {"\v5"s, kRefused},
        {"5\v"s, kRefused},
        {" 1 0 6 0"s, 1},
        {"1000000"s, 1000000},
        {"1000001"s, kRefused},
        {"999999999"s, kRefused},
        {"99999999999999999999"s, kRefused},
        {"0000000012"s, 12},
        {"1-2"s, kRefused},
        {std::string(28, '0') + "12345", 123},
    };
    tarvex::test::ScopedWorkDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        tarvex::test::writeFileText("items.dat", row.text);
        std::FILE* file = std::fopen("items.dat", "rb");
        ASSERT_NE(file, nullptr);
        char item[placement::kItemLength];
        int cost = 0;
        const bool read =
            placement::freeItem(file, item) && tarvex::engine::readMeterCost(item, cost);
        std::fclose(file);
        EXPECT_EQ(read ? std::optional<int>(cost) : std::nullopt, row.cost);
    }
}

} // namespace
