#include "exchange/EstimationLabCommands.h"

#include "engine/estimation/Lav.h"
#include "engine/estimation/Wls.h"
#include "exchange/ErrorReporter.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/UndoStack.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::ScopedWorkDir;

// The bundled five-bus estimation example: exact meters of its power flow, every flow
// and injection with both parts.
class EstimationLabCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CDocumentFile::Load(
                        std::string(TARVEX_SOURCE_DIR) + "/examples/state-estimation.tvx", doc, app)
                        .ok);
        app.m_mode = CSkemtorApp::Mode::StateEstimation;
    }

    CEstimationLabCommands commands() {
        return CEstimationLabCommands(
            doc, app, ui, errors, [] { tarvex::engine::WLSEST(); },
            [] { tarvex::engine::LAVEST(); });
    }

    CPowerFlow& flow(int from, int to) {
        for (const auto& m : doc.PowerFlowArray())
            if (m->m_bus1 == from && m->m_bus2 == to) return *m;
        throw std::runtime_error("no flow meter");
    }
    CPowerInjection& injection(int bus) {
        for (const auto& m : doc.PowerInjectionArray())
            if (m->m_bus == bus) return *m;
        throw std::runtime_error("no injection meter");
    }
    void plant(CElement& meter, int kind, double k) {
        meter.SetSelected(1);
        ASSERT_TRUE(CEstimationLabCommands::AddGrossError(doc, kind, k));
        meter.SetSelected(0);
    }

    ScopedWorkDir dir;
    CSkemtorApp app;
    CSkemtorDoc doc;
    FakeUserInterface ui;
    CErrorReporter errors;
};

// Two gross errors planted with Add Gross Error: the elimination takes exactly those two
// quantities out of the document (the other part of each meter stays), one undo step
// each, and the diagram holds the last estimate.
TEST_F(EstimationLabCommandsTest, EliminationRemovesTheBadQuantitiesOneUndoStepEach) {
    const double p24 = flow(2, 4).m_p, p3 = injection(3).m_p;
    plant(flow(2, 4), 4, 20.0);
    plant(injection(3), 2, -20.0);
    EXPECT_DOUBLE_EQ(flow(2, 4).m_p, p24 + 20.0 * flow(2, 4).m_pSd);
    EXPECT_DOUBLE_EQ(injection(3).m_p, p3 - 20.0 * injection(3).m_pSd);

    CUndoStack history(doc, app);
    history.Checkpoint();
    int steps = 0;
    const auto result = commands().EliminateBadData([&] { steps += history.Checkpoint(); });
    ASSERT_TRUE(result);
    ASSERT_EQ(result->eliminated.size(), 2u) << result->Outcome();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(result->stop, CBadDataElimination::Stop::Passed);
    EXPECT_TRUE(std::is_permutation(result->eliminated.begin(), result->eliminated.end(),
                                    std::vector<CMeterPlace>{{4, 2, 4}, {2, 3, 0}}.begin()));
    EXPECT_EQ(flow(2, 4).m_pEnabled, 0);
    EXPECT_EQ(flow(2, 4).m_qEnabled, 1);
    EXPECT_EQ(injection(3).m_pEnabled, 0);
    EXPECT_EQ(injection(3).m_qEnabled, 1);
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kWlsResults);
    ASSERT_FALSE(ui.analysisStatus.empty());
    EXPECT_NE(ui.analysisStatus.back().find("2 meters removed"), std::string::npos)
        << ui.analysisStatus.back();
    EXPECT_NE(ui.analysisStatus.back().find("χ² test passed"), std::string::npos);

    // The last removal undoes first.
    const CMeterPlace last = result->eliminated.back();
    ASSERT_TRUE(history.Undo());
    const bool flowLast = last.kind == 4;
    EXPECT_EQ(flow(2, 4).m_pEnabled, flowLast ? 1 : 0);
    EXPECT_EQ(injection(3).m_pEnabled, flowLast ? 0 : 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(flow(2, 4).m_pEnabled, 1);
    EXPECT_EQ(injection(3).m_pEnabled, 1);
}

// With noise on, the lab draws the same noise on every run: planting a gross error moves
// that meter's measured value by k sigma and no other. LAV leaves the bad meter out and
// estimates it near its true value, where WLS spreads the error and flags it.
TEST_F(EstimationLabCommandsTest, ComparisonKeepsTheNoiseAndLavRejectsTheBadMeter) {
    app.m_noise = 1;
    const double trueP24 = flow(2, 4).m_p;
    const auto clean = commands().CompareWlsAndLav();
    ASSERT_TRUE(clean) << (ui.messages.empty() ? "" : ui.messages[0].text);
    const auto again = commands().CompareWlsAndLav();
    ASSERT_TRUE(again);
    // The noise is there: no meter reads its exact value.
    for (const auto& m : clean->meters) {
        if (m.place == CMeterPlace{4, 1, 2}) {
            EXPECT_GT(std::fabs(m.measured - flow(1, 2).m_p), 1e-7);
        }
    }
    plant(flow(2, 4), 4, 25.0);
    const auto planted = commands().CompareWlsAndLav();
    ASSERT_TRUE(planted);
    ASSERT_EQ(planted->meters.size(), clean->meters.size());
    int moved = 0;
    for (std::size_t k = 0; k < clean->meters.size(); ++k) {
        const auto& before = clean->meters[k];
        const auto& after = planted->meters[k];
        ASSERT_EQ(before.place, after.place);
        EXPECT_DOUBLE_EQ(again->meters[k].measured, before.measured);
        if (after.place == CMeterPlace{4, 2, 4}) {
            ++moved;
            EXPECT_NEAR(after.measured - before.measured, 25.0 * 0.008, 1e-9);
            EXPECT_TRUE(after.lavFlagged);
            EXPECT_TRUE(after.wlsFlagged);
            EXPECT_LT(std::fabs(after.lavEstimate - trueP24),
                      std::fabs(after.wlsEstimate - trueP24));
        } else {
            EXPECT_DOUBLE_EQ(after.measured, before.measured) << after.place.Text();
        }
    }
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(planted->buses.size(), 5u);
    EXPECT_NE(planted->Summary().find("P flow 2-4"), std::string::npos) << planted->Summary();
}

TEST_F(EstimationLabCommandsTest, GrossErrorNeedsASelectedMeterWithThatQuantity) {
    EXPECT_FALSE(CEstimationLabCommands::SelectedMeter(doc));
    EXPECT_FALSE(CEstimationLabCommands::AddGrossError(doc, 4, 20));
    CPowerFlow& f = flow(1, 2);
    f.SetSelected(1);
    f.m_qEnabled = 0;
    const auto target = CEstimationLabCommands::SelectedMeter(doc);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->active, (CMeterPlace{4, 1, 2}));
    EXPECT_EQ(target->reactive.kind, 0);
    const double q = f.m_q;
    EXPECT_FALSE(CEstimationLabCommands::AddGrossError(doc, 5, 20));
    EXPECT_EQ(f.m_q, q);
}

} // namespace
