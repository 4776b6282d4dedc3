// The observability and LAV commands with a scripted engine: the result files the
// engine leaves decide which branches turn red, which meters take which estimates and
// which are marked bad.
#include "exchange/ErrorReporter.h"
#include "exchange/LavCommands.h"
#include "exchange/ObservabilityCommands.h"
#include "exchange/WlsCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

const char* const kCatalogue = "22 The network is split.\n"
                               "40 The linear program failed.\n"
                               "101 Too many buses.\n"
                               "102 A current meter is behind an open breaker.\n";

// Three buses, line 1-2 and two parallel branches between 2 and 3 drawn in opposite
// directions; a flow meter on each direction of 2-3 and a voltage meter at bus 3.
class ObservabilityLavCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFileText("tvx.err", kCatalogue);
        app.m_mode = CSkemtorApp::Mode::StateEstimation;
        for (int k = 0; k < 3; ++k) {
            auto bus = std::make_unique<CBus>(100, -100, 1, doc.NextBusNumber());
            bus->m_type = k == 0 ? CBus::kSlack : CBus::kLoad;
            doc.AddBus(std::move(bus));
        }
        for (auto [from, to] : {std::pair{1, 2}, {2, 3}, {3, 2}}) {
            const CPointL points[2] = {{0, 0}, {10, 0}};
            doc.AddLine(std::make_unique<CLine>(points, 2, from, 1, to, 1, app));
        }
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 2, 3, 0.4, 0.1, 0.01));
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 3, 2, -0.4, -0.1, 0.01));
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, 3, 0.98, 0.004));
    }

    // An engine that leaves the given files (name, text) behind.
    std::function<void()> engine(std::vector<std::pair<std::string, std::string>> files) {
        return [this, files] {
            ++engineRuns;
            for (const auto& [name, text] : files) writeFileText(name, text);
        };
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    CErrorReporter errors{std::vector<std::filesystem::path>{}};
    int engineRuns = 0;
};

TEST_F(ObservabilityLavCommandsTest, UnobservableBranchesTurnRedInTheirOwnOrientation) {
    doc.LineArray().Get(0)->SetObservable(0); // left from an earlier run
    CObservabilityCommands(doc, app, ui, errors, engine({{"observe.out", " 0\n 2 3\n\n"}}))
        .RunObservability();
    EXPECT_EQ(engineRuns, 1);
    EXPECT_EQ(doc.LineArray().Get(0)->m_observable, 1);
    EXPECT_EQ(doc.LineArray().Get(1)->m_observable, 0);
    EXPECT_EQ(doc.LineArray().Get(2)->m_observable, 1); // drawn 3-2: not the row's pair
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kObservabilityResults);
    EXPECT_EQ(app.m_statusText, "1 branch unobservable");
    EXPECT_GT(ui.redraws, 0);
    // The inputs the engine reads were written first.
    EXPECT_FALSE(readFileText("pfinput.dat").empty());
    EXPECT_NE(readFileText("measure.dat").find("  2  3     0.40000"), std::string::npos);
}

TEST_F(ObservabilityLavCommandsTest, TheVerdictCountsTheUnobservableBranches) {
    struct Case {
        const char* rows;
        const char* verdict;
    };
    const Case cases[] = {{" 0\n", "Network observable"},
                          {" 0\n 2 3\n 1 2\n 3 4\n", "3 branches unobservable"}};
    for (const Case& c : cases) {
        CObservabilityCommands(doc, app, ui, errors, engine({{"observe.out", c.rows}}))
            .RunObservability();
        EXPECT_EQ(app.m_statusText, c.verdict);
    }
}

TEST_F(ObservabilityLavCommandsTest, ObservabilityStatusAndMissingFile) {
    CObservabilityCommands(doc, app, ui, errors, engine({{"observe.out", " 22\n"}}))
        .RunObservability();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error: 22.  The network is split.\n");
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);

    ui.messages.clear();
    doc.LineArray().Get(1)->SetObservable(0);
    CObservabilityCommands(doc, app, ui, errors, engine({})).RunObservability();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("observe.out"), std::string::npos);
    EXPECT_EQ(doc.LineArray().Get(1)->m_observable, 0); // nothing cleared
}

