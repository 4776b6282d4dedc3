/*
 * Checks the transient-stability setup that a program start gives on the bundled three-machine
 * example: it runs at once, and choices made in one session come back on the next start. SetUp
 * writes to the error file and then starts the program on the example file. restart destroys the
 * program object and builds a new one on the same profile and working folder, so only what reached
 * disk or the profile carries over. The plotted and generatorBuses helpers read the live state and
 * document so that expectations follow the case rather than fixed bus numbers.
 */
#include "tests/app/ProgramFixture.h"

#include "engine/core/PowerFlow.h"
#include "model/Generator.h"
#include "model/Settings.h"
#include "model/StabilityDefaults.h"
#include "tests/support/FileText.h"

#include <QApplication>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::readFileText;
using tarvex::test::writeFileText;
using Id = CommandId;

// The program started on the bundled three-machine example in a fresh working folder
// (no tvx.ini) with a fresh profile, as a student's first start is.
class StabilityStartTest : public ProgramFixture {
protected:
    void SetUp() override {
        // Reads and appends rather than overwriting, so any entries already in tvx.err keep their
        // place ahead of the new line. The file is written before start() runs.
        writeFileText("tvx.err", readFileText("tvx.err") + "65 Transient settings unusable.\n");
        start();
    }

    void start() {
        const auto example =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / "transient-3-machine.tvx";
        // An ASSERT in a void helper returns only from this helper. When restart calls it, the
        // test body keeps running after a failed start.
        ASSERT_TRUE(program->Start({QString::fromStdString(example.string())}));
        // Runs the events queued during Start, so the checks see the state those events leave.
        QApplication::processEvents();
    }

    // Closes the program and starts it again on the same profile and folder.
    void restart() {
        // Destroying the old program first means anything it does on teardown is finished before
        // the new instance reads the same profile and folder.
        program.reset();
        program = std::make_unique<CDesktopApp>(
            ui, *profile, CErrorReporter(std::vector<std::filesystem::path>{}),
            [] { tarvex::engine::PFLINFLO(); });
        start();
    }

    // Only the first m_plotVariableCount slots are in use; later slots may still hold names from
    // earlier choices.
    std::vector<std::string> plotted() {
        return {state().m_plotVariables.begin(),
                state().m_plotVariables.begin() + state().m_plotVariableCount};
    }

    // Builds "Bus N" labels in generator array order, in the same format as the plot variables, so
    // front() is the first generator's bus.
    std::vector<std::string> generatorBuses() {
        std::vector<std::string> buses;
        for (const auto& generator : doc().GeneratorArray())
            buses.push_back("Bus " + std::to_string(generator->m_bus));
        return buses;
    }
};

TEST_F(StabilityStartTest, TheFirstRunAfterAStartSucceedsOnTheLabSettings) {
    const CSkemtorApp& s = state();
    EXPECT_EQ(s.m_timeStep, CStabilityDefaults::kTimeStep);
    EXPECT_EQ(s.m_simTime, CStabilityDefaults::kSimulationTime);
    EXPECT_EQ(s.m_tsTolerance, CStabilityDefaults::kTolerance);
    EXPECT_EQ(s.m_faultClearTime, CStabilityDefaults::kFaultClearTime);
    // A bus fault at the first generator's bus; the generators' buses plotted.
    ASSERT_FALSE(generatorBuses().empty());
    EXPECT_EQ(s.m_faultKind, 0);
    EXPECT_EQ("Bus " + std::to_string(s.m_faultBus1), generatorBuses().front());
    // With fewer than two generators, comparing the plotted list with the generator buses would
    // prove little.
    ASSERT_GE(generatorBuses().size(), 2u);
    EXPECT_EQ(plotted(), generatorBuses());

    // The run is issued after switching to transient-stability mode, in the order a user would
    // choose them.
    trigger(Id::ModeTransientStability);
    trigger(Id::RunTransientStability);
    // The streamed text is evaluated only when the assertion fails, and then messages is
    // non-empty, so [0] is valid.
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kTransientResults);
    // The plot file starts with two integers, read here as the curve count and then the record
    // count.
    std::istringstream plot(readFileText("dyplot.dat"));
    int curves = 0, records = 0;
    plot >> curves >> records;
    EXPECT_EQ(curves, static_cast<int>(generatorBuses().size()));
    EXPECT_GE(records, 2000);
}

// Choices are written straight into the state, and a run is made before restart, so the next start
// finds them.
TEST_F(StabilityStartTest, TheChoicesOfOneStartAreTheChoicesOfTheNext) {
    CSkemtorApp& s = state();
    s.m_plotVariableCount = 2;
    s.m_plotVariables[0] = "Bus 2";
    s.m_plotVariables[1] = "Bus 5";
    s.m_faultKind = 1;
    s.m_faultBus1 = 7;
    s.m_faultBus2 = 5;
    s.m_faultClearTime = 0.15;
    trigger(Id::ModeTransientStability);
    trigger(Id::RunTransientStability);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;

    restart();
    EXPECT_EQ(plotted(), (std::vector<std::string>{"Bus 2", "Bus 5"}));
    EXPECT_EQ(state().m_faultKind, 1);
    EXPECT_EQ(state().m_faultBus1, 7);
    EXPECT_EQ(state().m_faultBus2, 5);
    EXPECT_DOUBLE_EQ(state().m_faultClearTime, 0.15);

    // Choices that name a bus the opened case lacks give way to the defaults.
    state().m_plotVariables[1] = "Bus 40";
    state().m_faultBus1 = 40;
    trigger(Id::ModeTransientStability);
    trigger(Id::RunTransientStability);
    restart();
    EXPECT_EQ(plotted(), generatorBuses());
    EXPECT_EQ(state().m_faultKind, 0);
    EXPECT_EQ("Bus " + std::to_string(state().m_faultBus1), generatorBuses().front());
}

TEST_F(StabilityStartTest, ATvxIniThatHoldsValuesKeepsThem) {
    // A default-constructed state with only three fields changed is saved, so the rest of the file
    // holds defaults.
    CSkemtorApp kept;
    kept.m_timeStep = 0.02;
    kept.m_simTime = 1.5;
    kept.m_tsTolerance = 0.001;
    // SaveSettings returns false when it succeeds, as ASSERT_FALSE requires.
    ASSERT_FALSE(CSettings::SaveSettings(kept));
    restart();
    // The values come back at float precision: 0.02 reads as the float nearest 0.02, widened to
    // double. 1.5 is exact in float and is compared directly.
    EXPECT_DOUBLE_EQ(state().m_timeStep, static_cast<double>(0.02f));
    EXPECT_DOUBLE_EQ(state().m_simTime, 1.5);
    EXPECT_DOUBLE_EQ(state().m_tsTolerance, static_cast<double>(0.001f));
}

} // namespace
