// The optimal power flow commands: the generator cost file byte for byte, and the run
// against the real engine on a three-bus network built here, with the dispatch brought
// into buses and generators and shown in the dispatch message.
#include "exchange/OptimalPowerFlowCommands.h"

#include "engine/opf/Opf.h"
#include "exchange/ErrorReporter.h"
#include "exchange/OpfFileWriter.h"
#include "exchange/PriceResults.h"
#include "exchange/ResultTables.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::testDataPath;
using tarvex::test::writeFileText;
using Mode = CSkemtorApp::Mode;

// Slack bus 1, generator bus 2, load bus 3 (100 MW, 30 MVAr); the generator of bus 2 is
// drawn before the one of the slack bus.
class OptimalPowerFlowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFileText("tvx.err", "70 A linear program failed.\n"
                                 "75 Cost points not increasing.\n");
        app.SetCaseName("THREE BUS DISPATCH");
        app.m_mode = Mode::OptimalPowerFlow;
        app.m_opfConstraints = 1;
        app.m_maxIterations = 20;
        app.m_tolerance = 0.001;
        app.m_vMax = 1.05;
        app.m_vMin = 0.95;
        addBus(CBus::kSlack, 1.02, 0, 0, 0);
        addBus(CBus::kGenerator, 1.01, 40, 0, 0);
        addBus(CBus::kLoad, 1.0, 0, 100, 30);
        addLine(1, 2, 0.02, 0.06);
        addLine(1, 3, 0.08, 0.24);
        addLine(2, 3, 0.06, 0.18);
        addGenerator(2, {10, 50, 100, 150}, {200, 1000, 2200, 3800});
        addGenerator(1, {20, 60, 120, 200}, {400, 1240, 2800, 5200});
    }

    void addBus(int type, double voltage, double genP, double loadP, double loadQ) {
        auto bus = std::make_unique<CBus>(100 * (doc.GetBusCount() + 1), 0, 1, doc.NextBusNumber());
        bus->m_type = type;
        bus->m_voltage = voltage;
        bus->m_genP = genP;
        bus->m_loadP = loadP;
        bus->m_loadQ = loadQ;
        doc.AddBus(std::move(bus));
    }
    void addLine(int from, int to, double r, double x) {
        const CPointL points[2] = {{0, 0}, {10, 0}};
        auto line = std::make_unique<CLine>(points, 2, from, 1, to, 1, app);
        line->m_r = r;
        line->m_x = x;
        line->m_tap = 1.0;
        line->m_mvaLimit = 500;
        doc.AddLine(std::move(line));
    }
    void addGenerator(int bus, std::array<double, 4> p, std::array<double, 4> c) {
        auto g = std::make_unique<CGenerator>(0, 0, 0, bus);
        g->m_costP = p;
        g->m_costPValue = c;
        doc.AddGenerator(std::move(g));
    }
    COptimalPowerFlowCommands commands(std::function<void()> engine = tarvex::engine::OPFMAIN) {
        return COptimalPowerFlowCommands(doc, app, ui, errors, std::move(engine));
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    CErrorReporter errors{{}};
};

TEST_F(OptimalPowerFlowCommandsTest, GeneratorFileMatchesTheGoldenFile) {
    ASSERT_TRUE(COpfFileWriter::WriteOpfGenerators(doc, app, "opfinputgen.dat"));
    EXPECT_EQ(readFileText("opfinputgen.dat"), readFileText(testDataPath("opf/opfinputgen.dat")));
    // "Minimise Losses" adds a last item to the settings line, and nothing else.
    app.m_opfMinimiseLosses = 1;
    ASSERT_TRUE(COpfFileWriter::WriteOpfGenerators(doc, app, "opfinputgen.dat"));
    std::string expected = readFileText(testDataPath("opf/opfinputgen.dat"));
    expected.insert(expected.size() - 1, " 1");
    EXPECT_EQ(readFileText("opfinputgen.dat"), expected);
}

