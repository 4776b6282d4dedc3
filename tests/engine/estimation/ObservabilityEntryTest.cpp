// OBSERV end to end: pfinput.dat and measure.dat in, observe.out and ERROR.LOG out.
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Observability.h"
#include "engine/estimation/ObservabilityLimits.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/estimation/WlsHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvex::test;

void runObserve(const std::string& caseText, const std::vector<Meter>& meters) {
    writeFileText(tarvex::files::kCaseFile, caseText);
    writeFileText(tarvex::files::kMeasurements, measureText(meters));
    tarvex::engine::OBSERV();
}

std::string ieee14() {
    return readFileText(testDataPath("engine/estimation/ieee14cdf.txt"));
}

// Flows on a spanning tree of the 14-bus network and one voltage.
std::vector<Meter> treeMeters() {
    const int tree[13][2] = {{1, 2}, {2, 3},  {2, 4},  {1, 5},  {5, 6},  {4, 7}, {7, 8},
                             {4, 9}, {9, 10}, {6, 11}, {6, 12}, {6, 13}, {9, 14}};
    std::vector<Meter> meters = {{1, 3, 0, 1.0}};
    for (const auto& t : tree) {
        meters.push_back({4, t[0], t[1], 0.1});
        meters.push_back({5, t[0], t[1], 0.1});
    }
    return meters;
}

TEST(ObservabilityEntry, ObservableNetworkWritesTheStatusAndAnEmptyRecord) {
    ScopedWorkDir dir;
    runObserve(ieee14(), treeMeters());
    EXPECT_EQ(readFileText(tarvex::files::kObservability), " 0\n\n");
    EXPECT_NE(readFileText("ERROR.LOG").find("    *** Network is found fully observable ***"),
              std::string::npos);
}

// Without the flows of 7-8, bus 8 hangs on a branch nothing measures. Without the
// active flow of 6-13 as well, that flow is free, and so are the active flows of the
// links 12-13 and 13-14 whose loops run through 6-13.
TEST(ObservabilityEntry, UnobservableBranchesAreListedInBranchOrder) {
    ScopedWorkDir dir;
    std::vector<Meter> meters;
    for (const Meter& m : treeMeters()) {
        if (m.from == 7 && m.to == 8) continue;
        if (m.kind == 4 && m.from == 6 && m.to == 13) continue;
        meters.push_back(m);
    }
    runObserve(ieee14(), meters);
    EXPECT_EQ(readFileText(tarvex::files::kObservability), " 0\n 6 13\n 7 8\n 12 13\n 13 14\n\n");
    EXPECT_NE(readFileText("ERROR.LOG").find("*** Network is found unobservable ***"),
              std::string::npos);
}

std::string chain(int buses, bool split = false) {
    CaseBuilder b;
    b.bus({.number = 1, .type = 3});
    for (int k = 2; k <= buses; ++k) b.bus({.number = k});
    for (int k = 1; k < buses; ++k)
        if (!split || k != buses / 2) b.branch({.from = k, .to = k + 1});
    return b.text();
}

// Measurement values and deviations play no part: meters with a deviation of 0 or less
// are analysed like any other (the estimators refuse them with their own status).
TEST(ObservabilityEntry, DeviationsOfZeroOrLessAreTakenLikeAnyOther) {
    ScopedWorkDir dir;
    std::vector<Meter> meters = treeMeters();
    meters[0].sd = 0.0;
    meters[3].sd = -0.01;
    runObserve(ieee14(), meters);
    EXPECT_EQ(readFileText(tarvex::files::kObservability), " 0\n\n") << readFileText("ERROR.LOG");
}

