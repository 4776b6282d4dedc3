// `tarvex-engine wls` started as a program from a folder of the test's own: every input
// status of the estimator with its catalogue text and ERROR.LOG line, usage errors, help,
// and a document run.
#include "engine/estimation/ChiSquare.h"
#include "tests/support/FileText.h"
#include "tests/support/JsonParser.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

namespace {

using Outcome = tarvex::test::ProgramOutcome;
using tarvex::test::runProgram;

// Slack bus 1, load buses 2 and 3, lines 1-2 and 2-3 (IEEE common data format columns).
const char* const kCase =
    "THREE BUS ESTIMATION           100.0\n"
    "BUS DATA FOLLOWS\n"
    "   1 BUS1          1000  3 1.0000   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   2 BUS2          1000  0 1.0000   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   3 BUS3          1000  0 1.0000   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "-999\n"
    "BRANCH DATA FOLLOWS\n"
    "   1    2  1000 0 0  0.010000   0.100000  0.00000   100 00000 00000 0000 0  1.0000    0.00"
    "   0.0    0.0    0.0      0.0      0.0 0000\n"
    "   2    3  1000 0 0  0.010000   0.100000  0.00000   100 00000 00000 0000 0  1.0000    0.00"
    "   0.0    0.0    0.0      0.0      0.0 0000\n"
    "-999\n"
    "LOSS ZONES FOLLOW\n-99\nINTERCHANGE DATA FOLLOWS\n-9\nTIE LINES FOLLOW\n-999\n"
    "END OF DATA\n";

const char* const kMeasurements = "   3\n"
                                  "  1     1.00000 0.004 0\n"
                                  "  2     0.99000 0.004 0\n"
                                  "  3     0.98000 0.004 0\n"
                                  "   0\n"
                                  "   0\n"
                                  "   3\n"
                                  "  1  2     0.30000 0.008 0\n"
                                  "  2  1    -0.29900 0.008 0\n"
                                  "  2  3     0.20000 0.008 0\n"
                                  "   0\n"
                                  "   0\n"
                                  "\n\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

void writeInputs(const std::string& measurements,
                 const std::string& parameters = "    0        20  0.0001 \n") {
    writeFileText("pfinput.dat", kCase);
    writeFileText("measure.dat", measurements);
    writeFileText("parameter.dat", parameters);
}

std::string catalogueText(int code) {
    const std::string catalogue = readFileText(fs::path(TARVEX_SOURCE_DIR) / "data/tvx.err");
    // Built in place: GCC 12 at -O3 misreports "..." + std::string as an overflow.
    std::string key = "\n";
    key.append(std::to_string(code)).append(" ");
    const std::size_t at = std::string("\n").append(catalogue).find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() - 1;
    return catalogue.substr(start, catalogue.find('\n', start) - start);
}

} // namespace