TEST_F(OptimalPowerFlowCommandsTest, RunBringsTheDispatchIntoBusesAndGeneratorCosts) {
    commands().RunOptimalPowerFlow();
    ASSERT_TRUE(ui.messages.empty())
        << ui.messages[0].text << readFileText("ERROR.LOG") << readFileText("pfinput.dat");
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kOptimalPowerFlowResults);
    EXPECT_EQ(app.m_powerFlowBusCount, 3);

    const auto dispatch = COptimalPowerFlowCommands::ReadDispatch("opfoutput.dat");
    ASSERT_TRUE(dispatch.complete);
    ASSERT_EQ(dispatch.rows.size(), 2u);
    char verdict[64];
    std::snprintf(verdict, sizeof verdict, "Dispatch cost %.2f $/hr", dispatch.totalCost);
    EXPECT_EQ(app.m_statusText, verdict);
    EXPECT_GT(dispatch.totalCost, 0.0);
    double generation = 0.0;
    for (const auto& row : dispatch.rows) {
        const CBus& bus = *doc.FindBus(row.bus);
        EXPECT_EQ(bus.m_pfValid, 1);
        EXPECT_NEAR(bus.m_pfP, row.p, 0.01) << row.bus;
        generation += bus.m_pfP;
    }
    EXPECT_GT(generation, 100.0); // load plus losses
    // Each generator's cost is its curve at its bus's generation (between cost points the
    // straight line through them).
    for (const auto& g : doc.GeneratorArray()) {
        const double p = doc.FindBus(g->m_bus)->m_pfP;
        int j = 0;
        while (j < 2 && p > g->m_costP[j + 1]) ++j;
        const double expected =
            g->m_costPValue[j] + (p - g->m_costP[j]) *
                                     (g->m_costPValue[j + 1] - g->m_costPValue[j]) /
                                     (g->m_costP[j + 1] - g->m_costP[j]);
        EXPECT_NEAR(g->m_realPowerCost, expected, 0.01) << "generator at bus " << g->m_bus;
    }

    commands().ShowDispatch();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Optimal Power Flow Dispatch");
    // Every generator with its output and incremental cost, then the total cost.
    for (const auto& row : dispatch.rows) {
        char expected[160];
        std::snprintf(expected, sizeof expected,
                      "Generator at bus %d:  P = %.2f MW,  Q = %.2f MVAr,  incremental cost %.2f "
                      "$/MWh\n",
                      row.bus, row.p, row.q, row.lambda);
        EXPECT_NE(ui.messages[0].text.find(expected), std::string::npos) << ui.messages[0].text;
    }
    char total[80];
    std::snprintf(total, sizeof total, "\nTotal cost: %.2f $/hr", dispatch.totalCost);
    EXPECT_NE(ui.messages[0].text.find(total), std::string::npos) << ui.messages[0].text;
}

