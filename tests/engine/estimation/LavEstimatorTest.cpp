// LAVEST end to end: files in, files out, against the solved power flow.
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/LavLimits.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/estimation/WlsHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace tarvex::test;

// One row of the voltage estimate file: the bus number, the estimated magnitude and the angle in
// degrees, which expectState converts to radians before comparing.
struct VhatRow {
    int bus;
    double v, angleDeg;
};

// Reads whitespace-separated triples until an extraction fails, so a partial last row is dropped
// rather than pushed.
std::vector<VhatRow> readVhat() {
    std::vector<VhatRow> rows;
    std::istringstream in(readFileText(tarvex::files::kVoltageEstimates));
    VhatRow r{};
    while (in >> r.bus >> r.v >> r.angleDeg) rows.push_back(r);
    return rows;
}

// rn.dat rows as "kind from [to]".
std::vector<std::string> readRn() {
    // A row is kept only once its kind reads as an integer, so the single record of four blanks
    // that LAVEST writes when no meter is listed gives an empty list.
    std::vector<std::string> rows;
    std::istringstream in(readFileText(tarvex::files::kNormalizedResiduals));
    int kind = 0;
    while (in >> kind) {
        int from = 0, to = 0;
        in >> from;
        // Only branch meters (kind 4 and above) carry a to-bus; bus meters keep to at 0, so an
        // injection at bus 5 reads back as "2 5 0" and the flow 4-9 as "4 4 9".
        if (kind >= 4) in >> to;
        rows.push_back(format("%d %d %d", kind, from, to));
    }
    return rows;
}

// Writes the case, meter and parameter files under their fixed names in the current directory, so
// each test first opens a ScopedWorkDir to keep runs apart.
void runLav(const std::string& caseText, const std::vector<Meter>& meters,
            const std::string& parameterText = wlsParameters()) {
    writeFileText(tarvex::files::kCaseFile, caseText);
    writeFileText(tarvex::files::kMeasurements, measureText(meters));
    writeFileText(tarvex::files::kEstimatorParameters, parameterText);
    tarvex::engine::LAVEST();
}

// vmag and vang are indexed by bus number from 1, with slot 0 unused; vang holds radians.
struct SolvedCase {
    std::string text;
    std::vector<double> vmag, vang;
    std::vector<Meter> meters;
};

// Solves the 14-bus case by power flow, requires status 0 in busotp.dat, and takes exact meters
// from that solution, adding current meters when asked.
SolvedCase solvedIeee14(bool currents) {
    SolvedCase c;
    c.text = readFileText(testDataPath("engine/estimation/ieee14cdf.txt"));
    const auto& pf = runPowerFlow(c.text, parameters(100, 1.0E-7, 1.0E-7, 1));
    EXPECT_EQ(statusOf("busotp.dat"), 0);
    c.meters = powerFlowMeters(pf, currents);
    c.vmag.assign(pf.network.NB + 1, 0.0);
    c.vang.assign(pf.network.NB + 1, 0.0);
    for (int i = 1; i <= pf.network.NB; ++i) {
        c.vmag[i] = pf.solution.VMAG[i];
        c.vang[i] = pf.solution.VANG[i];
    }
    return c;
}

// Requires exactly 14 rows in bus order, since row i-1 is compared with bus i.
void expectState(const SolvedCase& c, double tolerance) {
    const auto rows = readVhat();
    ASSERT_EQ(rows.size(), 14u);
    for (int i = 1; i <= 14; ++i) {
        EXPECT_NEAR(rows[i - 1].v, c.vmag[i], tolerance) << "bus " << i;
        EXPECT_NEAR(rows[i - 1].angleDeg * M_PI / 180.0, c.vang[i], tolerance) << "bus " << i;
    }
}

TEST(LavEstimator, ExactMeasurementsGiveThePowerFlowState) {
    // Runs once with the plain meter set and once with current meters added, each in its own work
    // directory.
    for (bool currents : {false, true}) {
        ScopedWorkDir dir;
        const SolvedCase c = solvedIeee14(currents);
        runLav(c.text, c.meters);
        ASSERT_EQ(statusOf(tarvex::files::kMeasurementEstimates), 0) << readFileText("ERROR.LOG");
        expectState(c, 1.0E-4);
        // Every meter is met: rn.dat holds the one record of four blanks.
        EXPECT_EQ(readFileText(tarvex::files::kNormalizedResiduals), "    \n");
    }
}

