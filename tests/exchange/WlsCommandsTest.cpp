/*
 * Drives the WLS estimation command on a three-bus chain, with either the real estimator or a
 * lambda that writes Zhat.dat, Vhat.dat and rn.dat itself. The tests then check what reaches the
 * document's meters and buses, the app's result state and status text, and the messages kept by
 * the fake user interface. SetUp builds the same network and meter set for every test and writes
 * tvx.err, whose texts for codes 31 and 101 the status and bus-limit tests look for. Each test
 * gets its command object from commands(), so the command and the test's checks share doc, app, ui
 * and errors.
 */
#include "exchange/WlsCommands.h"

#include "engine/estimation/ChiSquare.h"
#include "engine/estimation/EstimationLimits.h"
#include "engine/estimation/Wls.h"

#include "exchange/ErrorReporter.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;
using Mode = CSkemtorApp::Mode;

// Three buses in a chain with a slack bus, meters at every kind of place. The engine is
// either the real WLSEST or a stand-in that writes chosen result files.
class WlsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each status number is paired with its message text; the tests look for these texts in
        // the messages shown.
        writeFileText("tvx.err", "31 Empty gain row.\n101 Too many buses.\n");
        app.SetCaseName("THREE BUS ESTIMATION");
        app.m_mode = Mode::StateEstimation;
        for (int k = 0; k < 3; ++k) {
            auto bus = std::make_unique<CBus>(100 * (k + 1), 0, 1, doc.NextBusNumber());
            bus->m_type = k == 0 ? CBus::kSlack : CBus::kLoad;
            bus->m_voltage = 1.0;
            doc.AddBus(std::move(bus));
        }
        for (int from : {1, 2}) {
            const CPointL points[2] = {{0, 0}, {10, 0}};
            auto line = std::make_unique<CLine>(points, 2, from, 1, from + 1, 1, app);
            line->m_r = 0.01;
            line->m_x = 0.1;
            line->m_tap = 1.0;
            doc.AddLine(std::move(line));
        }
        // The last argument of each meter matches the sigma that the objective test divides by for
        // its kind: 0.004 for voltages, 0.01 for the injection and the current, 0.008 for the
        // flows.
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, 1, 1.0, 0.004));
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, 3, 0.98, 0.004));
        doc.AddPowerInjection(std::make_unique<CPowerInjection>(0, 0, 0, 2, -0.2, -0.1, 0.01));
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 1, 2, 0.5, 0.2, 0.008));
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 2, 1, -0.49, -0.19, 0.008));
        doc.AddCurrent(std::make_unique<CCurrent>(0, 0, 2, 3, 0.3, 0.01));
    }

    // Passing an empty function, as the real-engine tests do, leaves the command to run the
    // estimator itself.
    CWlsCommands commands(std::function<void()> engine) {
        return CWlsCommands(doc, app, ui, errors, std::move(engine));
    }

    // A stand-in engine writing the three result files.
    static std::function<void()> writes(std::string zhat, std::string vhat, std::string rn) {
        // The strings are captured by value so they outlive writes(); all three files are written
        // even when empty, so a status-only run still finds Vhat.dat and rn.dat.
        return [=] {
            writeFileText("Zhat.dat", zhat);
            writeFileText("Vhat.dat", vhat);
            writeFileText("rn.dat", rn);
        };
    }

    ScopedWorkDir dir;
    CSkemtorApp app;
    CSkemtorDoc doc;
    FakeUserInterface ui;
    CErrorReporter errors;
};