TEST(WlsProgram, EstimatesAndPrintsStateAndMeasurements) {
    ScopedWorkDir dir;
    writeInputs(kMeasurements);
    const Outcome o = runProgram("wls");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("bus    3  V"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("P-flow   2-3"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("critical"), std::string::npos) << o.output; // P23 alone on bus 3
    EXPECT_NE(o.output.find("redundant"), std::string::npos) << o.output;
    // The chi-square test of the estimate: six meters less five states leave one degree
    // of freedom, whose 0.95 quantile is 3.841.
    EXPECT_NE(o.output.find("Chi-square test at 0.95: J = "), std::string::npos) << o.output;
    EXPECT_NE(o.output.find(", 1 degree of freedom, threshold 3.841, "), std::string::npos)
        << o.output;
}

TEST(WlsProgram, EveryInputStatusWithItsCatalogueTextAndLogLine) {
    const std::string good = kMeasurements;
    const struct {
        const char* name;
        std::string measurements;
        std::string parameters;
        std::string caseText;
        int status;
        const char* logText;
    } cases[] = {
        {"non-numeric field", replaced(good, "0.99000", "O.99"), "", kCase, 33, "NOT A NUMBER"},
        {"count does not match", replaced(good, "   3\n  1  2", "   4\n  1  2"), "", kCase, 34,
         "COUNT"},
        {"bus without a card", replaced(good, "  3     0.98", "  9     0.98"), "", kCase, 35,
         "NO BUS CARD"},
        {"meter without a branch", replaced(good, "  2  3     0.2", "  1  3     0.2"), "", kCase,
         36, "NO BRANCH"},
        {"zero deviation", replaced(good, "0.99000 0.004", "0.99000 0.0"), "", kCase, 37,
         "STANDARD DEVIATION"},
        {"settings unreadable", good, "    0  x  0.001\n", kCase, 38, "parameter.dat"},
        {"case unreadable", good, "", "garbage\n", 39, "ERROR"},
    };
    for (const auto& c : cases) {
        ScopedWorkDir dir;
        writeInputs(c.measurements,
                    c.parameters.empty() ? "    0        20  0.0001 \n" : c.parameters);
        writeFileText("pfinput.dat", c.caseText);
        const Outcome o = runProgram("wls --dir .");
        EXPECT_EQ(o.status, 1) << c.name << o.output;
        const std::string text = catalogueText(c.status);
        ASSERT_FALSE(text.empty()) << c.status;
        EXPECT_NE(o.output.find(text), std::string::npos) << c.name << ": " << o.output;
        EXPECT_NE(o.output.find(c.logText), std::string::npos) << c.name << ": " << o.output;
    }
}

// Stopped by the iteration limit: the estimate is printed, the student is told it is
// not a solution, and the exit status says so.
TEST(WlsProgram, UnconvergedEstimateExitsWithThree) {
    ScopedWorkDir dir;
    writeInputs(kMeasurements, "    0         2  1e-14 \n");
    const Outcome o = runProgram("wls");
    EXPECT_EQ(o.status, 3) << o.output;
    EXPECT_NE(o.output.find("bus    3  V"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("The WLS estimation did not converge in 2 iterations (largest state "
                            "correction "),
              std::string::npos)
        << o.output;
    EXPECT_NE(o.output.find("the estimate shown is not a solution."), std::string::npos);
}

TEST(WlsProgram, UsageAndHelp) {
    ScopedWorkDir dir;
    EXPECT_EQ(runProgram("wls --bogus").status, 2);
    EXPECT_EQ(runProgram("wls --output x.tvx").status, 2);
    const Outcome help = runProgram("wls --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--document DOC.tvx"), std::string::npos);
    EXPECT_NE(help.output.find("parameter.dat"), std::string::npos);
}

TEST(WlsProgram, DocumentRunOnTheBundledExample) {
    ScopedWorkDir dir;
    const Outcome o = runProgram(std::string("wls --document '") + TARVEX_SOURCE_DIR +
                                 "/examples/state-estimation.tvx' --output solved.tvx");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("P-flow   1-2"), std::string::npos) << o.output;
    EXPECT_TRUE(fs::exists("solved.tvx"));
}

