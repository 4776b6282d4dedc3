// The Optimal Power Flow menu of the desktop program on the bundled example: the run puts
// the dispatch on the diagram (bus results, generator costs) and Show Dispatch tells the
// student each generator's output and incremental cost and the total cost.
#include "tests/app/ProgramFixture.h"

#include <QString>

#include <filesystem>

namespace {

using tarvex::test::ProgramFixture;
using Id = CommandId;

class OptimalPowerFlowMenuTest : public ProgramFixture {
protected:
    void SetUp() override {
        const auto example =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples/optimal-power-flow.tvx";
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        trigger(Id::ModeOptimalPowerFlow);
    }
    bool enabled(Id id) {
        program->Commands().Update();
        return action(id)->isEnabled();
    }
};

TEST_F(OptimalPowerFlowMenuTest, RunPutsTheDispatchOnTheDiagramAndShowDispatchTellsIt) {
    EXPECT_FALSE(enabled(Id::ShowOptimalPowerFlowDispatch)) << "no dispatch before a run";
    trigger(Id::RunOptimalPowerFlow);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_EQ(state().m_resultState, CSkemtorApp::kOptimalPowerFlowResults);

    // Every generator's bus carries the dispatched output and the generator its cost.
    double generation = 0.0;
    for (const auto& g : doc().GeneratorArray()) {
        const CBus& bus = *doc().FindBus(g->m_bus);
        EXPECT_EQ(bus.m_pfValid, 1) << "bus " << g->m_bus;
        EXPECT_GT(g->m_realPowerCost, g->m_costPValue[0]) << "generator at bus " << g->m_bus;
        generation += bus.m_pfP;
    }
    EXPECT_GT(generation, 315.0); // the example's loads plus losses

    ASSERT_TRUE(enabled(Id::ShowOptimalPowerFlowDispatch));
    trigger(Id::ShowOptimalPowerFlowDispatch);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Optimal Power Flow Dispatch");
    for (int bus : {1, 2, 3})
        EXPECT_NE(ui.messages[0].text.find("Generator at bus " + std::to_string(bus) + ":"),
                  std::string::npos)
            << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("Total cost: "), std::string::npos);

    // Another mode's results (none after a mode change) gray it again.
    trigger(Id::ModePowerFlow);
    trigger(Id::ModeOptimalPowerFlow);
    EXPECT_FALSE(enabled(Id::ShowOptimalPowerFlowDispatch));
}

} // namespace