// With the line 2-3 rated below what the cheapest dispatch sends over it (and a light
// reactive load, so that no voltage limit binds): each bus takes its incremental cost from
// opfprice.out, the line is marked as held at its rating and no other is, and the results
// pane gets the bus prices in $/MWh and the binding limits.
TEST_F(OptimalPowerFlowCommandsTest, RunBringsBusPricesAndBindingRatingsIntoTheDiagram) {
    doc.FindBus(3)->m_loadQ = 5;
    for (const auto& line : doc.LineArray())
        if (line->m_bus1 == 2 && line->m_bus2 == 3) line->m_mvaLimit = 55;
    commands().RunOptimalPowerFlow();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text << readFileText("ERROR.LOG");
    const CPriceResults prices = CPriceResults::Read(".");
    ASSERT_TRUE(prices.priced);
    ASSERT_EQ(prices.buses.size(), 3u);
    double low = 1e30, high = -1e30;
    for (const auto& p : prices.buses) {
        const CBus& bus = *doc.FindBus(p.number);
        EXPECT_EQ(bus.m_opfPriceValid, 1);
        EXPECT_EQ(bus.m_opfPrice, p.lambda) << p.number;
        low = std::min(low, p.lambda);
        high = std::max(high, p.lambda);
    }
    EXPECT_EQ(app.m_opfPriceLow, low);
    EXPECT_EQ(app.m_opfPriceHigh, high);
    // The held line makes the prices differ: the load bus behind it is the dearest.
    EXPECT_GT(high - low, 0.5);
    EXPECT_EQ(doc.FindBus(3)->m_opfPrice, high);
    for (const auto& line : doc.LineArray())
        EXPECT_EQ(line->m_opfBinding, line->m_bus1 == 2 && line->m_bus2 == 3 ? 1 : 0)
            << line->m_bus1 << "-" << line->m_bus2;

    const auto tables = ResultTablesOf(doc, app, ".");
    const auto named = [&](const std::string& title) -> const CResultTable* {
        for (const auto& t : tables)
            if (t.title == title) return &t;
        return nullptr;
    };
    const CResultTable* busPrices = named("Bus prices");
    ASSERT_NE(busPrices, nullptr);
    EXPECT_EQ(busPrices->columns[2].header, "λ ($/MWh)");
    ASSERT_EQ(busPrices->rows.size(), 3u);
    EXPECT_EQ(busPrices->rows[2].cells[2].value, high);
    const CResultTable* binding = named("Binding limits");
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(binding->rows.size(), 1u);
    EXPECT_EQ(binding->rows[0].element.kind, CResultTable::Element::Kind::Branch);
    EXPECT_EQ(binding->rows[0].element.from, 2);
    EXPECT_EQ(binding->rows[0].element.to, 3);

    // The dispatch message names the cheapest and the dearest bus and the held branch.
    commands().ShowDispatch();
    ASSERT_EQ(ui.messages.size(), 1u);
    char range[160];
    std::snprintf(range, sizeof range, "costs from %.2f $/MWh at bus", low);
    EXPECT_NE(ui.messages[0].text.find(range), std::string::npos) << ui.messages[0].text;
    std::snprintf(range, sizeof range, "to %.2f $/MWh at bus 3.", high);
    EXPECT_NE(ui.messages[0].text.find(range), std::string::npos) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("Held at their rating: branch 2-3."), std::string::npos);
}

// A refused cost record: the catalogue text and the engine's line naming the generator.
TEST_F(OptimalPowerFlowCommandsTest, EngineStatusIsShownFromTheCatalogueAndResultsStayCleared) {
    doc.GetGenerator(0)->m_costP = {10, 50, 50, 150};
    commands().RunOptimalPowerFlow();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Error: 75.  Cost points not increasing.\n"
              "ERROR.LOG:\n"
              "   DATA ERROR : opfinputgen.dat, GENERATOR AT BUS 2 HAS COST POINTS NOT "
              "INCREASING IN P\n");
    EXPECT_EQ(app.m_resultState, CSkemtorApp::kNoResults);
    EXPECT_EQ(doc.FindBus(2)->m_pfValid, 0);

    // A failed program names no generator: the catalogue text and this run's own log line,
    // none left over from the run before.
    for (const auto& g : doc.GeneratorArray()) g->m_costP = {1, 2, 3, 4};
    ui.messages.clear();
    commands().RunOptimalPowerFlow();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error: 70.  A linear program failed.\n"
                                   "ERROR.LOG:\n"
                                   "   OPF ERROR : la01bd RETURNED IFAIL = 3\n"
                                   "   OPF ERROR : LOAD AND LOSSES OF 104.31 MW LIE OUTSIDE THE "
                                   "GENERATION LIMITS 2.00 TO 8.00 MW\n");
}

// A generator whose bus produces more than its last cost point keeps its previous cost.
TEST_F(OptimalPowerFlowCommandsTest, GenerationAboveTheLastCostPointKeepsThePreviousCost) {
    for (const auto& g : doc.GeneratorArray()) g->m_realPowerCost = 1234.5;
    auto engine = [] {
        writeFileText("busotp.dat", "   0\n"
                                    "   1  1.0200    0.00   250.00    10.00  2.5  0.1\n"
                                    "   2  1.0100   -1.00    60.00     5.00  0.6  0.05\n"
                                    "   3  0.9800   -3.00     0.00     0.00 -1.5 -0.4\n");
        writeFileText("branchotp.dat", "");
    };
    commands(engine).RunOptimalPowerFlow();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_DOUBLE_EQ(doc.GetGenerator(1)->m_realPowerCost, 1234.5);  // 250 MW > P4 = 200
    EXPECT_NEAR(doc.GetGenerator(0)->m_realPowerCost, 1240.0, 1e-9); // 60 MW on 1000 + 24/MW
}

} // namespace
