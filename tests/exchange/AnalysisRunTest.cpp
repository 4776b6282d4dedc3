// The one run procedure of every analysis command, on a made-up analysis whose engine
// leaves the files each case needs: what is reported, in which order, and what is
// cleared or imported.
#include "exchange/AnalysisRun.h"

#include "exchange/AnalysisSteps.h"
#include "exchange/ErrorReporter.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;
using Outcome = CAnalysisRun::Outcome;

class AnalysisRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFileText("tvx.err", "31 The gain matrix is singular.\n");
        app.m_mode = CSkemtorApp::Mode::PowerFlow;
        doc.AddBus(std::make_unique<CBus>(100, -100, 1, doc.NextBusNumber()));
        // The results of an earlier run, on the diagram and in the working folder.
        doc.GetBus(0)->SetPowerFlowResult(1.02, -3.0, 10, 5, 1);
        app.m_resultState = CSkemtorApp::kPowerFlowResults;
        writeFileText("status.out", " 0\n");
        writeFileText("rows.out", "7\n");
    }

    // The analysis: writes in.dat, its engine leaves `outputs`; status.out holds the
    // status, rows.out must be there for a successful run and holds one number.
    CAnalysisDescription analysis(std::map<std::string, std::string> outputs) {
        CAnalysisDescription d;
        d.inputs = {{"in.dat", [this] {
                         writeFileText("in.dat", "input\n");
                         return CAnalysisInput::Written(inputWritable);
                     }}};
        d.engine = [this, outputs] {
            ++engineRuns;
            waitDepthInEngine = ui.waitDepth;
            for (const auto& [name, text] : outputs) writeFileText(name, text);
        };
        d.staleOutputs = {"status.out", "rows.out"};
        d.statusFile = "status.out";
        d.requiredOnSuccess = {"rows.out"};
        d.import = [this](CResultFile&) {
            CResultFile rows("rows.out");
            rows.ReadInt(imported);
        };
        d.resultState = CSkemtorApp::kShortCircuitResults;
        d.verdict = [] { return std::string("All faults cleared."); };
        return d;
    }

    Outcome run(const CAnalysisDescription& d) { return CAnalysisRun(doc, app, ui, errors).Run(d); }

    // Nothing of the earlier run was cleared.
    void expectUntouched() const {
        EXPECT_EQ(app.m_resultState, CSkemtorApp::kPowerFlowResults);
        EXPECT_EQ(doc.GetBus(0)->m_pfValid, 1);
        EXPECT_EQ(imported, -1);
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    CErrorReporter errors{std::vector<std::filesystem::path>{}};
    bool inputWritable = true;
    int engineRuns = 0;
    int waitDepthInEngine = 0;
    int imported = -1;
};

TEST_F(AnalysisRunTest, AMissingStatusOrRequiredFileIsNamedAndNothingIsCleared) {
    // The files of the earlier run are gone before the engine runs, so an engine that
    // writes nothing cannot pass them off as its own.
    struct Case {
        std::map<std::string, std::string> outputs;
        const char* missing;
    };
    const Case cases[] = {{{}, "status.out"},
                          {{{"status.out", "no status"}}, "status.out"},
                          {{{"status.out", " 0\n"}}, "rows.out"}};
    for (const Case& c : cases) {
        ui.messages.clear();
        EXPECT_EQ(run(analysis(c.outputs)), Outcome::ResultMissing) << c.missing;
        ASSERT_EQ(ui.messages.size(), 1u) << c.missing;
        EXPECT_EQ(ui.messages[0].text, CAnalysisSteps::MissingFileMessage(c.missing));
        expectUntouched();
    }
    EXPECT_EQ(engineRuns, 3);
}

TEST_F(AnalysisRunTest, TheEngineRunsUnderTheWaitCursorAndNoMessageShowsUnderIt) {
    inputWritable = false;
    EXPECT_EQ(run(analysis({})), Outcome::NotRun);
    EXPECT_EQ(engineRuns, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot write in.dat in " +
                                       std::filesystem::current_path().string() +
                                       ".  The analysis was not run.");
    expectUntouched();

    // A failed run: the cursor is up while the engine runs and down for the catalogue
    // message, which comes after the clear.
    inputWritable = true;
    ui.messages.clear();
    const int redrawsBefore = ui.redraws;
    EXPECT_EQ(run(analysis({{"status.out", " 31\n"}})), Outcome::EngineStatus);
    EXPECT_EQ(waitDepthInEngine, 1);
    EXPECT_EQ(ui.waitDepth, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Error: 31.  The gain matrix is singular.", 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);
    EXPECT_EQ(doc.GetBus(0)->m_pfValid, 0);
    EXPECT_EQ(imported, -1);
    EXPECT_GT(ui.redraws, redrawsBefore);
}

TEST_F(AnalysisRunTest, ASuccessfulRunImportsSetsTheResultStateAndKeepsTheVerdict) {
    CAnalysisRun runner(doc, app, ui, errors);
    EXPECT_EQ(runner.Run(analysis({{"status.out", " 0\n"}, {"rows.out", "42\n"}})),
              Outcome::Imported);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(imported, 42);
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kShortCircuitResults);
    EXPECT_EQ(doc.GetBus(0)->m_pfValid, 0) << "the power flow results were cleared first";
    EXPECT_EQ(runner.Verdict(), "All faults cleared.");
    EXPECT_EQ(app.m_statusText, "All faults cleared.");
    EXPECT_EQ(ui.analysisStatus, std::vector<std::string>{"All faults cleared."});
}

TEST_F(AnalysisRunTest, TheStatusTextOfAnEarlierRunGoesWhateverTheOutcome) {
    // A clicked element's text ("1st Largest" under the weighted least squares) must not
    // pass for the text of a later run, nor stay under a run that failed.
    struct Case {
        std::map<std::string, std::string> outputs;
        Outcome outcome;
        const char* shown;
    };
    const Case cases[] = {
        {{}, Outcome::ResultMissing, ""},
        {{{"status.out", " 31\n"}}, Outcome::EngineStatus, ""},
        {{{"status.out", " 0\n"}, {"rows.out", "3\n"}}, Outcome::Imported, "All faults cleared."}};
    for (const Case& c : cases) {
        app.m_statusText = "Z Estimates:       PMeas.: 0.45000  (1st Largest)";
        ui.analysisStatus.clear();
        EXPECT_EQ(run(analysis(c.outputs)), c.outcome) << c.shown;
        EXPECT_EQ(app.m_statusText, c.shown);
        EXPECT_EQ(ui.analysisStatus, std::vector<std::string>{c.shown});
    }
}

} // namespace