TEST_F(WlsCommandsTest, ImportsEstimatesVoltagesAndResidualsWithPositions) {
    // After the status 0, each row lands on the meter named by its kind and buses: "4 1 2 0.5
    // 0.49" becomes f12's real measured and estimated values, and "5 2 1" becomes f21's reactive
    // pair.
    const std::string zhat = " 0\n"
                             "      4    1    2     0.50000     0.49000\n"
                             "      5    2    1    -0.19000    -0.18500\n"
                             "      2    2          -0.20000    -0.21000\n"
                             "      1    3          0.98000     0.98100\n"
                             "      6    2    3     0.30000     0.29000\n";
    // Only buses 1 and 3 have voltage estimates, so bus 2 stays invalid.
    const std::string vhat = "         1          1.0010          0.00\n"
                             "         3          0.9810         -2.50\n";
    // Largest first: a critical entry, then residuals above and below the threshold.
    const std::string rn = "      6    2    3               0.0000     1\n"
                           "      4    1    2               5.5000     0\n"
                           "      2    2                    3.2500     0\n"
                           "      1    3                    1.0000     0\n"
                           "      5    2    1               0.5000     0\n";
    commands(writes(zhat, vhat, rn)).RunWlsEstimation();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kWlsResults);
    EXPECT_EQ(app.m_seDisplay, 1);
    EXPECT_GT(ui.redraws, 0);

    const CPowerFlow& f12 = *doc.GetPowerFlow(0);
    EXPECT_EQ(f12.m_real.valid, 1);
    EXPECT_NEAR(f12.m_real.measured, 0.5, 1e-6);
    EXPECT_NEAR(f12.m_real.estimated, 0.49, 1e-6);
    EXPECT_EQ(f12.m_reactive.valid, 0); // no reactive 1-2 entry
    // Class 2 marks a non-critical residual above the 1.96 threshold: 5.5 takes position 1 and
    // 3.25 position 2, while 1.0 and 0.5 fall below and get class 0.
    EXPECT_EQ(f12.m_real.residualClass, 2);
    EXPECT_EQ(f12.m_real.position, 1); // the critical entry before it took no position
    EXPECT_NEAR(f12.m_real.residual, 5.5, 1e-6);

    const CPowerFlow& f21 = *doc.GetPowerFlow(1);
    EXPECT_NEAR(f21.m_reactive.estimated, -0.185, 1e-6);
    EXPECT_EQ(f21.m_reactive.residualClass,
              0); // fourth non-critical entry, below the threshold anyway

    const CPowerInjection& inj = *doc.GetPowerInjection(0);
    EXPECT_NEAR(inj.m_real.estimated, -0.21, 1e-6);
    EXPECT_EQ(inj.m_real.residualClass, 2);
    EXPECT_EQ(inj.m_real.position, 2);

    const CVoltage& v3 = *doc.GetVoltage(1);
    EXPECT_NEAR(v3.m_estimated, 0.981, 1e-6);
    EXPECT_EQ(v3.m_class, 0); // below 1.96: not among the largest
    // The voltage meter at bus 1 has no Zhat row, so it stays invalid.
    EXPECT_EQ(doc.GetVoltage(0)->m_valid, 0);

    const CCurrent& current = *doc.GetCurrent(0);
    // The critical row (flag 1, residual 0) gives the current meter class 1 and position 1,
    // numbered apart from the non-critical rows.
    EXPECT_EQ(current.m_class, 1);
    EXPECT_EQ(current.m_position, 1);
    EXPECT_NEAR(current.m_estimated, 0.29, 1e-6);

    EXPECT_EQ(doc.GetBus(0)->m_seValid, 1);
    EXPECT_NEAR(doc.GetBus(0)->m_seVoltage, 1.001, 1e-6);
    EXPECT_NEAR(doc.GetBus(2)->m_seAngle, -2.5, 1e-6);
    EXPECT_EQ(doc.GetBus(1)->m_seValid, 0);
}

TEST_F(WlsCommandsTest, EngineStatusIsShownAfterTheClear) {
    // Status 31 in Zhat's first line brings its text from tvx.err, and the results already cleared
    // stay cleared.
    commands(writes(" 31\n", "", "")).RunWlsEstimation();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Empty gain row."), std::string::npos);
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);
}

TEST_F(WlsCommandsTest, MissingStatusFileEndsTheCommandNamingIt) {
    // The engine writes nothing, so the first file read, Zhat.dat, is the one named.
    commands([] {}).RunWlsEstimation();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Zhat.dat"), std::string::npos);
}

TEST_F(WlsCommandsTest, BusesBeyondTheLimitAreRefusedAndNothingIsWritten) {
    // The loop runs while the count is at most the limit, so it stops at one bus past it, each new
    // bus numbered count + 1.
    while (doc.GetBusCount() <= tarvex::engine::kEstimatorMaxBuses)
        doc.AddBus(std::make_unique<CBus>(0, 0, 1, doc.GetBusCount() + 1));
    bool ran = false;
    commands([&] { ran = true; }).RunWlsEstimation();
    EXPECT_FALSE(ran);
    // The refusal comes before the measurement file is written and before the engine is called.
    EXPECT_FALSE(std::filesystem::exists("measure.dat"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Too many buses."), std::string::npos);
}

// The real estimator on the drawn network: every meter gets its estimate, every bus its
// voltage estimate, and the meters are redundant enough for a normal status.
TEST_F(WlsCommandsTest, RealEngineEstimatesTheDrawnNetwork) {
    commands({}).RunWlsEstimation();
    // The streamed ERROR.LOG is read only when the assertion fails.
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text << readFileText("ERROR.LOG");
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kWlsResults);
    for (const auto& bus : doc.BusArray()) EXPECT_EQ(bus->m_seValid, 1);
    EXPECT_EQ(doc.GetPowerFlow(0)->m_real.valid, 1);
    EXPECT_EQ(doc.GetCurrent(0)->m_valid, 1);
    EXPECT_NEAR(doc.GetBus(0)->m_seVoltage, 1.0, 0.05);
}

// An estimate stopped by the iteration limit is drawn, but the student is told that it
// is not a solution, as after a power flow that does not converge.
TEST_F(WlsCommandsTest, UnconvergedEstimateIsShownWithAWarning) {
    // A single iteration against a 1e-12 tolerance forces a stop at the limit; the estimate is
    // still kept and drawn.
    app.m_maxIterations = 1;
    app.m_tolerance = 1e-12;
    commands({}).RunWlsEstimation();
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kWlsResults);
    EXPECT_EQ(doc.GetBus(2)->m_seValid, 1);
    ASSERT_EQ(ui.messages.size(), 1u) << readFileText("ERROR.LOG");
    EXPECT_EQ(ui.messages[0].title, "Warning: Estimate Not Converged");
    // rfind at position 0 returning 0 checks that the text starts with this prefix.
    EXPECT_EQ(ui.messages[0].text.rfind("The WLS estimation did not converge in 1 iteration "
                                        "(largest state correction ",
                                        0),
              0u)
        << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("); the estimate shown is not a solution."),
              std::string::npos);

    // Messages are cleared first so that the warning left from the first run does not count
    // against the converged run.
    ui.messages.clear();
    app.m_maxIterations = 20;
    app.m_tolerance = 1e-4;
    commands({}).RunWlsEstimation(); // converged: nothing to say
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
}