// The editor writes values to 5 decimals, and a document's meters often hold only 4.
// The estimate passes through some meters and spreads the rounding of those over the
// residuals of the others; rounding is not bad data, so no meter may be listed.
TEST(LavEstimator, RoundedExactMetersAreNotListed) {
    // Rounding to 4 decimals is the coarser case; the tolerance here is doubled from 1.0E-4
    // because rounded meters move the state slightly.
    for (int decimals : {5, 4}) {
        for (bool currents : {false, true}) {
            ScopedWorkDir dir;
            const SolvedCase c = solvedIeee14(currents);
            writeFileText(tarvex::files::kCaseFile, c.text);
            writeFileText(tarvex::files::kMeasurements, measureText(c.meters, decimals));
            writeFileText(tarvex::files::kEstimatorParameters, wlsParameters());
            tarvex::engine::LAVEST();
            ASSERT_EQ(statusOf(tarvex::files::kMeasurementEstimates), 0)
                << readFileText("ERROR.LOG");
            expectState(c, 2.0E-4);
            EXPECT_EQ(readFileText(tarvex::files::kNormalizedResiduals), "    \n")
                << decimals << " decimals" << (currents ? ", currents" : "");
        }
    }
}

// A gross error on one active flow among a redundant set: the estimate stays at the
// true state, and that meter (alone among the flows and injections) is listed.
TEST(LavEstimator, GrossErrorIsLeftOutAndListed) {
    ScopedWorkDir dir;
    SolvedCase c = solvedIeee14(false);
    Meter* bad = nullptr;
    for (Meter& m : c.meters)
        if (m.kind == 4 && m.from == 4 && m.to == 9 && !bad) bad = &m;
    ASSERT_NE(bad, nullptr);
    // 0.5 per unit is far beyond the rounding or noise of any meter, so the estimator must treat
    // it as bad data.
    bad->value += 0.5;
    runLav(c.text, c.meters);
    ASSERT_EQ(statusOf(tarvex::files::kMeasurementEstimates), 0) << readFileText("ERROR.LOG");
    expectState(c, 1.0E-4);
    const auto listed = readRn();
    ASSERT_EQ(listed.size(), 1u) << readFileText(tarvex::files::kNormalizedResiduals);
    EXPECT_EQ(listed[0], "4 4 9");
}

// Zhat.dat holds the status, then every meter with its measured and estimated value.
TEST(LavEstimator, ZhatListsEveryMeter) {
    ScopedWorkDir dir;
    const SolvedCase c = solvedIeee14(false);
    runLav(c.text, c.meters);
    std::istringstream in(readFileText(tarvex::files::kMeasurementEstimates));
    // Starts at -1 so a file that fails to read cannot pass as status 0.
    int status = -1;
    in >> status;
    EXPECT_EQ(status, 0);
    std::string line;
    // Consumes the rest of the status line, so the count starts at the first meter row.
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) ++rows;
    EXPECT_EQ(rows, static_cast<int>(c.meters.size()));
}

// A radial 1-2-3 case; passing zero for both r23 and x23 leaves branch 2-3 without impedance,
// which the open-line case expects to be reported.
std::string threeBusCase(double r23, double x23) {
    return CaseBuilder()
        .bus({.number = 1, .type = 3, .voltage = 1.0})
        .bus({.number = 2, .loadP = 50, .loadQ = 10})
        .bus({.number = 3, .loadP = 30, .loadQ = 5})
        .branch({.from = 1, .to = 2, .r = 0.01, .x = 0.1})
        .branch({.from = 2, .to = 3, .r = r23, .x = x23})
        .text();
}

// Meters as {kind, from, to, value}: kinds 1 to 3 sit at one bus with to 0, kinds 4 and 5 on the
// branches 1-2 and 2-3.
std::vector<Meter> threeBusMeters() {
    return {{1, 1, 0, 1.0}, {2, 2, 0, -0.5}, {3, 2, 0, -0.1}, {2, 3, 0, -0.3}, {3, 3, 0, -0.05},
            {4, 1, 2, 0.8}, {5, 1, 2, 0.15}, {4, 2, 3, 0.3},  {5, 2, 3, 0.05}};
}

// Bus 1 is the swing hub and buses 2 to leaves+1 each hang on one branch to it, so starCase(21)
// puts 21 branches at bus 1.
std::string starCase(int leaves) {
    CaseBuilder b;
    b.bus({.number = 1, .type = 3});
    for (int k = 2; k <= leaves + 1; ++k) {
        b.bus({.number = k, .loadP = 1});
        b.branch({.from = 1, .to = k});
    }
    return b.text();
}