// The factorization's storage holds every network the editor lets through (29 buses,
// up to the case reader's 100 branches) with any meter set the reader takes. It held
// 4,000 entries, and meshed 29-bus networks of 60 branches or more gave status 24.
TEST(ObservabilityEntry, MeshedNetworksAtTheEditorsLimitFitTheStorage) {
    struct Case {
        const char* name;
        std::string caseText;
        std::vector<Meter> meters;
    };
    auto mesh = [](int buses, int branches) {
        CaseBuilder b;
        b.bus({.number = 1, .type = 3});
        for (int k = 2; k <= buses; ++k) b.bus({.number = k});
        int made = 0;
        for (int span = 1; made < branches; ++span)
            for (int k = 1; k + span <= buses && made < branches; ++k, ++made)
                b.branch({.from = k, .to = k + span});
        return b.text();
    };
    auto fullMeters = [](int buses, int flows) {
        std::vector<Meter> meters;
        for (int k = 1; k <= buses; ++k)
            for (int kind : {1, 2, 3}) meters.push_back({kind, k, 0, 0.1});
        for (int k = 1; k <= flows && k < buses; ++k) {
            meters.push_back({4, k, k + 1, 0.1});
            meters.push_back({5, k, k + 1, 0.1});
        }
        return meters;
    };
    std::vector<Meter> denseRows; // 560 injection rows on 20 branches
    for (int copy = 0; copy < 20; ++copy)
        for (int bus = 1; bus <= 14; ++bus) {
            denseRows.push_back({2, bus, 0, 0.0});
            denseRows.push_back({3, bus, 0, 0.0});
        }
    const std::vector<Case> cases = {
        {"29 buses, 60 branches", mesh(29, 60), fullMeters(29, 28)},
        {"29 buses, 100 branches", mesh(29, 100), fullMeters(29, 28)},
        {"29 buses, 100 branches, injections only", mesh(29, 100), fullMeters(29, 0)},
        {"IEEE 14 with 560 injection rows", ieee14(), denseRows},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        runObserve(c.caseText, c.meters);
        EXPECT_EQ(readFileText(tarvex::files::kObservability), " 0\n\n")
            << c.name << ": " << readFileText("ERROR.LOG").substr(0, 500);
    }
}

TEST(ObservabilityEntry, MalformedInputsGiveTheirStatusAndLogLine) {
    struct Case {
        const char* name;
        std::string caseText;
        std::vector<Meter> meters;
        int status;
        const char* log;
    };
    // More meters than measure.dat may hold; the matrix holds the rows of every file that
    // is read (the analysis itself is tested beyond its capacity).
    std::vector<Meter> manyMeters;
    for (int k = 0; k <= tarvex::engine::kMaxMeasurements; ++k)
        manyMeters.push_back({2 + k % 2, 1 + k % 3, 0, 0.0});
    const std::string tooMany =
        "MORE THAN " + std::to_string(tarvex::engine::kMaxMeasurements) + " MEASUREMENTS";
    const std::vector<Case> cases = {
        {"two currents on a single branch",
         chain(2),
         {{6, 1, 2, 0.1}, {6, 2, 1, 0.1}},
         20,
         " ERROR in factorc: NU < 0 !"},
        {"flow between buses without a branch",
         chain(3),
         {{4, 1, 3, 0.1}},
         21,
         "  BRANCH 1-3 IS NOT IN THE BRANCH LIST  !\n LINE SEARCH FAILED IN PREP"},
        {"flow at a bus without a bus card", chain(3), {{4, 1, 9, 0.1}}, 21, "  BRANCH 1-9 IS NOT"},
        {"split network",
         chain(4, true),
         {{1, 1, 0, 1.0}},
         22,
         " ROOTED LEVEL STRUCTURE NOT FOUND: ERROR IN RADIUS"},
        {"more meters than the file holds", chain(3), manyMeters, 28, tooMany.c_str()},
        {"voltage at a bus without a bus card",
         chain(3),
         {{1, 7, 0, 1.0}},
         26,
         "WITHOUT A BUS CARD"},
        {"case file unreadable", "garbage\n", {{1, 1, 0, 1.0}}, 27, ""},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        runObserve(c.caseText, c.meters);
        EXPECT_EQ(statusOf(tarvex::files::kObservability), c.status) << c.name;
        const std::string log = readFileText("ERROR.LOG");
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ":\n" << log.substr(0, 2000);
    }
    // A measurement file that is not one.
    ScopedWorkDir dir;
    writeFileText(tarvex::files::kCaseFile, chain(3));
    writeFileText(tarvex::files::kMeasurements, "   1\n  x\n");
    tarvex::engine::OBSERV();
    EXPECT_EQ(statusOf(tarvex::files::kObservability), 28);
}

} // namespace
