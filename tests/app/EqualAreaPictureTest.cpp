#include "tests/app/ProgramFixture.h"

#include "engine/stability/EqualAreaCurves.h"
#include "exchange/EqualAreaFile.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"
#include "view/VoltagePlotDrawing.h"

#include <QApplication>
#include <QLabel>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using tarvex::test::ProgramFixture;
using Id = CommandId;
namespace st = tarvex::engine::stability;

// The bundled one-machine example (H = 5 s, X'd = 0.2, line 0.3 p.u., 80 MW against a
// machine of very large inertia) with a three-phase fault at the machine's terminal,
// cleared without losing the line: the search's critical clearing time, the equal-area
// one from the reduced network and the closed form of the textbook (0.2804 s) agree to
// a time step, and the plot pane shows the picture with both.
class EqualAreaPictureTest : public ProgramFixture {
protected:
    void SetUp() override {
        frame().resize(900, 640);
        frame().show();
        QApplication::processEvents();
        const auto example =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / "one-machine-infinite-bus.tvx";
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        trigger(Id::ModeTransientStability);
        CSkemtorApp& s = state();
        s.m_tsTolerance = 0.0001;
        s.m_timeStep = 0.001;
        s.m_simTime = 1.5;
        s.m_faultKind = 0;
        s.m_faultBus1 = 1;
        s.m_faultStartTime = 0.0;
        s.m_faultClearTime = 0.2;
        s.m_plotVariableCount = 2;
        s.m_plotVariables[0] = "Bus 2";
        s.m_plotVariables[1] = "Bus 1";
    }

    std::vector<std::string> plotTexts() {
        tarvex::test::RecordingSurface surface;
        CVoltagePlotDrawing(std::filesystem::current_path(), {}).Draw(surface, state(), 900, 400);
        return surface.Calls("text");
    }
};

TEST_F(EqualAreaPictureTest, TheSearchAndTheEqualAreasAgreeToAStep) {
    trigger(Id::FindCriticalClearingTime);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    frame().IdleUpdate();
    double searched = 0, unstable = 0;
    ASSERT_EQ(std::sscanf(frame().AnalysisText()->text().toStdString().c_str(),
                          "Critical clearing time %lf s (cleared at %lf s", &searched, &unstable),
              2);

    trigger(Id::ShowEqualAreaPicture);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    const auto contents = CEqualAreaFile::Read(std::filesystem::current_path());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->machineBus, 1);
    EXPECT_EQ(contents->infiniteBus, 2);
    ASSERT_TRUE(contents->simulatedCriticalTime);
    EXPECT_DOUBLE_EQ(*contents->simulatedCriticalTime, searched);
    const st::EqualAreaPicture picture = st::analyseEqualArea(contents->curves, 0.2);
    ASSERT_EQ(picture.verdict, st::EqualAreaPicture::Verdict::Critical);
    EXPECT_NEAR(picture.tCr, 0.2804, 0.0005);
    EXPECT_LE(std::fabs(picture.tCr - searched), 0.001) << picture.tCr << " vs " << searched;
    EXPECT_TRUE(picture.inStep);

    char simulated[80];
    std::snprintf(simulated, sizeof simulated, "[Critical clearing time %.4f s (simulated)]",
                  searched);
    auto shows = [&](const std::string& wanted) {
        for (const std::string& text : plotTexts())
            if (text.find(wanted) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows(simulated));
    EXPECT_TRUE(shows("[Accelerating area A1 = "));
    // An ordinary run brings back the swing curves.
    trigger(Id::RunTransientStability);
    EXPECT_FALSE(shows("[Accelerating area A1 = "));
    EXPECT_TRUE(shows("Voltage magnitude V (p.u.)"));
}

} // namespace
