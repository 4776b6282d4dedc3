// Run LAV Estimation on the bundled state estimation example, with the real estimator:
// the analysis status bar says how many steps it took and how many measurements the
// estimate left out as bad data, the count the estimator's rn.dat lists; a gross error
// put into one voltage meter is among them.
#include "exchange/LavCommands.h"
#include "model/Voltage.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/FileText.h"

#include <QLabel>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using tarvex::test::ProgramFixture;
using Id = CommandId;

class LavVerdictTest : public ProgramFixture {
protected:
    void SetUp() override {
        const auto example =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples/state-estimation.tvx";
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        trigger(Id::ModeStateEstimation);
        ASSERT_GT(doc().GetVoltageCount(), 0);
    }

    // The verdict shown, taken apart: the steps and the measurements left out.
    struct Verdict {
        int iterations = -1;
        int leftOut = -1;
    };
    Verdict run() {
        trigger(Id::RunLavEstimation);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        EXPECT_EQ(state().m_resultState, CSkemtorApp::kLavResults);
        frame().IdleUpdate();
        const std::string text = frame().AnalysisText()->text().toStdString();
        Verdict verdict;
        char ending = 0;
        if (std::sscanf(text.c_str(), "LAV converged in %d iteration%*[s], no measurement%c",
                        &verdict.iterations, &ending) == 2)
            verdict.leftOut = 0;
        else
            EXPECT_EQ(std::sscanf(text.c_str(),
                                  "LAV converged in %d iteration%*[s], %d measurement%*[s] left "
                                  "out as bad data",
                                  &verdict.iterations, &verdict.leftOut),
                      2)
                << text;
        EXPECT_NE(text.find(" left out as bad data"), std::string::npos) << text;
        return verdict;
    }

    // The measurements the estimator listed in rn.dat, one per line.
    static int listedInRn() {
        std::istringstream rn(tarvex::test::readFileText("rn.dat"));
        int rows = 0;
        for (std::string line; std::getline(rn, line);)
            if (line.find_first_not_of(" \r") != std::string::npos) ++rows;
        return rows;
    }
};

TEST_F(LavVerdictTest, TheStatusBarCountsTheStepsAndTheMeasurementsLeftOut) {
    const Verdict clean = run();
    EXPECT_GE(clean.iterations, 1);
    EXPECT_LE(clean.iterations, state().m_maxIterations);
    EXPECT_EQ(clean.leftOut, listedInRn());

    // A voltage meter reading 0.3 p.u. high: a gross error the estimate leaves out.
    CVoltage& meter = *doc().VoltageArray().Get(0);
    meter.m_value += 0.3;
    const Verdict spoiled = run();
    EXPECT_GE(spoiled.iterations, 1);
    EXPECT_EQ(spoiled.leftOut, listedInRn());
    EXPECT_GE(spoiled.leftOut, 1);
    EXPECT_EQ(meter.m_class, static_cast<double>(CLavCommands::kBadDataClass));
}

} // namespace