TEST(LavEstimator, MalformedInputsGiveTheirStatusAndLogLine) {
    struct Case {
        const char* name;
        std::string caseText;
        std::vector<Meter> meters;
        std::string parameterText;
        int status;
        const char* log;
    };
    // Only kind-1 meters, with buses 1 and 2 repeated, so there are five meters for the three-bus
    // case yet nothing fixes the angles.
    std::vector<Meter> voltagesOnly = {
        {1, 1, 0, 1.0}, {1, 2, 0, 1.0}, {1, 3, 0, 1.0}, {1, 1, 0, 1.0}, {1, 2, 0, 1.0}};
    std::vector<Meter> starMeters;
    for (int k = 1; k <= 22; ++k) starMeters.push_back({1, k, 0, 1.0});
    std::vector<Meter> hubInjections;
    // One kind-1 meter per bus of starCase(20), which has 21 buses.
    for (int k = 1; k <= 21; ++k) hubInjections.push_back({1, k, 0, 1.0});
    // Injections at the swing bus, the hub of 20 branches: 41 Jacobian entries each.
    const int hubRows = tarvex::engine::kLavMaxJacobianEntries / 40 + 1;
    // The meter count is 21 + hubRows, which must fit the meter table so the Jacobian limit is hit
    // first; hubRows times 41 entries always exceeds the limit, e.g. a limit of 4000 gives 101
    // rows and 4141 entries.
    static_assert(tarvex::engine::kLavMaxJacobianEntries / 40 + 22 <=
                  tarvex::engine::kLavMaxMeasurements);
    for (int k = 0; k < hubRows; ++k) hubInjections.push_back({2, 1, 0, 0.0});
    const std::string jacobianFull = " ERROR: THE JACOBIAN HAS MORE THAN " +
                                     std::to_string(tarvex::engine::kLavMaxJacobianEntries) +
                                     " ENTRIES";
    std::vector<Meter> unknownBus = threeBusMeters();
    // A flow on 1-3, where the case has no branch, expects status 44 and the pair in the log.
    unknownBus.push_back({4, 1, 3, 0.1});
    std::vector<Meter> zeroSd = threeBusMeters();
    // Index 2 is the third meter, kind 3 at bus 2.
    zeroSd[2].sd = 0.0;
    // Each case names the status expected in the estimate file and a substring that must appear
    // somewhere in ERROR.LOG.
    const std::vector<Case> cases = {
        {"21 branches at one bus", starCase(21), starMeters, wlsParameters(), 30,
         " INSUFFICIENT STORAGE FOR IADJ and NOADJ;\n INCREASE DIMENSION AND RERUN"},
        // No meter sees the angles: the state is unobservable, not a failed program.
        {"voltages only", threeBusCase(0.01, 0.1), voltagesOnly, wlsParameters(), 32,
         "MINRATIO RETURNED A NEGATIVE IMIN\n\n\n          **** SYSTEM IS UNOBSERVABLE (!) ****"},
        // More Jacobian entries than the table holds is a capacity, not a failed program.
        {"Jacobian table full", starCase(20), hubInjections, wlsParameters(), 48,
         jacobianFull.c_str()},
        {"open line", threeBusCase(0.0, 0.0), threeBusMeters(), wlsParameters(), 41,
         " ERROR: LINE    2-   3 IS OPEN !"},
        {"flow without branch", threeBusCase(0.01, 0.1), unknownBus, wlsParameters(), 44, "1-3"},
        {"zero deviation", threeBusCase(0.01, 0.1), zeroSd, wlsParameters(), 45,
         "STANDARD DEVIATION"},
        {"settings", threeBusCase(0.01, 0.1), threeBusMeters(), "x\n", 46, "parameter.dat"},
        {"a billion iterations", threeBusCase(0.01, 0.1), threeBusMeters(),
         wlsParameters(0, 999999999, 1e-30), 46, "MAXITW = 999999999 IS OUTSIDE 0 TO 1000"},
        {"negative tolerance", threeBusCase(0.01, 0.1), threeBusMeters(), wlsParameters(0, 20, -1),
         46, "TOLW MUST BE GREATER THAN 0"},
        {"fewer meters than states",
         threeBusCase(0.01, 0.1),
         {{1, 1, 0, 1.0}},
         wlsParameters(),
         48,
         "FEWER MEASUREMENTS THAN STATES"},
    };
    // A fresh work directory per case keeps one case's output files and log from being read by the
    // next.
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        runLav(c.caseText, c.meters, c.parameterText);
        EXPECT_EQ(statusOf(tarvex::files::kMeasurementEstimates), c.status) << c.name;
        const std::string log = readFileText("ERROR.LOG");
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ":\n" << log;
    }
}

} // namespace
