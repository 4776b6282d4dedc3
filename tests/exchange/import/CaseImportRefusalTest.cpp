// A case the document cannot hold is refused with the file, the line and the field, and
// the document and the application are left as they were.
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one bus card in a 160-byte buffer. The widths put the bus number in columns 1-4, the type
// in 25-26 and the load MW in 41-49, which are the fields the refusal cases overwrite. The value
// at columns 85-90 is 0.0 for a type 0 bus and 1.02 for any other type.
std::string BusCard(int number, const char* name, int type, double loadP, double genP) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%4d %-12s %2d  1 %2d %6.3f%7.2f%9.1f%10.1f%8.1f%8.1f %7.1f %6.3f%8.1f%8.1f%8.2f"
                  "%8.2f    0",
                  number, name, 1, type, 1.02, -1.5, loadP, 10.0, genP, 5.0, 138.0,
                  type == 0 ? 0.0 : 1.02, 50.0, -40.0, 0.0, 0.05);
    return text;
}

// Builds one branch card. From bus is in columns 1-4, to bus in 6-9, the type digit in column 19
// and the reactance in 30-40. The turns ratio sits in 77-82: it is 0.978 when type is nonzero,
// else 0.0.
std::string BranchCard(int from, int to, int type) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%4d %4d  1 1  1 %d%10.6f%11.6f%10.5f%5d     0     0    0 0  %6.4f %7.2f", from,
                  to, type, 0.01, 0.1, 0.02, 120, type ? 0.978 : 0.0, 0.0);
    return text;
}

// A valid three-bus case, one card per line (line k of the file is cards[k - 1]).
std::vector<std::string> ValidCdf() {
    return {" 01/01/26 TEST CASE            100.0 2026 W THREE BUS",
            "BUS DATA FOLLOWS                            3 ITEMS",
            BusCard(1, "ONE", 3, 0, 80),
            BusCard(2, "TWO", 2, 20, 40),
            BusCard(3, "THREE", 0, 60, 0),
            "-999",
            "BRANCH DATA FOLLOWS                         2 ITEMS",
            BranchCard(1, 2, 0),
            BranchCard(2, 3, 1),
            "-999",
            "LOSS ZONES FOLLOWS                     1 ITEMS",
            "  1 ONE",
            "-99",
            "END OF DATA"};
}

// The cards with columns first..last of line `line` replaced by `text`, right-justified.
std::string WithField(int line, int first, int last, const std::string& text) {
    // A fresh valid case for each call, so every broken case differs from the valid file in
    // exactly one field.
    std::vector<std::string> cards = ValidCdf();
    std::string& card = cards[static_cast<std::size_t>(line - 1)];
    // Pads a short card with spaces so the replaced field exists before it is overwritten.
    if (card.size() < static_cast<std::size_t>(last))
        card.resize(static_cast<std::size_t>(last), ' ');
    const std::size_t width = static_cast<std::size_t>(last - first + 1);
    // Shorter text is right-justified with leading spaces, for example "20.x" in columns 41-49
    // becomes five spaces plus "20.x". Text as wide as the field, like the nine characters
    // "12345678.", fills it with no padding.
    card.replace(static_cast<std::size_t>(first - 1), width,
                 std::string(width - std::min(width, text.size()), ' ') + text);
    std::string joined;
    // Each card, the last included, ends with CRLF.
    for (const std::string& c : cards) joined += c + "\r\n";
    return joined;
}

const char* const kMatpower = R"(function mpc = small
mpc.version = '2';
mpc.baseMVA = 100;
mpc.bus = [
	1	3	0	0	0	0	1	1.04	0	345	1	1.1	0.9;
	2	1	90	30	0	10	1	1	-2	345	1	1.1	0.9;
];
mpc.gen = [
	1	72.3	27.03	300	-300	1.04	100	1	250	10;
];
mpc.branch = [
	1	2	0.01	0.0576	0.1	250	250	250	0	0	1	-360	360;
];
mpc.gencost = [
	2	0	0	3	0.11	5	150;
];
)";

// Replaces only the first occurrence of `from`. A `from` that does not occur makes find return
// npos, and replace then throws std::out_of_range.
std::string MatpowerWith(const std::string& from, const std::string& to) {
    std::string text = kMatpower;
    text.replace(text.find(from), from.size(), to);
    return text;
}

// `what` names the test instance, and `message` is the refusal text after the "broken.txt: "
// prefix.
struct Broken {
    const char* what;
    std::string text;
    const char* message; // what the refusal must say
};

class Refusal : public ::testing::TestWithParam<Broken> {};

