/*
 * Checks that the case reader stops on each kind of bad input with a status code and exactly one
 * error-log line, and that it accepts tables filled exactly to their limits. Each bad case is
 * built from CaseBuilder, often as the three-bus base edited by string replacement. It is paired
 * with the expected status and the whole log. The parameterized test seeds old result files first,
 * so it can show that only the status file and the log are rewritten. The limits tests build very
 * large cases. One more run, with no case file at all, is driven by hand through reset, openAll,
 * READPF and closeAll.
 */
#include "engine/core/ExchangeFiles.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace tarvex::test;
namespace files = tarvex::files;

namespace {

// Three buses in a line: swing 1, load 2, load 3.
CaseBuilder threeBuses() {
    CaseBuilder c;
    c.bus({.number = 1, .type = 3, .voltage = 1.05});
    c.bus({.number = 2, .loadP = 50, .loadQ = 10});
    c.bus({.number = 3, .loadP = 30});
    // branch() returns the builder, so calls chain. Both branches take CaseBuilder's default
    // impedance.
    c.branch({.from = 1, .to = 2}).branch({.from = 2, .to = 3});
    return c;
}

// The text comes back unchanged when `from` is absent, so a missed edit yields a valid case, and
// the test then fails on its status.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The line of the bus card with this number ("   2 BUS2 ..."), for edits in place.
std::string busCard(const std::string& text, int number) {
    const std::string start = format("%4d BUS%d", number, number);
    const auto at = text.find(start);
    // The returned card stops before its newline, so replacing it leaves the line structure
    // intact.
    return text.substr(at, text.find('\n', at) - at);
}

struct StatusCase {
    const char* name;
    // A function rather than a string, so the very large texts are built only when their case
    // runs.
    std::function<std::string()> caseText;
    int status;
    // Compared byte for byte, including trailing blanks and the newline.
    const char* log; // the whole of ERROR.LOG
};

using tarvex::engine::kMaxBranches;
using tarvex::engine::kMaxBuses;

// Bus numbers have four digits: a card beyond the bus limit repeats a number, and the
// count is checked first.
int busNumber(int n) {
    // Wraps numbers into 1 to kMaxBuses. For example, n = 10000 gives 1 + 9999 % 9999 = 1, so the
    // 10000th card repeats bus 1. The expected message is still the count error, which shows that
    // the count is checked before duplicates.
    return 1 + (n - 1) % kMaxBuses;
}

std::string manyBuses(int count) {
    CaseBuilder c;
    c.bus({.number = 1, .type = 3});
    for (int n = 2; n <= count; ++n) c.bus({.number = busNumber(n)});
    // Branches join only the first min(count, kMaxBuses) buses, so no branch names a wrapped
    // number. For count 9999, the 9998 branches chain bus 1 through bus 9999.
    for (int n = 2; n <= std::min(count, kMaxBuses); ++n) c.branch({.from = n - 1, .to = n});
    return c.text();
}

// The swing bus and then `count` voltage-controlled buses with distinct limits, each a
// generator row.
std::string manyGenerators(int count) {
    CaseBuilder c;
    c.bus({.number = 1, .type = 3});
    // count generator buses follow the swing bus, giving count + 1 bus cards. manyGenerators(9999)
    // therefore writes 10000 cards and hits the bus limit.
    for (int n = 2; n <= count + 1; ++n) {
        c.bus({.number = busNumber(n), .type = 2, .voltage = 1.01, .qMax = 10, .qMin = -10});
    }
    for (int n = 2; n <= std::min(count + 1, kMaxBuses); ++n) c.branch({.from = n - 1, .to = n});
    return c.text();
}

std::string manyBranches(int count) {
    CaseBuilder c;
    c.bus({.number = 1, .type = 3}).bus({.number = 2});
    // Every branch runs in parallel between buses 1 and 2, so only the branch count varies.
    for (int n = 0; n < count; ++n) c.branch({.from = 1, .to = 2});
    return c.text();
}

const StatusCase kCases[] = {
    {"ZeroImpedanceBranch",
     [] {
         CaseBuilder c = threeBuses();
         return c.branch({.from = 3, .to = 1, .r = 0, .x = 0}).text();
     },
     1, " DATA ERROR : BRANCH  3-  1 PARAMETERS ARE ALL ZERO \n"},
    {"ZeroReactanceWithResistance",
     [] {
         CaseBuilder c = threeBuses();
         // Unlike the all-zero branch above, a nonzero resistance gives a different message, and
         // it names the branch card by its count (3) rather than its line.
         return c.branch({.from = 1, .to = 3, .r = 0.05, .x = 0}).text();
     },
     1, " DATA ERROR : BRANCH  1-  3 REACTANCE IS ZERO, BRANCH CARD 3\n"},
    {"BaseMvaZero", [] { return CaseBuilder(0.0).bus({.number = 1, .type = 3}).text(); }, 2,
     " DATA ERROR : BASE MVA IS ENTERED AS    0.0\n"},
    {"BaseMvaNegative", [] { return CaseBuilder(-50.0).bus({.number = 1, .type = 3}).text(); }, 2,
     " DATA ERROR : BASE MVA IS ENTERED AS  -50.0\n"},
    {"EmptyFile", [] { return std::string(); }, 3, " ERROR READING THE CASE TITLE\n"},
    {"LettersInBaseMva", [] { return replaceOnce(threeBuses().text(), "100.0", "1OO.0"); }, 3,
     " ERROR READING THE CASE TITLE\n"},
    {"EndOfFileAtAHeader",
     [] {
         const std::string t = threeBuses().text();
         return t.substr(0, t.find("LOSS ZONES"));
     },
     3, " ERROR READING THE CASE TITLE\n"},
    {"EndOfFileInsideBusData",
     [] {
         const std::string t = threeBuses().text();
         return t.substr(0, t.find("-999"));
     },
     3, " DATA ERROR : END OF FILE INSIDE THE BUS DATA (AFTER LINE 5)\n"},
    {"EndOfFileInsideLossZones",
     [] {
         const std::string t = threeBuses().text();
         // The search starts at LOSS so that "-99\n" finds the loss-zone terminator. The earlier
         // "-999\n" lines do not match, because a 9 follows their "-99".
         return t.substr(0, t.find("-99\n", t.find("LOSS")));
     },
     3, " DATA ERROR : END OF FILE INSIDE THE LOSS ZONE DATA (AFTER LINE 11)\n"},
    {"MoreThan9999Buses", [] { return manyBuses(10000); }, 3,
     " DATA ERROR : MORE THAN 9999 BUS CARDS, BUS CARD ON LINE 10002\n"},
    // Every generator row comes from a bus card, so the bus limit is what stops one more:
    // the generator table cannot be overrun.
    {"MoreThan9999GeneratorRows", [] { return manyGenerators(9999); }, 3,
     " DATA ERROR : MORE THAN 9999 BUS CARDS, BUS CARD ON LINE 10002\n"},
    {"MoreThan39996Branches", [] { return manyBranches(39997); }, 3,
     " DATA ERROR : MORE THAN 39996 BRANCH CARDS, BRANCH CARD ON LINE 40003\n"},
    {"NegativeBusNumber",
     [] {
         CaseBuilder c = threeBuses();
         return c.bus({.number = -41}).text();
     },
     3, " DATA ERROR : BUS NUMBER -41 IS OUTSIDE 1 TO 9999, BUS CARD ON LINE 6\n"},
    {"BusNumberZero",
     [] {
         const std::string t = threeBuses().text();
         return replaceOnce(t, "   3 BUS3", "   0 BUS3");
     },
     3, " DATA ERROR : BUS NUMBER 0 IS OUTSIDE 1 TO 9999, BUS CARD ON LINE 5\n"},
    {"DuplicateBusNumber",
     [] {
         CaseBuilder c = threeBuses();
         return c.bus({.number = 2}).text();
     },
     3, " DATA ERROR : BUS NUMBER 2 APPEARS ON A SECOND BUS CARD, BUS CARD ON LINE 6\n"},
    {"BranchToBusWithoutCard",
     [] {
         CaseBuilder c = threeBuses();
         return c.branch({.from = 3, .to = 17}).text();
     },
     3, " DATA ERROR : BRANCH NAMES BUS 17 WHICH HAS NO BUS CARD, BRANCH CARD ON LINE 10\n"},
    {"BranchBusOutsideRange",
     [] {
         CaseBuilder c = threeBuses();
         return c.branch({.from = -99, .to = 1}).text();
     },
     3, " DATA ERROR : BUS NUMBER -99 IS OUTSIDE 1 TO 9999, BRANCH CARD ON LINE 10\n"},
    {"BranchToItself",
     [] {
         CaseBuilder c = threeBuses();
         return c.branch({.from = 2, .to = 2}).text();
     },
     3, " DATA ERROR : BRANCH CONNECTS BUS 2 TO ITSELF, BRANCH CARD ON LINE 10\n"},
    {"TwoSwingBuses",
     [] {
         CaseBuilder c = threeBuses();
         return c.bus({.number = 4, .type = 3}).text();
     },
     3,
     " DATA ERROR : SECOND SWING BUS 4 (ONLY ONE BUS CARD MAY HAVE TYPE 3), BUS CARD ON LINE 6\n"},
    {"NoSwingBus",
     [] {
         CaseBuilder c;
         c.bus({.number = 1}).bus({.number = 2}).branch({.from = 1, .to = 2});
         return c.text();
     },
     3, " DATA ERROR : NO SWING BUS, NO BUS CARD HAS TYPE CODE 3\n"},
    {"LettersInLoadField",
     [] {
         const std::string t = threeBuses().text();
         return replaceOnce(t, "    50.00", "    5O.00");
     },
     3, " DATA ERROR : UNREADABLE NUMBER IN COLUMNS 41-49 (LOAD MW), BUS CARD ON LINE 4\n"},
    {"LettersInReactance",
     [] {
         const std::string t = threeBuses().text();
         return replaceOnce(t, "   0.100000", "   0.1000x0");
     },
     3, " DATA ERROR : UNREADABLE NUMBER IN COLUMNS 30-40 (REACTANCE), BRANCH CARD ON LINE 8\n"},
    {"LettersInBusNumber",
     [] { return replaceOnce(threeBuses().text(), "   3 BUS3", "  3X BUS3"); }, 3,
     " DATA ERROR : UNREADABLE NUMBER IN COLUMNS 1-4 (BUS NUMBER), BUS CARD ON LINE 5\n"},
    {"NegativeArea",
     [] {
         const std::string t = threeBuses().text();
         const std::string card = busCard(t, 3);
         // Replaces the two characters at offsets 18 and 19 with "-2"; the log calls this the area
         // number.
         return replaceOnce(t, card, card.substr(0, 18) + "-2" + card.substr(20));
     },
     3, " DATA ERROR : AREA NUMBER -2 IS NEGATIVE, BUS CARD ON LINE 5\n"},
    {"BusWithoutBranchOrShunt",
     [] {
         CaseBuilder c = threeBuses();
         // Bus 4 gets a card but no branch or shunt. The reader reports a zero BDIAG entry with
         // status 5.
         return c.bus({.number = 4}).text();
     },
     5, "  BDIAG ( 4 ) = 0 \n"},
    {"BusWithOnlyAShunt",
     [] {
         CaseBuilder c = threeBuses();
         // With only a shunt, BDIAG is no longer zero, and the zero moves to BPDG.
         return c.bus({.number = 4, .shunt = 0.1}).text();
     },
     5, "  BPDG ( 4 ) = 0 \n"},
    {"AreaAbove10",
     [] {
         CaseBuilder c = threeBuses();
         return c.bus({.number = 4, .area = 11}).text();
     },
     7, "  AREA LIMIT (10) IS EXCEEDED ! EDIT PFLINFLO\n"},
};

class ReaderStatusTest : public testing::TestWithParam<StatusCase> {};

// Each bad case stops with its status as the first record of the status file and one
// log line; the files the run never wrote keep what an earlier run left in them.
TEST_P(ReaderStatusTest, ReportsStatusAndLogLine) {
    ScopedWorkDir dir;
    const StatusCase& c = GetParam();
    // The old status file starts with status 0, so the test shows that the reader overwrites it.
    // The other three files must keep these contents.
    writeFileText(files::kBusResults, "      0\n  old bus rows\n");
    writeFileText(files::kBranchResults, "old branch rows\n");
    writeFileText(files::kLossResults, "old losses\n");
    writeFileText(files::kAdmittanceListing, "old listing\n");
    auto m = runReader(c.caseText());
    EXPECT_TRUE(m->status.failed());
    EXPECT_EQ(m->status.code(), c.status);
    // "   %4d\n" right-aligns the status; status 3 gives "      3\n".
    EXPECT_EQ(readFileText(files::kBusResults), format("   %4d\n", c.status));
    EXPECT_EQ(readFileText(files::kErrorLog), c.log);
    EXPECT_EQ(readFileText(files::kBranchResults), "old branch rows\n");
    EXPECT_EQ(readFileText(files::kLossResults), "old losses\n");
    EXPECT_EQ(readFileText(files::kAdmittanceListing), "old listing\n");
}

INSTANTIATE_TEST_SUITE_P(BadCases, ReaderStatusTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StatusCase>& param) {
                             // Test names come from the case names, so those must be valid
                             // identifiers.
                             return std::string(param.param.name);
                         });

