/*
 * Checks how READSC reads one awkward field of short.dat, once where an integer is expected and
 * once where a real is expected. Each row is handed to expectReads with two readers. The first
 * reader puts the text into both section headers as the bus count and returns NBUS. The second
 * reader puts it into the one positive-sequence record as its resistance and returns POS.r[1]. The
 * module is shared, so it is reset before each read. A failed status becomes nullopt, which is the
 * refused outcome.
 */
#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "engine/shortcircuit/ShortCircuitModule.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "tests/text/ReadTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace sc = tarvex::engine::shortcircuit;
namespace files = tarvex::files;
using tarvex::test::kRefused;
using tarvex::test::ReadRow;

// One field of short.dat as the bus count of both section headers (an integer) and as the
// resistance of the one positive-sequence record (a real): fields end at blanks, tabs,
// carriage returns and the line's end; a comma or a NUL spoils the line; C exponents and
// the C library's hexadecimal forms are read, a Fortran "D" is not; inf, nan, overflow
// and underflow are refused; an integer is written as digits only.
TEST(ShortCircuitNumbersTest, AwkwardFieldsReadAsTheShortDatRulesSay) {
    using namespace std::string_literals;
    // Each row holds the text, then the integer outcome, then the real outcome. For example,
    // 1e-310 lies below the smallest normal double and is refused as underflow, while 1e39 and
    // 1e-46 lie outside float range and still read as doubles. The text "0x1d" reads as the
    // hexadecimal value 29, not as a Fortran exponent.
    const std::vector<ReadRow> rows = {
        {""s, kRefused, kRefused},
        {" "s, kRefused, kRefused},
        {"7"s, 7, 7},
        {"-7"s, kRefused, -7},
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
        {"-0"s, kRefused, -0.0},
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
        {"1,5"s, kRefused, kRefused},
        {"1 5"s, kRefused, kRefused},
        {"1\t5"s, kRefused, kRefused},
        {"5\r"s, 5, 5},
        {"\t5"s, 5, 5},
        {"5x"s, kRefused, kRefused},
        {"x5"s, kRefused, kRefused},
        {"1e400"s, kRefused, kRefused},
        {"1e-400"s, kRefused, kRefused},
        {"1e-310"s, kRefused, kRefused},
        {"1e39"s, kRefused, 9.9999999999999994e+38},
        {"1e-46"s, kRefused, 1e-46},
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
        {"\v5"s, kRefused, 5},
        {"\f5"s, kRefused, 5},
        {"5\v"s, kRefused, kRefused},
        {" 1 0 6 0"s, kRefused, kRefused},
        {"999999999"s, kRefused, 999999999},
        {"1000000000"s, kRefused, 1000000000},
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
    tarvex::test::ScopedWorkDir dir;
    // The module object is the same for every row, so state from the previous row persists until
    // the reset below.
    sc::ShortCircuitModule& m = sc::shortCircuitModule();
    tarvex::test::expectReads(
        rows,
        [&](const std::string& text) -> std::optional<int> {
            // The text goes into the positive-sequence header and the zero-sequence header. With
            // 0000000012 both read 12, and the single record from 0 to bus 1 fits any accepted
            // count.
            tarvex::test::writeFileText(files::kShortCircuitInput,
                                        "1 3\n" + text + " 1\n0 1 0 0.2\n" + text + " 0\n");
            // The reset clears what the previous row left, so a refusal or a value cannot carry
            // over into this row.
            m.reset();
            sc::READSC(m);
            // A failed read returns nullopt, which expectReads compares with kRefused.
            if (m.status.failed()) return std::nullopt;
            return m.NBUS;
        },
        [&](const std::string& text) -> std::optional<double> {
            // Here the bus counts are fixed at 2, so only the resistance field of the single
            // positive-sequence record varies.
            tarvex::test::writeFileText(files::kShortCircuitInput,
                                        "1 3\n2 1\n0 1 " + text + " 0.2\n2 0\n");
            m.reset();
            sc::READSC(m);
            if (m.status.failed()) return std::nullopt;
            // Records are numbered from 1, so the one record written is POS.r[1].
            return m.POS.r[1];
        });
}

} // namespace
