#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/LEcuyerGenerator.h"
#include "engine/estimation/Wls.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/estimation/WlsHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

using namespace tarvex::test;
using tarvex::engine::estimationRandomGenerator;
using tarvex::engine::LEcuyerGenerator;

std::string threeBusCase() {
    return CaseBuilder()
        .bus({.number = 1, .type = 3, .voltage = 1.0})
        .bus({.number = 2})
        .bus({.number = 3})
        .branch({.from = 1, .to = 2, .r = 0.01, .x = 0.1})
        .branch({.from = 2, .to = 3, .r = 0.01, .x = 0.1})
        .text();
}

// A well-formed measure.dat for threeBusCase, to be spoiled by one edit per case.
const char* const kGoodMeasurements = "   3\n"
                                      "  1 1.0 0.004 0\n"
                                      "  2 0.99 0.004 0\n"
                                      "  3 0.98 0.004 0\n"
                                      "   0\n"
                                      "   0\n"
                                      "   2\n"
                                      "  1  2 0.3 0.008 0\n"
                                      "  2  3 0.2 0.008 0\n"
                                      "   0\n"
                                      "   0\n"
                                      "\n\n";

struct StatusCase {
    const char* name;
    std::string measurements;
    std::string parameters;
    int status;
    const char* logText;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(WlsStatus, EveryMalformedInputHasItsStatusAndLogLine) {
    const std::string good = kGoodMeasurements;
    const std::string params = wlsParameters();
    const StatusCase cases[] = {
        {"non-numeric value", replaced(good, "0.99", "O.99"), params, 33, "NOT A NUMBER"},
        {"non-numeric bus", replaced(good, "  2  3 0.2", "  2  x 0.2"), params, 33, "NOT A NUMBER"},
        {"count above the records", replaced(good, "   2\n", "   3\n"), params, 34,
         "MORE RECORDS COUNTED"},
        {"count below the records", replaced(good, "   2\n", "   1\n"), params, 34,
         "MORE RECORDS THAN THE COUNT"},
        {"file ends inside a group", good.substr(0, good.find("  2  3")), params, 34,
         "FEWER RECORDS"},
        {"bus without a card", replaced(good, "  3 0.98", "  7 0.98"), params, 35, "NO BUS CARD"},
        {"flow without a branch", replaced(good, "  2  3 0.2", "  1  3 0.2"), params, 36,
         "NO BRANCH"},
        {"zero deviation", replaced(good, "0.99 0.004", "0.99 0"), params, 37,
         "STANDARD DEVIATION"},
        {"negative deviation", replaced(good, "0.3 0.008", "0.3 -0.008"), params, 37,
         "STANDARD DEVIATION"},
        {"settings unreadable", good, "    0  twenty 0.001\n", 38, "parameter.dat"},
        {"settings missing items", good, "    0\n", 38, "parameter.dat"},
        // The iteration limit is bounded as in the options sheet: 1e9 iterations with a
        // tolerance of 1e-30 kept the program busy for days.
        {"negative iterations", good, wlsParameters(0, -1, 0.001), 38,
         "MAXITW = -1 IS OUTSIDE 0 TO 1000"},
        {"a billion iterations", good, wlsParameters(0, 999999999, 1e-30), 38,
         "MAXITW = 999999999 IS OUTSIDE 0 TO 1000"},
        {"zero tolerance", good, wlsParameters(0, 20, 0.0), 38, "TOLW MUST BE GREATER THAN 0"},
        // A deviation the reader takes but the arithmetic cannot: its weight overflows,
        // the first correction is NaN, and std::fmax dropped it, so the run "converged".
        {"weight out of all range", replaced(good, "0.99 0.004", "0.99 1e-160"), params, 49,
         "CORRECTION OF ITERATION 1 IS INFINITE OR NOT A NUMBER"},
        {"angle seen by one flow of two", replaced(good, "   2\n  1  2 0.3 0.008 0\n", "   1\n"),
         params, 32, "UNOBSERVABLE"},
        {"no angle information",
         replaced(good, "   2\n  1  2 0.3 0.008 0\n  2  3 0.2 0.008 0\n", "   0\n"), params, 31,
         "PIVOT ROW  1 IS EMPTY"},
    };
    for (const StatusCase& c : cases) {
        ScopedWorkDir dir;
        writeFileText(tarvex::files::kCaseFile, threeBusCase());
        writeFileText(tarvex::files::kMeasurements, c.measurements);
        writeFileText(tarvex::files::kEstimatorParameters, c.parameters);
        tarvex::engine::WLSEST();
        EXPECT_EQ(statusOf("Zhat.dat"), c.status) << c.name;
        EXPECT_NE(readFileText("ERROR.LOG").find(c.logText), std::string::npos)
            << c.name << ": " << readFileText("ERROR.LOG");
    }
}

TEST(WlsStatus, UnreadableCaseFile) {
    ScopedWorkDir dir;
    writeFileText(tarvex::files::kCaseFile, "not a case\n");
    writeFileText(tarvex::files::kMeasurements, kGoodMeasurements);
    writeFileText(tarvex::files::kEstimatorParameters, wlsParameters());
    tarvex::engine::WLSEST();
    EXPECT_EQ(statusOf("Zhat.dat"), 39);
    EXPECT_FALSE(readFileText("ERROR.LOG").empty());
}

TEST(WlsStatus, MeasurementFileTheEditorWritesWithoutMetersIsRead) {
    ScopedWorkDir dir;
    writeFileText(tarvex::files::kCaseFile, threeBusCase());
    writeFileText(tarvex::files::kMeasurements,
                  readFileText(testDataPath("exchange/no_meters_measure.dat")));
    writeFileText(tarvex::files::kEstimatorParameters, wlsParameters());
    tarvex::engine::WLSEST();
    EXPECT_EQ(statusOf("Zhat.dat"), 31); // read fine, but nothing observes the states
}

// The noise is zero-mean Gaussian with the meter's deviation.
TEST(WlsNoise, GaussianDrawsHaveMeanZeroAndUnitSpread) {
    LEcuyerGenerator g;
    const int n = 20000;
    double sum = 0.0, squares = 0.0;
    int negative = 0;
    for (int k = 0; k < n; ++k) {
        const double x = g.gaussian();
        sum += x;
        squares += x * x;
        negative += x < 0.0;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.0, 0.03);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 1.0, 0.03);
    EXPECT_NEAR(negative, n / 2, n / 20);
}