// Exactly 9999 buses, 9998 generator rows beside the swing bus and 39996 branches are
// within the tables.
TEST(ReaderLimitsTest, FullTablesAreAccepted) {
    ScopedWorkDir dir;
    // Pins the limits that the counts in this file and the messages in kCases assume.
    static_assert(kMaxBuses == 9999 && kMaxBranches == 39996);
    auto buses = runReader(manyBuses(9999));
    EXPECT_FALSE(buses->status.failed()) << readFileText(files::kErrorLog);
    EXPECT_EQ(buses->network.NB, 9999);
    auto generators = runReader(manyGenerators(9998));
    EXPECT_FALSE(generators->status.failed()) << readFileText(files::kErrorLog);
    EXPECT_EQ(generators->network.NGEN, 9998);
    // The 9998th generator row sits on bus 9999, the last card, so generator rows follow the order
    // of the bus cards.
    EXPECT_EQ(generators->network.GENBUS[9998], 9999);
    auto branches = runReader(manyBranches(39996));
    EXPECT_FALSE(branches->status.failed()) << readFileText(files::kErrorLog);
    EXPECT_EQ(branches->branches.NBR, 39996);
}

// A missing case file is reported like an unreadable title card.
TEST(ReaderLimitsTest, MissingCaseFileIsStatus3) {
    ScopedWorkDir dir;
    auto m = std::make_unique<tarvex::engine::PowerFlowModule>();
    m->reset();
    // No case file was written into this directory, so READPF finds none. The files are closed
    // before the log is read.
    m->files.openAll();
    tarvex::engine::READPF(*m);
    m->files.closeAll();
    EXPECT_EQ(m->status.code(), 3);
    EXPECT_EQ(readFileText(files::kErrorLog), " ERROR READING THE CASE TITLE\n");
}

} // namespace