// --eliminate on the bundled five-bus example's files with two gross errors planted: the
// JSON lists the two meters removed, the first being the rank 1 meter of a plain run on
// the same files; the first chi-square test is that of the plain run and fails, the
// final one has two degrees of freedom less and passes; the meters of the last estimate
// lack the two, and measure.dat is left as it was. --confidence sets the quantile.
TEST(WlsProgram, EliminationListsTheRemovedMetersInJson) {
    using tarvex::test::JsonParser;
    using tarvex::test::JsonValue;
    ScopedWorkDir dir;
    ASSERT_EQ(runProgram(std::string("wls --document '") + TARVEX_SOURCE_DIR +
                         "/examples/state-estimation.tvx'")
                  .status,
              0);
    const std::string planted =
        replaced(replaced(readFileText("measure.dat"), "  2  4     0.27940", "  2  4     0.43940"),
                 "  3    -0.45000 0.01", "  3    -0.65000 0.01");
    writeFileText("measure.dat", planted);

    const Outcome plain = runProgram("wls --json");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const JsonValue before = JsonParser::parse(plain.output);
    std::tuple<int, int, int> first;
    for (const JsonValue& m : before.at("meters").items)
        if (!m.at("rank").isNull() && m.at("rank").number == 1)
            first = {static_cast<int>(m.at("type").number), static_cast<int>(m.at("from").number),
                     static_cast<int>(m.at("to").number)};

    const Outcome o = runProgram("wls --eliminate --json");
    ASSERT_EQ(o.status, 0) << o.output;
    const JsonValue doc = JsonParser::parse(o.output);
    const auto& eliminated = doc.at("eliminated").items;
    ASSERT_EQ(eliminated.size(), 2u) << o.output;
    std::vector<std::tuple<int, int, int>> removed;
    for (const JsonValue& e : eliminated)
        removed.emplace_back(static_cast<int>(e.at("type").number),
                             static_cast<int>(e.at("from").number),
                             static_cast<int>(e.at("to").number));
    EXPECT_EQ(removed.front(), first);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::tuple<int, int, int>>{{2, 3, 0}, {4, 2, 4}}));

    const JsonValue& chi = doc.at("chi_square");
    const JsonValue& finalChi = doc.at("final_chi_square");
    EXPECT_EQ(chi.at("j").number, before.at("chi_square").at("j").number);
    EXPECT_FALSE(chi.at("passed").boolean);
    EXPECT_EQ(finalChi.at("dof").number, chi.at("dof").number - 2);
    EXPECT_TRUE(finalChi.at("passed").boolean);
    EXPECT_LE(finalChi.at("j").number, finalChi.at("threshold").number);
    EXPECT_EQ(doc.at("meters").items.size() + 2, before.at("meters").items.size());
    for (const JsonValue& m : doc.at("meters").items) {
        const std::tuple<int, int, int> place{static_cast<int>(m.at("type").number),
                                              static_cast<int>(m.at("from").number),
                                              static_cast<int>(m.at("to").number)};
        EXPECT_EQ(std::count(removed.begin(), removed.end(), place), 0);
    }
    EXPECT_EQ(doc.at("elimination").at("stop").string, "passed");
    EXPECT_EQ(doc.at("elimination").at("steps").items.size(), 3u);
    EXPECT_EQ(readFileText("measure.dat"), planted);

    const JsonValue strict = JsonParser::parse(runProgram("wls --confidence 0.99 --json").output);
    const int dof = static_cast<int>(strict.at("chi_square").at("dof").number);
    EXPECT_NEAR(strict.at("chi_square").at("threshold").number,
                tarvex::engine::chiSquareQuantile(dof, 0.99), 1e-9);
    EXPECT_EQ(strict.find("final_chi_square"), nullptr);

    // The editor's command on the bundled document, which holds no bad data: one step,
    // nothing removed, the document saved.
    const Outcome edited =
        runProgram(std::string("wls --eliminate --document '") + TARVEX_SOURCE_DIR +
                   "/examples/state-estimation.tvx' --output edited.tvx");
    EXPECT_EQ(edited.status, 0) << edited.output;
    EXPECT_NE(edited.output.find("step 0: all meters"), std::string::npos) << edited.output;
    EXPECT_EQ(edited.output.find("step 1:"), std::string::npos) << edited.output;
    EXPECT_NE(edited.output.find("Both tests pass"), std::string::npos) << edited.output;
    EXPECT_TRUE(fs::exists("edited.tvx"));

    for (const char* refused : {"wls --threshold 3", "wls --eliminate --threshold -1",
                                "wls --confidence 1", "wls --confidence x", "wls --eliminate x"})
        EXPECT_EQ(runProgram(refused).status, 2) << refused;
}