// Through the estimator: 500 voltage meters reading 1.0 at bus 2 with sigma 0.01 and 500
// at bus 3 with sigma 0.02. The measured column of Zhat.dat holds the noisy values; in
// each group the errors average near 0 (the uniform error of the old description would
// average sigma/2), spread by that group's own sigma, and half of them are negative.
TEST(WlsNoise, EstimatorAddsZeroMeanErrorsWithEachMetersDeviation) {
    ScopedWorkDir dir;
    const int perGroup = 500;
    const double sigma[4] = {0.0, 0.0, 0.01, 0.02}; // by bus
    std::vector<Meter> meters = {{4, 1, 2, 0.3, 0.008}, {4, 2, 3, 0.2, 0.008}, {1, 1, 0, 1.0}};
    for (int bus : {2, 3})
        for (int k = 0; k < perGroup; ++k) meters.push_back({1, bus, 0, 1.0, sigma[bus]});
    estimationRandomGenerator().reset();
    runWls(threeBusCase(), meters, wlsParameters(1));
    ASSERT_EQ(statusOf("Zhat.dat"), 0) << readFileText("ERROR.LOG");

    std::istringstream in(readFileText("Zhat.dat"));
    int status = 0, kind = 0;
    in >> status;
    double sum[4] = {}, squares[4] = {};
    int count[4] = {}, negative[4] = {};
    while (in >> kind) {
        int from = 0, to = 0;
        double measured = 0.0, estimated = 0.0;
        in >> from;
        if (kind >= 4) in >> to;
        in >> measured >> estimated;
        if (kind != 1 || from == 1) continue;
        const double error = measured - 1.0;
        sum[from] += error;
        squares[from] += error * error;
        negative[from] += error < 0.0;
        ++count[from];
    }
    for (int bus : {2, 3}) {
        ASSERT_EQ(count[bus], perGroup) << "bus " << bus;
        const double mean = sum[bus] / perGroup;
        const double spread = std::sqrt(squares[bus] / perGroup - mean * mean);
        EXPECT_NEAR(mean, 0.0, 0.15 * sigma[bus]) << "bus " << bus;
        EXPECT_NEAR(spread, sigma[bus], 0.12 * sigma[bus]) << "bus " << bus;
        EXPECT_NEAR(negative[bus], perGroup / 2, perGroup / 10) << "bus " << bus;
    }
}