// The verdict's J is the weighted sum of squared residuals: recomputed here from the
// measured and estimated values of Zhat.dat and the meters' standard deviations.
TEST_F(WlsCommandsTest, TheVerdictGivesTheIterationsAndTheObjective) {
    commands({}).RunWlsEstimation();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    int iterations = 0;
    double objective = -1;
    // %*[s] takes the plural s without storing it, which fits iterations of at least 2.
    ASSERT_EQ(std::sscanf(app.m_statusText.c_str(), "WLS converged in %d iteration%*[s], J = %lf",
                          &iterations, &objective),
              2)
        << app.m_statusText;
    EXPECT_GE(iterations, 2);
    EXPECT_LE(iterations, app.m_maxIterations);
    // Indexed by row kind; index 0 is unused.
    const double sigmaOfKind[] = {0, 0.004, 0.01, 0.01, 0.008, 0.008, 0.01};
    CResultFile zhat("Zhat.dat");
    ASSERT_EQ(zhat.ReadErrorCode(0), 0);
    CResultFile::EstimateRow row;
    double expected = 0;
    int rows = 0;
    while (zhat.ReadEstimateRow(row)) {
        // For a flow row of 0.5 measured and 0.49 estimated, the term is (0.01 / 0.008)^2 =
        // 1.5625.
        const double r = (row.measured - row.estimated) / sigmaOfKind[row.place.kind];
        expected += r * r;
        ++rows;
    }
    ASSERT_GT(rows, 6);
    // The allowance grows with J: for J = 10, results within 0.21 pass.
    EXPECT_NEAR(objective, expected, 0.02 * expected + 0.01);
    EXPECT_GT(expected, 0.0);

    // Then the chi-square test: every meter less the 2 NB - 1 states as degrees of
    // freedom, the 0.95 quantile as threshold, passed when J is not above it.
    const std::size_t chi = app.m_statusText.find(", \u03c7\u00b2 test ");
    ASSERT_NE(chi, std::string::npos) << app.m_statusText;
    char outcome[16] = {};
    double threshold = 0;
    int dof = 0;
    // NB is read from the engine module after the run; with 3 buses the states number 2 x 3 - 1 =
    // 5.
    const int buses = tarvex::engine::wlsModule().net.NB;
    const std::string rest =
        app.m_statusText.substr(chi + std::string(", \u03c7\u00b2 test ").size());
    // Passing is told by the text starting "passed (J ≤ ", which must agree with J compared
    // against the threshold.
    const bool passed = rest.rfind("passed (J \u2264 ", 0) == 0;
    // Scanning starts at the blank after the sign that follows "(J " and reads the threshold, the
    // degrees of freedom and what comes after "freedom", at most 15 characters so that it fits
    // outcome.
    ASSERT_EQ(std::sscanf(rest.c_str() + rest.find(' ', rest.find("(J ") + 3),
                          " %lf, %d degree%*[s] of freedom%15s", &threshold, &dof, outcome),
              3)
        << app.m_statusText;
    EXPECT_EQ(dof, rows - (2 * buses - 1));
    EXPECT_NEAR(threshold, tarvex::engine::chiSquareQuantile(dof, 0.95), 0.01);
    EXPECT_EQ(passed, objective <= threshold) << app.m_statusText;
    // Nothing but the closing parenthesis may follow "freedom".
    EXPECT_EQ(std::string(outcome), ")");
}

TEST_F(WlsCommandsTest, CreateMeasurementFileWritesUnderTheChosenNameInTheWorkingFolder) {
    // The queued answer carries folders, but only its last part is kept, so the file lands as
    // meters.dat in the working folder.
    ui.fileNames.push_back(std::string("some/where/meters.dat"));
    commands({}).CreateMeasurementFile();
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].defaultName, "measure.dat");
    EXPECT_EQ(ui.saveRequests[0].filterLabel, "Data Files (*.dat)");
    EXPECT_EQ(readFileText("meters.dat").substr(0, 5), "   2\n");
    // A null answer stands for Cancel in the save dialog.
    ui.fileNames.push_back(std::nullopt); // Cancel writes nothing
    // The first file is removed so that the exists check shows the second call wrote nothing.
    std::filesystem::remove("meters.dat");
    commands({}).CreateMeasurementFile();
    EXPECT_FALSE(std::filesystem::exists("meters.dat"));
}

} // namespace