namespace {

// Bus 3 hangs on bus 2 by a line without resistance, with a heavy load: slack bus 1,
// lines 1-2 and 2-3.
const char* const kLeafCase =
    "THREE BUS LEAF                 100.0\n"
    "BUS DATA FOLLOWS\n"
    "   1 NORTH         0000  3 1.0500   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0500     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   2 SOUTH         0000  0 1.0000   0.00    20.00     10.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   3 LAKE          0000  0 1.0000   0.00    90.00     20.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "-999\n"
    "BRANCH DATA FOLLOWS\n"
    "   1    2  0000 0 0  0.020000   0.060000  0.06000   100 00000 00000 0000 0  0.0000    0.00"
    "   0.0    0.0    0.0      0.0      0.0 0000\n"
    "   2    3  0000 0 0  0.000000   0.200000  0.00000   100 00000 00000 0000 0  0.0000    0.00"
    "   0.0    0.0    0.0      0.0      0.0 0000\n"
    "-999\nLOSS ZONES FOLLOWS\n-99\nINTERCHANGE DATA FOLLOWS\n-9\nTIE LINES FOLLOWS\n-999\n"
    "END OF DATA\n";

// Meters of the solved power flow of kLeafCase (its values to five decimals), with the
// active flow 2-3 (0.9 p.u.) read 0.5 p.u. high: the voltages of the three buses, the
// flows of line 1-2 from both ends, then on line 2-3 the flows given.
std::string leafMeters(bool activeFlowFromBus3, bool reactiveFlow23) {
    std::string text = "   3\n  1     1.05000 0.004 0\n  2     0.99860 0.004 0\n"
                       "  3     0.93730 0.004 0\n   0\n   0\n";
    text += activeFlowFromBus3 ? "   4\n" : "   3\n";
    text += "  1  2     1.12858 0.008 0\n  2  1    -1.10000 0.008 0\n"
            "  2  3     1.40000 0.008 0\n";
    if (activeFlowFromBus3) text += "  3  2    -0.90000 0.008 0\n";
    text += reactiveFlow23 ? "   3\n" : "   2\n";
    text += "  1  2     0.51627 0.008 0\n  2  1    -0.49352 0.008 0\n";
    if (reactiveFlow23) text += "  2  3     0.39352 0.008 0\n";
    return text + "   0\n";
}

using Place = std::tuple<int, int, int>;

Place placeOf(const tarvex::test::JsonValue& v) {
    return {static_cast<int>(v.at("type").number), static_cast<int>(v.at("from").number),
            static_cast<int>(v.at("to").number)};
}

// A gross error on the active flow 2-3, the one meter of bus 3's angle in the linear
// decoupled model unless the flow is also measured at bus 3:
// - with the reactive flow 2-3 the flow is redundant to the estimator (at the solution
//   the reactive flow moves with the angle) and has the largest normalized residual,
//   but without it no active meter is left on bus 3: the elimination stops there and
//   says so, the flow stays, nothing is eliminated and the first estimate stands (the
//   estimate after its removal puts bus 3 at an angle of some 214000 degrees that the
//   reactive flow, even in the angle, fits as well, and passes every test);
// - with the active flow also measured at bus 3 the error is found and removed;
// - without the reactive flow 2-3 the active flow and bus 3's voltage are critical: the
//   estimate fits the error exactly, nothing is removed, and the text tells why an
//   error on a critical meter cannot be detected.
TEST(WlsProgram, EliminationKeepsTheMetersTheNetworkCannotBeObservedWithout) {
    using tarvex::test::JsonParser;
    using tarvex::test::JsonValue;
    struct Case {
        const char* what;
        bool activeFlowFromBus3, reactiveFlow23;
        const char* stop;
        std::vector<Place> eliminated;
        std::vector<Place> critical;
    };
    const Case cases[] = {
        {"angle of bus 3 on the active flow 2-3 alone", false, true, "unobservable", {}, {}},
        {"active flow 2-3 measured at both ends", true, true, "passed", {{4, 2, 3}}, {}},
        {"active flow 2-3 critical", false, false, "passed", {}, {{1, 3, 0}, {4, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        writeFileText("pfinput.dat", kLeafCase);
        const std::string meters = leafMeters(c.activeFlowFromBus3, c.reactiveFlow23);
        writeFileText("measure.dat", meters);
        writeFileText("parameter.dat", "    0        20  0.001 \n");
        const Outcome plain = runProgram("wls --json");
        ASSERT_EQ(plain.status, 0) << plain.output;
        const JsonValue before = JsonParser::parse(plain.output);

        const Outcome o = runProgram("wls --eliminate --json");
        ASSERT_EQ(o.status, 0) << o.output;
        const JsonValue doc = JsonParser::parse(o.output);
        const JsonValue& elimination = doc.at("elimination");
        EXPECT_EQ(elimination.at("stop").string, c.stop);
        std::vector<Place> eliminated, critical, left;
        for (const JsonValue& e : doc.at("eliminated").items) eliminated.push_back(placeOf(e));
        for (const JsonValue& e : elimination.at("critical").items) critical.push_back(placeOf(e));
        for (const JsonValue& e : doc.at("meters").items) left.push_back(placeOf(e));
        EXPECT_EQ(eliminated, c.eliminated);
        std::sort(critical.begin(), critical.end());
        EXPECT_EQ(critical, c.critical);
        EXPECT_EQ(left.size() + eliminated.size(), before.at("meters").items.size());
        EXPECT_EQ(readFileText("measure.dat"), meters);

        // Every estimate left puts bus 3 within a half turn of bus 2.
        for (const JsonValue& bus : doc.at("buses").items)
            EXPECT_LT(std::fabs(bus.at("angle_deg").number), 90.0) << o.output;
        if (elimination.at("stop").string == "unobservable") {
            EXPECT_EQ(placeOf(elimination.at("blocked")), Place(4, 2, 3));
            EXPECT_EQ(elimination.at("message").string,
                      "Stopped: removing P flow 2-3 would leave the network unobservable; the "
                      "estimate before stands.");
            EXPECT_EQ(std::count(left.begin(), left.end(), Place(4, 2, 3)), 1);
            EXPECT_EQ(doc.at("final_chi_square").at("j").number,
                      before.at("chi_square").at("j").number);
        } else {
            EXPECT_EQ(elimination.find("blocked"), nullptr);
        }
        if (!c.critical.empty()) {
            const Outcome text = runProgram("wls --eliminate");
            EXPECT_NE(text.output.find("so a gross error on it cannot be detected. Critical "
                                       "now: P flow 2-3, V 3."),
                      std::string::npos)
                << text.output;
        }
    }
}

} // namespace