TEST_F(ObservabilityLavCommandsTest, TooManyBusesRunsNothing) {
    // 300 buses run (here the estimator, whose limit is the observability analysis's too),
    // 301 are refused by both.
    for (int k = 3; k < 300; ++k)
        doc.AddBus(std::make_unique<CBus>(100, -100, 1, doc.NextBusNumber()));
    CLavCommands(doc, app, ui, errors, engine({{"Zhat.dat", " 40\n"}})).RunLavEstimation();
    EXPECT_EQ(engineRuns, 1);
    doc.AddBus(std::make_unique<CBus>(100, -100, 1, doc.NextBusNumber()));
    ui.messages.clear();
    CObservabilityCommands(doc, app, ui, errors, engine({})).RunObservability();
    CLavCommands(doc, app, ui, errors, engine({{"Zhat.dat", " 40\n"}})).RunLavEstimation();
    EXPECT_EQ(engineRuns, 1);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error: 101.  Too many buses.\n");
    EXPECT_EQ(ui.messages[1].text, "Error: 101.  Too many buses.\n");
}

// A current meter on a line whose breaker is open: the case file leaves that line out, so
// the engines could only say "no branch between these buses". The commands say that a
// current meter is behind an open breaker instead (error 102), and run nothing.
TEST_F(ObservabilityLavCommandsTest, CurrentMeterBehindAnOpenBreakerIsRefused) {
    doc.AddCurrent(std::make_unique<CCurrent>(0, 0, 1, 2, 0.3, 0.01));
    doc.AddBreaker(std::make_unique<CCircuitBreaker>(0, 0, 2, 1));
    doc.GetBreaker(0)->m_closed = 0;
    CObservabilityCommands(doc, app, ui, errors, engine({})).RunObservability();
    CLavCommands(doc, app, ui, errors, engine({})).RunLavEstimation();
    CWlsCommands(doc, app, ui, errors, engine({})).RunWlsEstimation();
    EXPECT_EQ(engineRuns, 0);
    ASSERT_EQ(ui.messages.size(), 3u);
    for (const auto& message : ui.messages)
        EXPECT_EQ(message.text, "Error: 102.  A current meter is behind an open breaker.\n");
    EXPECT_FALSE(std::filesystem::exists("measure.dat"));

    ui.messages.clear();
    doc.GetBreaker(0)->m_closed = 1; // closed again: the run goes ahead
    CObservabilityCommands(doc, app, ui, errors, engine({{"observe.out", " 0\n\n"}}))
        .RunObservability();
    EXPECT_EQ(engineRuns, 1);
}

TEST_F(ObservabilityLavCommandsTest, LavEstimatesAndBadMetersReachTheDiagram) {
    const char* zhat = " 0\n"
                       "      4    2    3     0.40000     0.39000\n"
                       "      4    3    2    -0.40000    -0.39000\n"
                       "      5    2    3     0.10000     0.10000\n"
                       "      1    3          0.98000     0.97500\n";
    const char* vhat = "         1        1.0000         0.00\n"
                       "         2        0.9900        -1.50\n"
                       "         3        0.9750        -3.25\n";
    const char* rn = "      4    3    2\n";
    CLavCommands(doc, app, ui, errors,
                 engine({{"Zhat.dat", zhat}, {"Vhat.dat", vhat}, {"rn.dat", rn}}))
        .RunLavEstimation();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kLavResults);
    EXPECT_EQ(app.m_seDisplay, 1);
    const CPowerFlow& forward = *doc.PowerFlowArray().Get(0);
    const CPowerFlow& backward = *doc.PowerFlowArray().Get(1);
    EXPECT_EQ(forward.m_real.valid, 1);
    EXPECT_NEAR(forward.m_real.estimated, 0.39, 1e-6);
    EXPECT_NEAR(forward.m_reactive.estimated, 0.10, 1e-6);
    EXPECT_NEAR(backward.m_real.estimated, -0.39, 1e-6);
    EXPECT_EQ(forward.m_real.residualClass, 0);
    EXPECT_EQ(backward.m_real.residualClass, CLavCommands::kBadDataClass);
    EXPECT_EQ(backward.m_reactive.residualClass, 0);
    EXPECT_NEAR(doc.VoltageArray().Get(0)->m_estimated, 0.975, 1e-6);
    EXPECT_NEAR(doc.GetBus(2)->m_seAngle, -3.25, 1e-6);
    EXPECT_EQ(doc.GetBus(2)->m_seValid, 1);
    EXPECT_FALSE(readFileText("parameter.dat").empty());
}

} // namespace
