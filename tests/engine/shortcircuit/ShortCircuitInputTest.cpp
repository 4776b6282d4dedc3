#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "engine/shortcircuit/ShortCircuitStatus.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <string>

// How short.dat is read (the section rule for the two-integer lines) and the statuses of
// malformed or unsolvable input.
namespace {

namespace sc = tarvex::engine::shortcircuit;
namespace files = tarvex::files;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

const sc::ShortCircuitModule& run(const std::string& text) {
    writeFileText(files::kShortCircuitInput, text);
    sc::SHORTCKT();
    return sc::shortCircuitModule();
}

// `faults` faults at buses 1, 2, ... (three-phase and line to ground in turn) on a chain
// of `buses` buses with a source at every bus in both sequences. Without positive records
// the positive header counts none and the file ends in the two headers' layout.
std::string manyFaults(int faults, int buses, bool positiveRecords = true) {
    std::string text;
    for (int f = 1; f <= faults; ++f) text += std::to_string(f) + (f % 2 == 1 ? " 3\n" : " 1\n");
    std::string records, zero;
    for (int b = 1; b <= buses; ++b) {
        records += "0 " + std::to_string(b) + " 0 0.2\n";
        zero += "0 " + std::to_string(b) + " 0 0.1 0\n";
    }
    for (int b = 1; b < buses; ++b) {
        records += std::to_string(b) + " " + std::to_string(b + 1) + " 0.01 0.1\n";
        zero += std::to_string(b) + " " + std::to_string(b + 1) + " 0.03 0.3 0\n";
    }
    const int count = buses + buses - 1;
    text += std::to_string(buses) + " " + std::to_string(positiveRecords ? count : 0) + "\n";
    if (positiveRecords) text += records;
    return text + std::to_string(buses) + " " + std::to_string(count) + "\n" + zero;
}

// A section header counting `count` records and as many records after it, on the
// largest network of the tables: a source at every bus, then branches from each bus to
// the next, the one after and so on (a banded network, little fill-in). One fault at
// bus 1; the other section holds one source.
std::string longSection(int count, bool zeroSection) {
    const int buses = sc::kMaxBuses;
    const std::string end = zeroSection ? " 0\n" : "\n";
    std::string records;
    for (int k = 0, offset = 1, b = 1; k < count; ++k) {
        if (k < buses) {
            records += "0 " + std::to_string(k + 1) + " 0 0.2" + end;
            continue;
        }
        if (b + offset > buses) {
            ++offset;
            b = 1;
        }
        records += std::to_string(b) + " " + std::to_string(b + offset) + " 0 0.1" + end;
        ++b;
    }
    const std::string size = std::to_string(buses);
    const std::string header = size + " " + std::to_string(count) + "\n";
    if (zeroSection) return "1 3\n" + size + " 1\n0 1 0 0.2\n" + header + records;
    return "1 3\n" + header + records + size + " 0\n";
}

// 300 buses with a source each and 900 branches: a chain and random links between any
// buses. Within the tables, but the fill-in of so densely meshed a network passes the
// solver's storage.
std::string denseMesh() {
    const int buses = sc::kMaxBuses;
    std::string text = "1 3\n" + std::to_string(buses) + " 1200\n";
    for (int b = 1; b <= buses; ++b) text += "0 " + std::to_string(b) + " 0 0.2\n";
    for (int b = 1; b < buses; ++b)
        text += std::to_string(b) + " " + std::to_string(b + 1) + " 0 0.1\n";
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % sc::kMaxBuses) + 1;
    };
    for (int k = buses - 1; k < 900; ++k) {
        int a = next(), b = next();
        if (a == b) b = a % buses + 1;
        text += std::to_string(a) + " " + std::to_string(b) + " 0 0.1\n";
    }
    return text + std::to_string(buses) + " 0\n";
}