TEST(WlsNoise, UniformsStayInsideTheOpenInterval) {
    LEcuyerGenerator g;
    for (int k = 0; k < 10000; ++k) {
        const float u = g.uniform();
        ASSERT_GT(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

// Each run continues the generator: two runs give different noisy values, and the
// first run after start-up (generator at its seeds) always gives the same ones.
TEST(WlsNoise, RunsContinueTheGeneratorAndTheFirstRunIsReproducible) {
    ScopedWorkDir dir;
    auto run = [] {
        writeFileText(tarvex::files::kCaseFile, threeBusCase());
        writeFileText(tarvex::files::kMeasurements, kGoodMeasurements);
        writeFileText(tarvex::files::kEstimatorParameters, wlsParameters(1));
        tarvex::engine::WLSEST();
        return readFileText("Zhat.dat");
    };
    estimationRandomGenerator().reset(); // as at start-up
    const std::string first = run();
    const std::string second = run();
    EXPECT_NE(first, second);
    estimationRandomGenerator().reset();
    EXPECT_EQ(run(), first);
    EXPECT_EQ(statusOf("Zhat.dat"), 0);
    // The measured column holds the noisy value: not the 0.30000 written.
    EXPECT_EQ(first.find("     0.30000"), std::string::npos) << first;
}

// The first uniform after seeding is 3.9e-7. Drawn straight into the trigonometric
// Box-Muller form it made the first error of every first noisy run +5.36 sigma, so that
// meter was always the 1st Largest. The draws right after seeding stay ordinary, and the
// first meter of the first noisy run gets an error of a few sigma at most.
TEST(WlsNoise, FirstDrawsAfterSeedingAreOrdinary) {
    LEcuyerGenerator g;
    EXPECT_LT(g.uniform(), 1.0e-6f); // the troublesome first uniform is still drawn
    g.reset();
    for (int k = 0; k < 10; ++k) EXPECT_LT(std::fabs(g.gaussian()), 3.0) << "draw " << k;

    ScopedWorkDir dir;
    estimationRandomGenerator().reset(); // as at start-up
    writeFileText(tarvex::files::kCaseFile, threeBusCase());
    writeFileText(tarvex::files::kMeasurements, kGoodMeasurements);
    writeFileText(tarvex::files::kEstimatorParameters, wlsParameters(1));
    tarvex::engine::WLSEST();
    ASSERT_EQ(statusOf("Zhat.dat"), 0);
    std::istringstream in(readFileText("Zhat.dat"));
    int status = 0, kind = 0, from = 0, to = 0;
    double measured = 0.0;
    in >> status >> kind >> from >> to >> measured; // first in z order: the flow 1-2, 0.3
    ASSERT_EQ(kind, 4);
    EXPECT_LT(std::fabs(measured - 0.3), 3.0 * 0.008) << readFileText("Zhat.dat");
}

TEST(WlsNoise, NoNoiseKeepsTheMeasuredValues) {
    ScopedWorkDir dir;
    writeFileText(tarvex::files::kCaseFile, threeBusCase());
    writeFileText(tarvex::files::kMeasurements, kGoodMeasurements);
    writeFileText(tarvex::files::kEstimatorParameters, wlsParameters(0));
    tarvex::engine::WLSEST();
    EXPECT_NE(readFileText("Zhat.dat").find("    1    2     0.30000"), std::string::npos);
}

} // namespace
