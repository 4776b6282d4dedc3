/*
 * Checks how the power flow run reads its settings text, the four free-format items MAXIT, TOLP,
 * TOLQ and IQLIM. Each case pairs the three-bus case from the test data with a settings text and
 * passes both to runPowerFlow inside its own ScopedWorkDir. It then checks m.settings, the status,
 * the status file and the error log. The last test puts one awkward item in the MAXIT or TOLP
 * position and counts it as refused when the error log carries the settings message. It compares
 * each result with its row through expectReads.
 */
#include "engine/core/ExchangeFiles.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tarvex::test;
namespace files = tarvex::files;

namespace {

// One settings text and the four values it must yield; tolp and tolq are compared with
// EXPECT_DOUBLE_EQ, so they must match to within a few units in the last place.
struct SettingsCase {
    const char* text;
    int maxit;
    double tolp, tolq;
    int iqlim;
};

// pfparam.dat is read in free format: items separated by blanks, commas or line ends,
// exponents in either spelling.
TEST(PowerFlowSettingsTest, ReadsTheFourItemsInFreeFormat) {
    // These cover a three-digit exponent (e-003), a Fortran D exponent, a blank line between
    // items, commas mixed with blanks and CRLF, and words after the fourth item, which are not
    // read.
    const SettingsCase cases[] = {
        {"   100  1.000000e-03 1.000000e-03  1\n", 100, 0.001, 0.001, 1},
        {"   7  1.000000e-003 2.000000e-003  0\n", 7, 0.001, 0.002, 0},
        {"25,0.01,0.02,3", 25, 0.01, 0.02, 3},
        {"25\n0.5E-2\n\n1.0D-02\n0\n", 25, 0.005, 0.01, 0},
        {"\t 3 , 0.1 ,\r\n 0.2 , 1 trailing words are not read\n", 3, 0.1, 0.2, 1},
    };
    for (const SettingsCase& c : cases) {
        // The directory is created inside the loop, so each case has its own scope for the files
        // it writes and reads.
        ScopedWorkDir dir;
        const auto& m = runPowerFlow(readFileText(testDataPath("engine/three_bus.dat")), c.text);
        // The error log is appended to the failure message, so a wrongly refused text shows the
        // reader's own complaint.
        EXPECT_FALSE(m.status.failed()) << c.text << readFileText(files::kErrorLog);
        EXPECT_EQ(m.settings.MAXIT, c.maxit) << c.text;
        EXPECT_DOUBLE_EQ(m.settings.TOLP, c.tolp) << c.text;
        EXPECT_DOUBLE_EQ(m.settings.TOLQ, c.tolq) << c.text;
        EXPECT_EQ(m.settings.IQLIM, c.iqlim) << c.text;
    }
}

// A settings file without its four items stops the run with the status of unreadable
// input before the case is read.
TEST(PowerFlowSettingsTest, UnreadableSettingsAreStatus3) {
    // In order: nothing, only three items, a letter as TOLQ, a real where the integer MAXIT
    // belongs, and a word as IQLIM.
    for (const char* text :
         {"", "100 0.001 0.001", "100 0.001 x 1", "1.5 0.001 0.001 1", "100 0.001 0.001 yes"}) {
        ScopedWorkDir dir;
        const auto& m = runPowerFlow(readFileText(testDataPath("engine/three_bus.dat")), text);
        EXPECT_EQ(m.status.code(), 3) << text;
        // The status file holds only the status right-aligned in a field, with no bus rows after
        // it.
        EXPECT_EQ(readFileText(files::kBusResults), "      3\n") << text;
        EXPECT_EQ(readFileText(files::kErrorLog),
                  " DATA ERROR : pfparam.dat DOES NOT HOLD MAXIT, TOLP, TOLQ AND IQLIM\n")
            << text;
        // An empty report confirms that the run stopped before the case was read.
        EXPECT_EQ(readFileText(files::kPowerFlowReport), "") << text;
    }
}

} // namespace

namespace {

using tarvex::test::kRefused;
using tarvex::test::ReadRow;

// One item of pfparam.dat read as MAXIT (an integer) and as TOLP (a real): items end at
// blanks, tabs, commas and line ends; an item longer than 63 characters is cut; a NUL
// ends an item; Fortran and C exponents and the C library's hexadecimal forms are read;
// inf, nan and overflow are refused, underflow reads as zero.
TEST(PowerFlowSettingsTest, AwkwardItemsReadAsTheFreeFormatRulesSay) {
    using namespace std::string_literals;
    // Each row gives the item text, what MAXIT must become and what TOLP must become, with
    // kRefused where the log must show the settings message. Some worked rows follow. "1000000000"
    // is a valid MAXIT but "1000000001" is refused. "0x1d" reads as 30 because d is a hex digit
    // there. "\v5" reads 5 but "5\v" is refused. The 70-character "1.000…x" is cut before the x
    // and reads 1. The split literals keep "\0" from joining the following "5" as an octal escape.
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
        {"1,5"s, kRefused, kRefused},
        {"1 5"s, kRefused, kRefused},
        {"1\t5"s, kRefused, kRefused},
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
        {"1.00000000000000000000000000000000000000000000000000000000000000000000x"s, kRefused, 1},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000001"s, kRefused, 0},
    };
    // The case text is read from the test data once and reused by every run the lambdas make.
    const std::string caseText = readFileText(testDataPath("engine/three_bus.dat"));
    // Refusal is judged from the log message and not from the status code, so a single check
    // serves both item positions.
    auto refused = [] {
        return readFileText(files::kErrorLog).find("pfparam.dat DOES NOT HOLD") !=
               std::string::npos;
    };
    // Each lambda returns nullopt when the run refused the settings, and otherwise the single
    // field under test.
    expectReads(
        rows,
        [&](const std::string& text) -> std::optional<int> {
            ScopedWorkDir dir;
            // The item under test comes first and three valid items follow, so only MAXIT can
            // cause a refusal.
            const auto& m = runPowerFlow(caseText, text + " 0.001 0.001 1\n");
            if (refused()) return std::nullopt;
            return m.settings.MAXIT;
        },
        [&](const std::string& text) -> std::optional<double> {
            ScopedWorkDir dir;
            // Here a valid MAXIT of 100 comes before the item and valid TOLQ and IQLIM come after,
            // so only the TOLP item is tested.
            const auto& m = runPowerFlow(caseText, "100 " + text + " 0.001 1\n");
            if (refused()) return std::nullopt;
            return m.settings.TOLP;
        });
}

} // namespace