struct StatusCase {
    const char* name;
    std::string text;
    int status;
    // What ERROR.LOG must name besides "SHORT CIRCUIT" (a limit the file passes).
    const char* log = "";
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class ShortCircuitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ShortCircuitStatus, IsReportedFirstInTheBusFileWithALogLine) {
    ScopedWorkDir dir;
    const sc::ShortCircuitModule& m = run(GetParam().text);
    EXPECT_EQ(m.status.code(), GetParam().status);
    char expected[16];
    std::snprintf(expected, sizeof expected, "   %4d\n", GetParam().status);
    EXPECT_EQ(readFileText(files::kShortCircuitBuses), expected);
    const std::string log = readFileText(files::kErrorLog);
    EXPECT_NE(log.find("SHORT CIRCUIT"), std::string::npos);
    EXPECT_NE(log.find(GetParam().log), std::string::npos) << log;
    // Nothing read lands outside the tables.
    EXPECT_LE(m.NFAULT, sc::kMaxFaults);
    EXPECT_LE(m.POS.count, sc::kMaxRecords);
    EXPECT_LE(m.ZERO.count, sc::kMaxRecords);
}

// A generator at bus 1, a line 1-2 and a floating bus 3 unless the case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Input, ShortCircuitStatus,
    testing::Values(
        StatusCase{"Empty", "", sc::kMalformedInput},
        StatusCase{"OnlyOneHeader", "3 0\n", sc::kMalformedInput},
        StatusCase{"NotANumber", "2 3\n3 2\n0 1 0 x\n1 2 0 0.1\n3 0\n", sc::kMalformedInput},
        StatusCase{"ThreeFields", "2 3\n3 2\n0 1 0.2\n1 2 0 0.1\n3 0\n", sc::kMalformedInput},
        StatusCase{"FewerPositiveRecords", "2 3\n3 3\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kMalformedInput},
        StatusCase{"MorePositiveRecords", "2 3\n3 1\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kMalformedInput},
        StatusCase{"MoreZeroRecords", "2 3\n3 1\n0 1 0 0.2\n3 0\n0 1 0 0.1 0\n",
                   sc::kMalformedInput},
        StatusCase{"FractionalBus", "2 3\n3 2\n0 1.5 0 0.2\n1 2 0 0.1\n3 0\n", sc::kMalformedInput},
        StatusCase{"HeadersDisagree", "2 3\n3 2\n0 1 0 0.2\n1 2 0 0.1\n4 0\n", sc::kMalformedInput},
        StatusCase{"UnknownFaultType", "2 5\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kMalformedInput},
        StatusCase{"FaultTypeZero", "2 0\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n", sc::kMalformedInput},
        StatusCase{"NegativeFaultResistance", "2 1 -0.1 0.2 0 0\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kMalformedInput},
        StatusCase{"FaultImpedanceLineWithoutItsZeros",
                   "2 1 0.1 0.2 0 1\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n", sc::kMalformedInput},
        StatusCase{"FaultImpedanceLineAsTheHeader", "2 1\n3 2 0 0 0 0\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kMalformedInput},
        StatusCase{"SixFieldsAmongTheRecords", "2 1\n3 2\n0 1 0 0.2 0 0\n1 2 0 0.1\n3 0\n",
                   sc::kMalformedInput},
        StatusCase{"FaultBeyondTheBuses", "4 3\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kBusOutOfRange},
        StatusCase{"BranchBeyondTheBuses", "2 3\n3 2\n0 1 0 0.2\n1 4 0 0.1\n3 0\n",
                   sc::kBusOutOfRange},
        StatusCase{"NegativeBus", "2 3\n3 2\n0 1 0 0.2\n1 -2 0 0.1\n3 0\n", sc::kBusOutOfRange},
        StatusCase{"ZeroImpedanceBranch", "2 3\n3 2\n0 1 0 0.2\n1 2 0 0\n3 0\n",
                   sc::kZeroImpedance},
        StatusCase{"ZeroImpedanceToGround", "2 3\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 1\n0 2 0 0 0\n",
                   sc::kZeroImpedance},
        StatusCase{"FaultWithoutSource", "3 3\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n", sc::kNoSource},
        StatusCase{"NoSourceAnywhere", "2 1\n3 1\n1 2 0 0.1\n3 0\n", sc::kNoSource},
        StatusCase{"TwoFaultsAtOneBus", "2 3\n2 1\n3 2\n0 1 0 0.2\n1 2 0 0.1\n3 0\n",
                   sc::kTwoFaultsAtOneBus},
        StatusCase{"CurrentBeyondTheResultFields", "2 3\n2 2\n0 1 0 1e-9\n1 2 0 1e-9\n2 0\n",
                   sc::kSolutionFailed},
        StatusCase{"TooManyBuses", "1 3\n301 1\n0 1 0 0.2\n301 0\n", sc::kTooLarge,
                   "MORE THAN 300 BUSES"},
        // One fault beyond the fault tables, with positive records (one header among the
        // pairs) and without (two headers), and many more.
        StatusCase{"OneFaultTooMany", manyFaults(sc::kMaxFaults + 1, 25), sc::kTooLarge,
                   "MORE THAN 20 SIMULTANEOUS FAULTS"},
        StatusCase{"OneFaultTooManyWithoutPositiveRecords",
                   manyFaults(sc::kMaxFaults + 1, 25, false), sc::kTooLarge,
                   "MORE THAN 20 SIMULTANEOUS FAULTS"},
        StatusCase{"FortyFaults", manyFaults(40, 45), sc::kTooLarge,
                   "MORE THAN 20 SIMULTANEOUS FAULTS"},
        StatusCase{"PositiveSectionTooLong", longSection(sc::kMaxRecords + 1, false), sc::kTooLarge,
                   "MORE THAN 1200 RECORDS"},
        StatusCase{"ZeroSectionTooLong", longSection(sc::kMaxRecords + 1, true), sc::kTooLarge,
                   "MORE THAN 1200 RECORDS"},
        StatusCase{"DenseMeshBeyondTheSolverStorage", denseMesh(), sc::kTooLarge,
                   "ENTRIES WITH FILL-IN"}),
    [](const testing::TestParamInfo<StatusCase>& param) { return param.param.name; });

// As many faults as the tables hold are all read, of either type, and each draws a
// current at its own bus; sections as long as their tables are read whole.
TEST(ShortCircuitInput, FaultsAndSectionsUpToTheirCapacitiesRun) {
    for (const int faults : {1, 2, sc::kMaxFaults}) {
        ScopedWorkDir dir;
        const sc::ShortCircuitModule& m = run(manyFaults(faults, 25));
        ASSERT_EQ(m.status.code(), 0) << faults << readFileText(files::kErrorLog);
        ASSERT_EQ(m.NFAULT, faults);
        for (int f = 1; f <= faults; ++f) {
            EXPECT_EQ(m.FBUS[f], f);
            EXPECT_EQ(m.FTYPE[f], f % 2 == 1 ? 3 : 1);
            EXPECT_GT(std::abs(m.IA[f]), 0.1) << "fault " << f << " of " << faults;
        }
        for (int b = faults + 1; b <= 25; ++b) EXPECT_EQ(std::abs(m.IA[b]), 0.0) << b;
    }
    {
        // The two-header layout: the faults are placed, then refused for want of a source.
        ScopedWorkDir dir;
        const sc::ShortCircuitModule& m = run(manyFaults(sc::kMaxFaults, 25, false));
        EXPECT_EQ(m.NFAULT, sc::kMaxFaults);
        EXPECT_EQ(m.status.code(), sc::kNoSource);
    }
    for (const bool zero : {false, true}) {
        ScopedWorkDir dir;
        const sc::ShortCircuitModule& m = run(longSection(sc::kMaxRecords, zero));
        ASSERT_EQ(m.status.code(), 0) << readFileText(files::kErrorLog);
        EXPECT_EQ((zero ? m.ZERO : m.POS).count, sc::kMaxRecords);
    }
}

TEST(ShortCircuitInput, WithoutPositiveRecordsTheLastTwoPairsAreTheHeaders) {
    ScopedWorkDir dir;
    // Two faults, the positive header (2, 0), the zero header (2, 1) and one zero record:
    // with no source the faults are refused, but only after the sections were placed.
    const sc::ShortCircuitModule& m = run("1 3\n2 1\n2 0\n2 1\n0 1 0 0.1 0\n");
    EXPECT_EQ(m.NFAULT, 2);
    EXPECT_EQ(m.NBUS, 2);
    EXPECT_EQ(m.POS.count, 0);
    EXPECT_EQ(m.ZERO.count, 1);
    EXPECT_EQ(m.status.code(), sc::kNoSource);
}

TEST(ShortCircuitInput, NoFaultsLeaveThePreFaultState) {
    ScopedWorkDir dir;
    const sc::ShortCircuitModule& m = run("  2   2 \n  0   1   0.000000   0.200000 \n"
                                          "  1   2   0.000000   0.100000 \n  2   0 \n");
    ASSERT_EQ(m.status.code(), 0);
    EXPECT_EQ(m.NFAULT, 0);
    EXPECT_EQ(readFileText(files::kShortCircuitBuses),
              "      0\n"
              "    1     1.000000     0.0000       0.000000     0.0000\n"
              "    2     1.000000     0.0000       0.000000     0.0000\n");
    EXPECT_EQ(readFileText(files::kShortCircuitLines), "    1     2       0.000000     0.0000\n");
}

TEST(ShortCircuitInput, ANetworkWithoutBusesGivesEmptyResults) {
    ScopedWorkDir dir;
    // What the editor writes for an empty diagram.
    const sc::ShortCircuitModule& m = run("  0   0 \n  0   0 \n");
    EXPECT_EQ(m.status.code(), 0);
    EXPECT_EQ(readFileText(files::kShortCircuitBuses), "      0\n");
    EXPECT_EQ(readFileText(files::kShortCircuitLines), "");
}

TEST(ShortCircuitInput, ALineToGroundFaultWithoutZeroSequencePathDrawsNoCurrent) {
    ScopedWorkDir dir;
    // The zero sequence has the line but nothing to ground: Z0 is infinite at bus 2.
    const sc::ShortCircuitModule& m = run("2 1\n2 2\n0 1 0 0.2\n1 2 0 0.1\n2 1\n1 2 0 0.3 0\n");
    ASSERT_EQ(m.status.code(), 0);
    EXPECT_EQ(std::abs(m.IA[2]), 0.0);
    EXPECT_NEAR(std::abs(m.VA[2]), 1.0, 1.0E-12);
    EXPECT_EQ(std::abs(m.IBRANCH[2]), 0.0);
}

TEST(ShortCircuitInput, AZeroSequenceRecordNamedTheOtherWayRoundKeepsTheBranchDirection) {
    ScopedWorkDir dir;
    // The two-bus textbook case with its zero-sequence transformer record reversed: the
    // line-to-ground fault current still flows from bus 1 to bus 2 (4 at -90 degrees).
    const sc::ShortCircuitModule& m =
        run("2 1\n2 2\n0 1 0 0.2\n1 2 0 0.1\n2 2\n0 1 0 0.05 0\n2 1 0 0.1 0\n");
    ASSERT_EQ(m.status.code(), 0);
    EXPECT_NEAR(m.IBRANCH[2].real(), 0.0, 1.0E-12);
    EXPECT_NEAR(m.IBRANCH[2].imag(), -4.0, 1.0E-12);
}

TEST(ShortCircuitInput, ParallelBranchesPairWithTheirOwnZeroSequenceRecords) {
    ScopedWorkDir dir;
    // Two lines 1-2 of different zero-sequence impedance: each positive record takes the
    // zero record in the same place among the records of its pair.
    const sc::ShortCircuitModule& m = run("2 1\n2 3\n0 1 0 0.2\n1 2 0 0.1\n1 2 0 0.1\n"
                                          "2 3\n0 1 0 0.05 0\n1 2 0 0.2 0\n1 2 0 0.6 0\n");
    ASSERT_EQ(m.status.code(), 0);
    EXPECT_EQ(m.ZMATCH[2], 2);
    EXPECT_EQ(m.ZMATCH[3], 3);
    // The zero-sequence current divides 3 : 1 between the lines, the others equally.
    const std::complex<double> i0 = m.IFAULT[sc::kZero][1];
    EXPECT_NEAR(std::abs(m.IBRANCH[2] - (i0 + 0.75 * i0)), 0.0, 1.0E-12);
    EXPECT_NEAR(std::abs(m.IBRANCH[3] - (i0 + 0.25 * i0)), 0.0, 1.0E-12);
}

} // namespace
