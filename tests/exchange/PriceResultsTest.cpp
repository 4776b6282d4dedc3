// The reader of opfprice.out: a whole file, and files cut short or spoilt, which keep the
// rows before the first bad line and never more.
#include "exchange/PriceResults.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// A whole file: a head line with two buses, one branch and a reference lambda of 21, then two bus
// rows and one branch row. The last item of bus 7's row, 1, is read as an upper voltage limit, and
// the 1 in the branch row is read as binding.
const char* const kWhole = "    2     1 1     21.0000\n"
                           "    1     21.0000      0.0000      0.0000  0.000000  1.0400  0\n"
                           "    7     23.5000      0.4000      2.1000 -0.019000  1.0510  1\n"
                           "    1     7     60.00    60  100.00 1      1.8411\n";

TEST(PriceResultsTest, ReadsBusesAndBranches) {
    ScopedWorkDir dir;
    writeFileText("opfprice.out", kWhole);
    // Read takes a directory and looks for opfprice.out inside it.
    const CPriceResults p = CPriceResults::Read(".");
    EXPECT_TRUE(p.priced);
    EXPECT_EQ(p.referenceLambda, 21.0);
    ASSERT_EQ(p.buses.size(), 2u);
    EXPECT_EQ(p.buses[1].number, 7);
    EXPECT_EQ(p.buses[1].lambda, 23.5);
    EXPECT_EQ(p.buses[1].lossPart, 0.4);
    EXPECT_EQ(p.buses[1].congestionPart, 2.1);
    EXPECT_EQ(p.buses[1].lossFactor, -0.019);
    EXPECT_EQ(p.buses[1].limit, CPriceResults::VoltageLimit::Upper);
    EXPECT_EQ(p.buses[0].limit, CPriceResults::VoltageLimit::None);
    ASSERT_EQ(p.branches.size(), 1u);
    EXPECT_EQ(p.branches[0].to, 7);
    EXPECT_EQ(p.branches[0].rating, 60);
    EXPECT_TRUE(p.branches[0].binding);
    EXPECT_EQ(p.branches[0].ratingCost, 1.8411);
}

TEST(PriceResultsTest, SpoiltFilesKeepOnlyTheRowsBeforeTheFault) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t buses, branches;
    };
    const std::string whole = kWhole;
    // head is the first line with its newline, and bus1 is the bus row that follows it.
    const std::string head = whole.substr(0, whole.find('\n') + 1);
    const std::string bus1 =
        whole.substr(head.size(), whole.find('\n', head.size()) + 1 - head.size());
    // Each case gives the bus and branch counts expected to survive. A bad head keeps nothing. The
    // short branch line keeps both buses. Rows beyond the counts in the head are dropped.
    const Case cases[] = {
        {"missing", "", 0, 0},
        {"head not numbers", "buses branches\n" + whole.substr(head.size()), 0, 0},
        {"negative count", "   -2     1 1     21.0000\n" + whole.substr(head.size()), 0, 0},
        {"cut in the buses", head + bus1, 1, 0},
        {"price not a number",
         head + bus1 + "    7         nan      0.0000      0.0000  0.0  1.0  0\n", 1, 0},
        {"branch line short", whole.substr(0, whole.rfind("60.00")), 2, 0},
        {"more rows than the head says", whole + whole.substr(head.size()), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        // The "missing" case writes no file at all, so Read finds nothing to read.
        if (!c.text.empty()) writeFileText("opfprice.out", c.text);
        const CPriceResults p = CPriceResults::Read(".");
        EXPECT_EQ(p.buses.size(), c.buses);
        EXPECT_EQ(p.branches.size(), c.branches);
    }
}

} // namespace
