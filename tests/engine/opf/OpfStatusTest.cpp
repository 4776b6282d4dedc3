/*
 * Runs the optimal power flow on broken or infeasible inputs and checks the result of each
 * failure. A failed run must write its status code alone to busotp.dat, and ERROR.LOG must hold a
 * phrase naming the problem. Two successful runs are checked as well: a flat top cost segment
 * gives an incremental cost of 0, and unrated lines under "Limit Constraints" leave the report
 * unchanged. Every run happens inside its own ScopedWorkDir, so the files read back come from that
 * run only.
 */
#include "engine/opf/Opf.h"
#include "tests/engine/opf/OpfCase.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvex::test {
namespace {

// busotp.dat after a failed run holds the status record alone.
bool statusRecordOnly() {
    // True only when the file holds exactly one whitespace-separated token: the first read must
    // succeed and the second must fail. An empty file gives false.
    std::istringstream in(readFileText("busotp.dat"));
    std::string first, more;
    return static_cast<bool>(in >> first) && !(in >> more);
}

TEST(OpfStatus, MalformedGeneratorDataAndFailedProgramsEndWithTheirStatus) {
    const auto costs = sixBusCosts();
    // Copies the six-bus costs, applies the case's change to the copy and builds a generator file
    // with default settings, so no case alters another's curves.
    auto with = [&](auto change) {
        auto c = costs;
        change(c);
        return generatorFile(c, {});
    };
    OpfSettings limits;
    limits.constraints = 1;
    OpfSettings lowCeiling = limits;
    lowCeiling.vMax = 1.02;
    OpfSettings noIterations;
    noIterations.maxIterations = 0;
    OpfSettings oneIteration;
    oneIteration.constraints = 1;
    oneIteration.maxIterations = 1;
    struct Case {
        const char* what;
        std::string caseText, generators;
        int status;
        const char* logged; // part of the ERROR.LOG line
    };
    // Drops the settings line: searching back from size()-2 passes over a newline at the very end
    // and finds the one before it, so substr keeps everything through that newline.
    const std::string full = generatorFile(costs, {});
    const Case cases[] = {
        {"generation cannot reach the load", sixBusCase(), with([](auto& c) {
             for (auto& g : c)
                 for (int j = 0; j < 4; ++j) {
                     g.p[j] = 10.0 + 10.0 * j;
                     g.c[j] = 200.0 * (j + 1);
                 }
         }),
         70, "IFAIL = 3"},
        {"the limit that cannot be met is named", sixBusCase(), with([](auto& c) {
             for (auto& g : c)
                 for (int j = 0; j < 4; ++j) {
                     g.p[j] = 10.0 + 10.0 * j;
                     g.c[j] = 200.0 * (j + 1);
                 }
         }),
         70, "LOAD AND LOSSES OF"},
        {"a rating no dispatch can meet", sixBusCase(100.0, 1), generatorFile(costs, limits), 70,
         "THE RATING OF THE BRANCH FROM BUS 3 TO BUS 5 (1 MVA) CANNOT BE MET"},
        {"upper voltage limit below the swing bus's voltage", sixBusCase(),
         generatorFile(costs, lowCeiling), 70,
         "SWING BUS 1 HOLDS 1.040 P.U., OUTSIDE THE VOLTAGE LIMITS 0.950 TO 1.020 P.U."},
        {"constrained loop out of iterations", sixBusCase(100.0, 48),
         generatorFile(costs, oneIteration), 71, "ITERATION LIMIT"},
        {"settings line missing", sixBusCase(),
         full.substr(0, full.rfind('\n', full.size() - 2) + 1), 72, "LAST LINE"},
        {"no file at all", sixBusCase(), "", 72, "opfinputgen.dat"},
        {"record on a load bus", sixBusCase(), with([](auto& c) { c[2].bus = 4; }), 73,
         "BUS 4 IS NOT ON THE SWING BUS"},
        {"record on a bus not in the case", sixBusCase(), with([](auto& c) { c[2].bus = 9; }), 73,
         "BUS 9"},
        {"two records for one bus", sixBusCase(), with([](auto& c) { c[2].bus = 2; }), 74,
         "BUS 2 HAS MORE THAN ONE"},
        {"generator bus without record", sixBusCase(), with([](auto& c) { c.pop_back(); }), 74,
         "BUS 3 HAS NO COST RECORD"},
        {"cost points not increasing", sixBusCase(), with([](auto& c) { c[1].p[2] = c[1].p[1]; }),
         75, "BUS 2 HAS COST POINTS NOT INCREASING"},
        {"cost curve whose slopes fall", sixBusCase(), with([](auto& c) { c[2].c[2] = 2800; }), 77,
         "BUS 3 HAS A COST CURVE THAT IS NOT CONVEX"},
        {"no generator at all", sixBusCase(), generatorFile({}, {}), 78,
         "NO GENERATOR TO DISPATCH"},
        {"iteration limit 0", sixBusCase(), generatorFile(costs, noIterations), 79,
         "ITERATION LIMIT 0 (1 TO 1000)"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        // An empty generator text stands for no file at all. OPFMAIN is called directly with only
        // the case and a power flow parameter file written, so the absent opfinputgen.dat is what
        // gets reported.
        if (c.generators.empty()) {
            writeFileText("pfinput.dat", c.caseText);
            writeFileText("pfparam.dat", "   100  1.000000e-07 1.000000e-07  1\n");
            engine::OPFMAIN();
        } else {
            runOpf(c.caseText, c.generators);
        }
        std::istringstream in(readFileText("busotp.dat"));
        // Starting at -1 makes an empty or unreadable busotp.dat fail the status check, not pass
        // as 0.
        int status = -1;
        in >> status;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_TRUE(statusRecordOnly()) << c.what;
        EXPECT_NE(readFileText("ERROR.LOG").find(c.logged), std::string::npos)
            << c.what << ": " << readFileText("ERROR.LOG");
    }
}

// A flat segment costs nothing per MW: the generator using it as its highest segment has
// an incremental cost of 0.
TEST(OpfStatus, FlatHighestSegmentInUseHasZeroIncrementalCost) {
    ScopedWorkDir dir;
    auto costs = sixBusCosts();
    // Generator 2 costs 300 $/hr from 10 to 150 MW, a slope of 0, so it runs to its 150 MW top.
    // Its reported lambda must be exactly 0.
    costs[1] = {2, {10, 50, 100, 150}, {300, 300, 300, 300}};
    ASSERT_EQ(runOpf(sixBusCase(), generatorFile(costs, {})), 0);
    const DispatchTable t = readDispatch(readFileText("opfoutput.dat"));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[1].bus, 2);
    EXPECT_NEAR(t.rows[1].p, 150.0, 0.005);
    EXPECT_EQ(t.rows[1].lambda, 0.0);
}

// A rating of 0 means no limit: a network of unrated lines (the IEEE 14-bus case, voltage
// limits wide enough for its set points) dispatches under "Limit Constraints" as without.
TEST(OpfStatus, UnratedLinesGiveTheUnconstrainedDispatch) {
    const std::vector<CostCurve> costs = {
        {1, {20, 100, 200, 300}, {400, 2000, 4400, 7400}},
        {2, {10, 40, 70, 100}, {190, 760, 1450, 2290}},
        {3, {5, 20, 40, 60}, {110, 440, 920, 1500}},
        {6, {5, 20, 40, 60}, {105, 420, 880, 1440}},
        {8, {5, 20, 40, 60}, {115, 460, 960, 1560}},
    };
    const std::string caseText = readFileText(casePath("ieee14cdf.txt"));
    std::string reports[2];
    for (int constraints : {0, 1}) {
        ScopedWorkDir dir;
        OpfSettings settings;
        settings.constraints = constraints;
        // Both runs get the same 1.10 p.u. ceiling, so the case's set points lie inside the limits
        // and the constrained run has nothing to correct.
        settings.vMax = 1.10;
        ASSERT_EQ(runOpf(caseText, generatorFile(costs, settings)), 0) << readFileText("ERROR.LOG");
        reports[constraints] = readFileText("opfoutput.dat");
    }
    const DispatchTable unconstrained = readDispatch(reports[0]);
    ASSERT_EQ(unconstrained.rows.size(), 5u);
    // The whole report text is compared, not only the dispatch rows, so any output that "Limit
    // Constraints" changes fails the test.
    EXPECT_EQ(reports[1], reports[0]);
}

} // namespace
} // namespace tarvex::test