TEST_P(Refusal, NamesLineAndFieldAndLeavesTheDocument) {
    // The document starts with one bus and no lines, and the application's base is set to 50, so
    // the checks after the import show that a refusal neither added nor removed elements nor
    // touched the base.
    CSkemtorDoc doc;
    CSkemtorApp app;
    doc.AddBus(std::make_unique<CBus>(200, -100, 1, 1));
    app.m_mvaBase = 50.0;
    const CCaseDocumentBuilder::Result result =
        CCaseImport::ImportText(GetParam().text, "broken.txt", doc, app);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, std::string("broken.txt: ") + GetParam().message);
    EXPECT_EQ(doc.GetBusCount(), 1);
    EXPECT_EQ(doc.GetLineCount(), 0);
    EXPECT_DOUBLE_EQ(app.m_mvaBase, 50.0);
}

// The name generator returns each case's `what`, so every broken file runs as a separately named
// test.
INSTANTIATE_TEST_SUITE_P(
    BrokenCases, Refusal,
    ::testing::Values(
        Broken{"LoadNotANumber", WithField(4, 41, 49, "20.x"),
               "line 4: load MW (columns 41-49) is not a number: '20.x'"},
        Broken{"LoadTooWide", WithField(5, 41, 49, "12345678."),
               "line 5: load MW 1.23457e+07 does not fit the case file's columns 41-49 (from "
               "-99999.99 to 999999.99)"},
        Broken{"BusType", WithField(4, 25, 26, "5"),
               "line 4: bus type (columns 25-26) is 5: 0, 1, 2 or 3 expected"},
        Broken{"UnknownBus", WithField(9, 6, 9, "7"), "line 9: Z bus 7 is no bus of the case"},
        Broken{"DuplicateBus", WithField(5, 1, 4, "2"), "line 5: bus number 2 is used twice"},
        Broken{"ReactanceTooWide", WithField(8, 30, 40, "12345.0"),
               "line 8: reactance 12345 does not fit the case file's columns 30-40 (from "
               "-999.999999 to 9999.999999)"},
        Broken{"TapNotANumber", WithField(9, 77, 82, "0.9.8"),
               "line 9: turns ratio (columns 77-82) is not a number: '0.9.8'"},
        Broken{"NoSlack", WithField(3, 25, 26, "2"), "line 3: the case has no slack bus"},
        Broken{"BaseMva", WithField(1, 32, 37, "0.0"),
               "line 1: base MVA (columns 32-37) must be above 0"},
        Broken{"NoTerminator",
               std::string(" 01/01/26 TEST CASE            100.0\nBUS DATA FOLLOWS\n") +
                   BusCard(1, "ONE", 3, 0, 0) + "\n",
               "line 3: bus data end without the -999 terminator"},
        Broken{"MatpowerShortRow", MatpowerWith("0.9;\n];", ";\n];"),
               "line 6: mpc.bus row has 12 columns, at least 13 expected"},
        Broken{"MatpowerNotANumber", MatpowerWith("90\t30", "90\tx30"),
               "line 6: mpc.bus column 4 is not a number: 'x30'"},
        Broken{"MatpowerGeneratorBus", MatpowerWith("\t1\t72.3", "\t4\t72.3"),
               "line 9: generator bus 4 is no bus of the case"},
        Broken{"MatpowerIsolatedBus", MatpowerWith("\t2\t1\t90", "\t2\t4\t90"),
               "line 6: bus type (column 2) is 4: 1, 2 or 3 expected (isolated buses are not "
               "imported)"},
        Broken{"MatpowerFivePointCost",
               MatpowerWith("2\t0\t0\t3\t0.11\t5\t150", "1\t0\t0\t5\t0 0 1 1 2 2 3 3 4 4"),
               "line 15: piecewise-linear cost with 5 points: the document holds 2 to 4"},
        Broken{"MatpowerCostCount", MatpowerWith("\t3\t0.11", "\t4\t0.11"),
               "line 15: cost point count (column 4) is 4 but the row holds 3 values"},
        Broken{"MatpowerInfiniteCost", MatpowerWith("0.11\t5\t150", "0.11\tInf\t150"),
               "line 15: cost: every value must be a finite number"},
        Broken{"MatpowerUnclosed", MatpowerWith("0\t1\t-360\t360;\n];", "0\t1\t-360\t360;\n"),
               "line 14: mpc.branch ends without ']'"},
        Broken{"MatpowerChargingTooWide", MatpowerWith("0.0576\t0.1", "0.0576\t123.4"),
               "line 12: line charging 123.4 does not fit the case file's columns 42-49 (from "
               "-9.99999 to 99.99999)"}),
    [](const ::testing::TestParamInfo<Broken>& broken) { return broken.param.what; });

} // namespace
