#include "engine/stability/FreeFormat.h"
#include "engine/core/CaseFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/stability/Stability.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::test::stability {
namespace {

namespace st = engine::stability;
namespace files = tarvex::files;

// A record of the transient program's free-format files read as its first integer and
// its first real: numbers end at blanks, tabs, commas, carriage returns or the end; a
// NUL ends the record; C exponents and the C library's hexadecimal forms are read, a
// Fortran "D" exponent is not; inf, nan and overflow are refused, underflow reads as
// zero; what follows the number asked for is not read.
TEST(StabilityFreeFormatTest, AwkwardRecordsReadAsTheFreeFormatRulesSay) {
    using namespace std::string_literals;
    const std::vector<ReadRow> rows = {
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
        {"1.0D-03"s, kRefused, kRefused},
        {"1d2"s, kRefused, kRefused},
        {"1e"s, kRefused, kRefused},
        {"1e+"s, kRefused, kRefused},
        {"0x10"s, kRefused, 16},
        {"0x1p3"s, kRefused, 8},
        {"0x1d"s, kRefused, 29},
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
         9.9999999999999992e-72},
    };
    expectReads(
        rows,
        [](const std::string& text) -> std::optional<int> {
            int value = 0;
            if (!st::parseInteger(text.c_str(), value)) return std::nullopt;
            return value;
        },
        [](const std::string& text) -> std::optional<double> {
            double value = 0;
            if (st::parseReals(text.c_str(), &value, 1) != 1) return std::nullopt;
            return value;
        });
}

// A blank record, or one a NUL ends before its first number, holds no numbers: a read
// of reals goes on to the next record, a read of an integer passes over it.
TEST(StabilityFreeFormatTest, BlankRecordsHoldNoNumbers) {
    using namespace std::string_literals;
    double values[3] = {};
    for (const std::string& blank : {""s, " , \t\r"s, "\0 5"s}) {
        EXPECT_EQ(st::parseReals(blank.c_str(), values, 1), 0) << testing::PrintToString(blank);
    }
    EXPECT_EQ(st::parseReals("1 2,3 x", values, 3), 3);
    EXPECT_EQ(st::parseReals("1 x", values, 3), -1);

    ScopedWorkDir dir;
    writeFileText("records.dat", "1 2\n\n 3,4 5\n\n  \n7 rest\n");
    engine::CaseFile file;
    ASSERT_TRUE(file.open("records.dat"));
    st::FreeFormatReader reader(file);
    ASSERT_TRUE(reader.reals(values, 3));
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(values[2], 3.0);
    int integer = 0;
    ASSERT_TRUE(reader.integer(integer));
    EXPECT_EQ(integer, 7);
    EXPECT_FALSE(reader.integer(integer));
}

// One line of ymatrix.dat (" I5  I5  (G,  B)") read by the transient program, as
// "i j g b", "unreadable", "bus" (a bus outside the case) or "none" (passed over or
// the list's end).
std::string readEntry(const std::string& line) {
    ScopedWorkDir dir;
    writeFileText("pfinput.dat", caseText(twoMachineBuses()));
    writeFileText("ymatrix.dat", line + "\n");
    st::StabilityModule& m = st::stabilityModule();
    m.reset();
    m.run.log.open(files::kErrorLog);
    st::TSCASE(m.caseData, m.run);
    m.run.log.close();
    if (m.run.status.failed()) {
        const std::string log = readFileText(files::kErrorLog);
        return log.find("UNREADABLE ENTRY") != std::string::npos ? "unreadable" : "bus";
    }
    const st::StabilityCaseData& c = m.caseData;
    if (c.NY == 0) return "none";
    char text[120];
    std::snprintf(text, sizeof text, "%d %d %.17g %.17g", c.IY[1], c.JY[1], c.YV[1].real(),
                  c.YV[1].imag());
    return text;
}

TEST(StabilityFreeFormatTest, AdmittanceEntriesReadAsTheListingRulesSay) {
    using namespace std::string_literals;
    struct Row {
        std::string line;
        const char* read;
    };
    const Row rows[] = {
        {"     1      2  (       0.500000,        -2.000000)", "1 2 0.5 -2"},
        {"1 2 (0.5,-2)", "1 2 0.5 -2"},
        {"+1 +2 (+.5, -.5)", "1 2 0.5 -0.5"},
        {"1\t2\t(0.5,\t-2)", "1 2 0.5 -2"},
        {"1 2 junk (0.5, -2) trailing", "1 2 0.5 -2"},
        {"1 2 (0.5, -2", "1 2 0.5 -2"},
        {"1-2 (0.5, -2)", "bus"},
        {"1 2 (0.5 , -2)", "1 2 0.5 -2"},
        {"1 2 (0.5\t, -2)", "unreadable"},
        {"1 2 (0.5; -2)", "unreadable"},
        {"1 2 (0.5, )", "unreadable"},
        {"1 2", "unreadable"},
        {"1.5 2 (0.5, -2)", "unreadable"},
        {"1 2 (1.0D-03, 1)", "unreadable"},
        {"1 2 (1e-3, 1E2)", "1 2 0.001 100"},
        {"1 2 (0x10, 1)", "1 2 16 1"},
        {"1 2 (1e-400, 1)", "1 2 0 1"},
        {"1 2 (0.5, -2e400)", "unreadable"},
        {"1 2 (nan, 1)", "unreadable"},
        {"1 2 (1, inf)", "unreadable"},
        {"99999999999 2 (0.5, 1)", "unreadable"},
        {"1000001 2 (0.5, 1)", "unreadable"},
        {"1\0 2 (0.5, 1)"s, "unreadable"},
        {"\0 1 2 (0.5, 1)"s, "none"},
        {"0 0 (0, 0)", "none"},
        {"   ", "none"},
        {"1 3 (0.5, 1)", "bus"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(readEntry(row.line), row.read) << testing::PrintToString(row.line);
}

} // namespace
} // namespace tarvex::test::stability
