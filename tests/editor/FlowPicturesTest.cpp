// The pictures of a solved power flow on the diagram: the flow arrows, the loading and
// voltage colours, their legend and the result tooltips.
#include "editor/DiagramPainter.h"
#include "editor/FlowArrows.h"
#include "editor/FlowColours.h"
#include "editor/FlowLegend.h"
#include "editor/ResultTooltip.h"
#include "engine/core/PowerFlow.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowCommands.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

namespace tarvex::test {
namespace {

using Loading = CFlowColours::Loading;
using Voltage = CFlowColours::Voltage;

// Bus 1 at the left, bus 2 at the right, joined by a branch drawn from bus 1 to bus 2,
// solved in Power Flow mode on a 100 MVA base.
class FlowPicturesTest : public ::testing::Test {
protected:
    CSkemtorDoc doc;
    CSkemtorApp app;

    // Builds a two-bus network whose single branch runs along y -200 from (60, -200) to (460,
    // -200), then marks power-flow results as on display, which painting, arrows and tooltips
    // below all require. The default solution puts 0.40 + j0.10 p.u. into the branch at bus 1 and
    // takes 0.39 + j0.08 p.u. out at bus 2; on the 100 MVA base that is 40 MW in and 1.00 MW, 2.00
    // MVAr of losses, as the tooltip test expects.
    void SetUp() override {
        doc.AddBus(std::make_unique<CBus>(100, -200, 1, 1));
        doc.AddBus(std::make_unique<CBus>(500, -200, 1, 2));
        const CPointL points[2] = {{60, -200}, {460, -200}};
        doc.AddLine(std::make_unique<CLine>(points, 2, 1, 1, 2, 1, app));
        app.m_mode = CSkemtorApp::Mode::PowerFlow;
        app.m_resultState = CSkemtorApp::kPowerFlowResults;
        Solve(0.40, 0.10, -0.39, -0.08);
    }

    CLine& Branch() { return *doc.GetLine(0); }

    // The branch's flows in p.u. at both ends, and the buses' voltages.
    void Solve(double p1, double q1, double p2, double q2) {
        // The last argument picks the end the flow belongs to; end 1 and end 2 are set separately,
        // so a test can solve one end alone.
        Branch().SetFlowResult(p1, q1, 1);
        Branch().SetFlowResult(p2, q2, 2);
        // The first two values are each bus's voltage and angle: 1.02 p.u. at bus 1 and 0.97 p.u.
        // at -3.5 degrees at bus 2, which the tooltip test reads back.
        doc.GetBus(0)->SetPowerFlowResult(1.02, 0.0, 40.5, 12.0, 1);
        doc.GetBus(1)->SetPowerFlowResult(0.97, -3.5, 0.0, 0.0, 1);
    }

    // Returns the surface's whole call log, so two paintings can be compared call for call to show
    // that a display option added nothing.
    std::vector<std::string> Painted(const CFlowDisplay& flows) {
        RecordingSurface surface;
        CDiagramPainter::Draw(surface, doc, app, flows);
        return surface.calls;
    }
};

// The tip of the arrow: the first corner of the triangle.
CPointL tipOf(const CFlowArrows::Arrow& arrow) {
    // The other two corners, [1] and [2], form the arrow's back, as the IEEE 14-bus test uses
    // them.
    return arrow.Corners()[0];
}

TEST_F(FlowPicturesTest, TheArrowPointsWhereTheRealPowerAtTheFirstEndGoes) {
    struct Case {
        double p1, p2;
        bool firstEndValid;
        int direction; // +1 towards bus 2 (to the right), -1 towards bus 1, 0 no arrow
    };
    // 0.40 p.u. entering at bus 1 flows towards bus 2 (+1); -0.25 flows back towards bus 1. With
    // the first end unsolved the sign of the second end is read reversed. 0.0003 p.u. on 100 MVA
    // is 0.03 MW, too small for an arrow.
    for (const Case& c : {Case{0.40, -0.39, true, +1}, Case{-0.25, 0.26, true, -1},
                          // Only the second end solved: its flow entering bus 2 says the
                          // power goes from bus 1 to bus 2.
                          Case{0.0, -0.30, false, +1}, Case{0.0, 0.30, false, -1},
                          Case{0.0003, -0.0003, true, 0}}) {
        SCOPED_TRACE(c.p1);
        // End 0 before each case, so that a case with firstEndValid false carries no first-end
        // flow from the case before it.
        Branch().SetFlowResult(0, 0, 0);
        if (c.firstEndValid) Branch().SetFlowResult(c.p1, 0.0, 1);
        Branch().SetFlowResult(c.p2, 0.0, 2);
        // The 100 MVA base turns the p.u. flow into the megawatts that decide whether there is an
        // arrow at all.
        const std::optional<CFlowArrows::Arrow> arrow = CFlowArrows::Still(Branch(), 100.0);
        if (c.direction == 0) {
            EXPECT_FALSE(arrow.has_value()) << "a flow of 0.03 MW has no arrow";
            continue;
        }
        ASSERT_TRUE(arrow.has_value());
        EXPECT_EQ(tipOf(*arrow).y, -200);
        // The arrow's x is its position on the branch, so a tip to the right of it means the arrow
        // points towards bus 2.
        EXPECT_EQ((tipOf(*arrow).x > arrow->x) ? 1 : -1, c.direction);
        // The drawn line runs from x 60 to x 460, whose middle is 260.
        EXPECT_NEAR(arrow->x, 260, 1.0) << "at the middle of the drawn line";
    }
}

// Length rises strictly with megawatts over 1, 10, 50 and 150 MW, ignores the sign and stops at
// kMaxLength; speed rises the same way and stops at kMaxSpeed.
TEST_F(FlowPicturesTest, TheArrowGrowsWithTheMegawattsUpToACap) {
    double previous = 0.0;
    for (double mw : {1.0, 10.0, 50.0, 150.0}) {
        const double length = CFlowArrows::LengthFor(mw);
        EXPECT_GT(length, previous) << mw;
        previous = length;
    }
    EXPECT_EQ(CFlowArrows::LengthFor(-150.0), CFlowArrows::LengthFor(150.0));
    EXPECT_EQ(CFlowArrows::LengthFor(5000.0), CFlowArrows::kMaxLength);
    EXPECT_LT(CFlowArrows::SpeedFor(10.0), CFlowArrows::SpeedFor(100.0));
    EXPECT_EQ(CFlowArrows::SpeedFor(1e5), CFlowArrows::kMaxSpeed);
}

// On the IEEE 14-bus case as imported and solved by the engine, every arrow's tip is
// nearer than its back to the bus that receives the power: the end whose flow into the
// branch is negative. A reversed sign or a branch drawn the other way round fails here.
TEST(FlowArrowsOnIeee14, EveryArrowPointsToTheBusThatReceivesThePower) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(
        CDocumentFile::Load(std::string(TARVEX_SOURCE_DIR) + "/examples/ieee14.tvx", doc, app).ok);
    ScopedWorkDir dir;
    app.m_mode = CSkemtorApp::Mode::PowerFlow;
    FakeUserInterface ui;
    // The run's result state, checked next, shows whether the engine actually solved the case
    // before any arrow is judged.
    CPowerFlowCommands(doc, app, ui, CErrorReporter{{}}, tarvex::engine::PFLINFLO).RunPowerFlow();
    ASSERT_EQ(app.m_resultState, CSkemtorApp::kPowerFlowResults);
    // Distance from a point to a bus bar's rectangle, zero inside it. For a point (0, 0) and a
    // rectangle spanning x 3 to 5 and y -1 to 1: dx = max(3, 0, -5) = 3, dy = max(-1, 0, -1) = 0,
    // so the distance is 3.
    auto distance = [](CPointL p, const CRectL& r) {
        const double dx = std::max({r.m_xMin - p.x, 0, p.x - r.m_xMax});
        const double dy = std::max({r.m_yMin - p.y, 0, p.y - r.m_yMax});
        return std::hypot(dx, dy);
    };
    int arrows = 0;
    for (const auto& line : doc.LineArray()) {
        SCOPED_TRACE(std::to_string(line->m_bus1) + "-" + std::to_string(line->m_bus2));
        // Both ends must be solved, so the receiving end below comes from real results and not
        // from a default.
        ASSERT_TRUE(line->m_flowValid1 && line->m_flowValid2);
        const auto arrow = CFlowArrows::Still(*line, app.m_mvaBase);
        // Branches with too little flow have no arrow and are skipped; the count after the loop
        // makes sure most branches were still checked.
        if (!arrow) continue;
        ++arrows;
        // A negative flow into the branch at bus 2 means power leaves the branch there, so bus 2
        // receives; otherwise bus 1 does.
        const int receiving = line->m_flowP2 < 0 ? line->m_bus2 : line->m_bus1;
        const CRectL bar = doc.FindBus(receiving)->GetRect();
        const auto corners = arrow->Corners();
        // Midpoint of the two back corners, in integer coordinates.
        const CPointL back{(corners[1].x + corners[2].x) / 2, (corners[1].y + corners[2].y) / 2};
        EXPECT_LT(distance(corners[0], bar), distance(back, bar));
    }
    EXPECT_GT(arrows, doc.GetLineCount() / 2);
}

// The percentage uses whichever end has the larger apparent power. Case 5: |-1.0 + j0.2| is about
// 1.02 p.u. and |1.05| is 1.05 p.u., so 105 MVA of a 200 MVA rating gives 52.5 %, Moderate. A
// rating of 0 gives Unrated however large the flow.
TEST_F(FlowPicturesTest, LoadingBandsByTheLargerApparentPowerOfTheTwoEnds) {
    struct Case {
        double p1, q1, p2, q2;
        int rating; // MVA; 0 unrated
        Loading expected;
    };
    // 100 MVA base: 0.3 + j0.4 p.u. is 50 MVA.
    for (const Case& c : {Case{0.30, 0.40, -0.30, -0.38, 100, Loading::Moderate},
                          Case{0.49, 0.0, -0.48, 0.0, 100, Loading::Light},
                          Case{0.79, 0.0, -0.81, 0.0, 100, Loading::Heavy},
                          Case{0.50, 0.0, -0.50, 0.0, 50, Loading::Over},
                          Case{-1.0, 0.2, 1.05, 0.0, 200, Loading::Moderate},
                          Case{0.99, 0.0, -0.99, 0.0, 100, Loading::Heavy},
                          Case{5.0, 0.0, -4.9, 0.0, 0, Loading::Unrated}}) {
        SCOPED_TRACE(std::to_string(c.p1) + " rating " + std::to_string(c.rating));
        Solve(c.p1, c.q1, c.p2, c.q2);
        Branch().m_mvaLimit = c.rating;
        EXPECT_EQ(CFlowColours::Classify(CFlowColours::LoadingPercent(Branch(), 100.0)),
                  c.expected);
    }
    struct Threshold {
        double percent;
        Loading expected;
    };
    // The bands start at 50, 80 and 100 % inclusive: below 50 Light, then Moderate, Heavy, and
    // Over from 100 % up.
    for (const Threshold& t : {Threshold{49.99, Loading::Light}, Threshold{50.0, Loading::Moderate},
                               Threshold{79.99, Loading::Moderate}, Threshold{80.0, Loading::Heavy},
                               Threshold{99.99, Loading::Heavy}, Threshold{100.0, Loading::Over}})
        EXPECT_EQ(CFlowColours::Classify(t.percent), t.expected) << t.percent;
}

TEST_F(FlowPicturesTest, VoltageBandsAroundOnePerUnitAgainstTheLimits) {
    struct Case {
        double vMin, vMax; // the settings
        double voltage;
        Voltage expected;
    };
    // The normal band is a quarter of the limits' width on each side of 1 p.u.: 0.95 - 1.05 gives
    // 0.975 - 1.025, and 0.90 - 1.10 gives 0.95 - 1.05, so 0.94 is Low there. The limits
    // themselves still count as Low and High; only values beyond them are Under or Over. Limits
    // reversed or both zero fall back to 0.95 - 1.05.
    for (const Case& c :
         {// The settings' band 0.95 - 1.05: normal within 0.025 of 1 p.u.
          Case{0.95, 1.05, 0.94, Voltage::Under}, Case{0.95, 1.05, 0.95, Voltage::Low},
          Case{0.95, 1.05, 0.974, Voltage::Low}, Case{0.95, 1.05, 0.976, Voltage::Normal},
          Case{0.95, 1.05, 1.024, Voltage::Normal}, Case{0.95, 1.05, 1.026, Voltage::High},
          Case{0.95, 1.05, 1.05, Voltage::High}, Case{0.95, 1.05, 1.051, Voltage::Over},
          // A wider band of the settings moves the thresholds.
          Case{0.90, 1.10, 0.94, Voltage::Low}, Case{0.90, 1.10, 1.04, Voltage::Normal},
          Case{0.90, 1.10, 1.11, Voltage::Over},
          // Limits that make no band: 0.95 - 1.05.
          Case{1.10, 0.90, 0.94, Voltage::Under}, Case{0.0, 0.0, 1.06, Voltage::Over}}) {
        SCOPED_TRACE(std::to_string(c.vMin) + "-" + std::to_string(c.vMax) + " V " +
                     std::to_string(c.voltage));
        app.m_vMin = c.vMin;
        app.m_vMax = c.vMax;
        EXPECT_EQ(CFlowColours::Classify(c.voltage, CFlowColours::VoltageBand(app)), c.expected);
    }
}

// With no rating the branch takes the neutral Unrated colour. Bus 2 at 0.97 p.u. falls between
// 0.95 and 0.975 and is Low, while bus 1 at 1.02 p.u. is Normal. The one polygon is the branch's
// flow arrow.
TEST_F(FlowPicturesTest, ColoursArePaintedOnlyWhenAskedAndWithResultsOnDisplay) {
    Branch().m_mvaLimit = 0;
    CFlowDisplay flows;
    flows.loadingColours = flows.voltageColours = flows.arrows = true;
    auto count = [](const std::vector<std::string>& calls, const std::string& what) {
        return std::count(calls.begin(), calls.end(), what);
    };
    const std::string neutral = "pen solid 2 " + ToString(CFlowColours::Colour(Loading::Unrated));
    const std::string under = "brush solid " + ToString(CFlowColours::Colour(Voltage::Low));
    const std::string normal = "brush solid " + ToString(CFlowColours::Colour(Voltage::Normal));

    std::vector<std::string> calls = Painted(flows);
    EXPECT_EQ(count(calls, neutral), 1) << "the unrated branch in the neutral colour";
    EXPECT_EQ(count(calls, under), 1) << "bus 2 at 0.97 p.u.";
    EXPECT_EQ(count(calls, normal), 1) << "bus 1 at 1.02 p.u.";
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("polygon", 0) == 0; }),
              1);

    // A rated branch at 41 % takes the light colour instead.
    Branch().m_mvaLimit = 100;
    calls = Painted(flows);
    EXPECT_EQ(count(calls, neutral), 0);
    EXPECT_EQ(count(calls, "pen solid 2 " + ToString(CFlowColours::Colour(Loading::Light))), 1);

    // Without results on display (another mode), or with the toggles off, nothing of it.
    const std::vector<std::string> plain = Painted({});
    app.m_mode = CSkemtorApp::Mode::NetworkEdit;
    // In Network Edit mode the results are not on display, so even with every toggle on the
    // painting equals a plain one.
    EXPECT_EQ(Painted(flows), Painted({}));
    app.m_mode = CSkemtorApp::Mode::PowerFlow;
    EXPECT_EQ(count(plain, under) + count(plain, normal), 0);
    EXPECT_EQ(std::count_if(plain.begin(), plain.end(),
                            [](const std::string& call) { return call.rfind("polygon", 0) == 0; }),
              0);
}

TEST_F(FlowPicturesTest, TheLegendStatesTheBandAndTheLoadingBandsInUse) {
    CFlowDisplay flows;
    // With no toggle on there is no legend at all.
    EXPECT_TRUE(CFlowLegend::Blocks(flows, app).empty());
    flows.voltageColours = true;
    app.m_vMin = 0.9;
    app.m_vMax = 1.1;
    std::vector<CFlowLegend::Block> blocks = CFlowLegend::Blocks(flows, app);
    ASSERT_EQ(blocks.size(), 1u);
    // With limits 0.9 - 1.1 the middle row is 1 p.u. plus or minus a quarter of 0.2, which gives
    // 0.95 - 1.05.
    EXPECT_EQ(blocks[0].rows.front().text, "above 1.100 p.u.");
    EXPECT_EQ(blocks[0].rows[2].text, "0.950 - 1.050 p.u.");
    EXPECT_EQ(blocks[0].rows.back().text, "below 0.900 p.u.");

    flows.loadingColours = true;
    blocks = CFlowLegend::Blocks(flows, app);
    // With both toggles on, the loading block comes first, ending with its row for unrated
    // branches.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].rows.back().text, "no MVA rating");
    RecordingSurface surface;
    CFlowLegend::Draw(surface, blocks, 10, 20, +1);
    const auto texts = surface.Calls("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.front().find("[Branch loading (% of MVA rating)]"), std::string::npos);
    // Rows go down the page: each text below the one before.
    int previous = 0;
    for (const std::string& text : texts) {
        // Each recorded text call holds its position after the first comma; the number after that
        // comma must grow row by row.
        const int y = std::stoi(text.substr(text.find(',') + 1));
        EXPECT_GT(y, previous) << text;
        previous = y;
    }
}

// The bus prices of an optimal power flow: five equal bands from the cheapest to the
// dearest bus, the binding branch and bus outlined, a legend in $/MWh; nothing of it
// while a plain power flow's results are on display.
TEST_F(FlowPicturesTest, PriceColoursShowOnlyWithAnOptimalPowerFlowsPrices) {
    // The range 20 - 25 $/MWh splits into bands 1.0 wide: 20.99 is still band 0, while 21.0 starts
    // band 1. Prices outside the range are held to the first or the last band, so 19.0 is band 0
    // and 26.0 is band 4.
    const CFlowColours::PriceScale scale{20.0, 25.0};
    const struct {
        double price;
        int band;
    } bands[] = {{19.0, 0}, {20.0, 0},  {20.99, 0}, {21.0, 1},
                 {23.5, 3}, {24.99, 4}, {25.0, 4},  {26.0, 4}};
    for (const auto& b : bands)
        EXPECT_EQ(CFlowColours::PriceBand(b.price, scale), b.band) << b.price;
    // A range only 0.004 wide puts the price in the middle band.
    EXPECT_EQ(CFlowColours::PriceBand(20.0, {20.0, 20.004}), CFlowColours::kPriceBands / 2);

    doc.GetBus(0)->m_opfPrice = 20.0;
    doc.GetBus(1)->m_opfPrice = 25.0;
    doc.GetBus(0)->m_opfPriceValid = doc.GetBus(1)->m_opfPriceValid = 1;
    // -1 marks bus 2 as held at its lower voltage limit, and the branch is marked binding; both
    // are outlined below.
    doc.GetBus(1)->m_opfVoltageLimit = -1;
    Branch().m_opfBinding = 1;
    app.m_opfPriceLow = 20.0;
    app.m_opfPriceHigh = 25.0;
    CFlowDisplay flows;
    flows.priceColours = true;
    // Prices are on, but the results on display are a plain power flow's, so neither painting nor
    // legend changes.
    EXPECT_EQ(Painted(flows), Painted({})) << "a power flow's results";
    EXPECT_TRUE(CFlowLegend::Blocks(flows, app).empty());

    app.m_mode = CSkemtorApp::Mode::OptimalPowerFlow;
    app.m_resultState = CSkemtorApp::kOptimalPowerFlowResults;
    const std::vector<std::string> calls = Painted(flows);
    const auto count = [&](const std::string& what) {
        return std::count(calls.begin(), calls.end(), what);
    };
    // The cheapest bus fills with band 0 and the dearest with band 4; the binding branch is
    // outlined with a width 7 pen and bus 2 with a width 3 pen.
    EXPECT_EQ(count("brush solid " + ToString(CFlowColours::PriceColour(0))), 1);
    EXPECT_EQ(count("brush solid " + ToString(CFlowColours::PriceColour(4))), 1);
    EXPECT_EQ(count("pen solid 7 " + ToString(CFlowColours::BindingColour())), 1) << "the branch";
    EXPECT_EQ(count("pen solid 3 " + ToString(CFlowColours::BindingColour())), 1) << "bus 2";
    const std::string tip = CResultTooltip::ForBus(*doc.GetBus(1), app);
    EXPECT_NE(tip.find("\nIncremental cost λ = 25.00 $/MWh\nHeld at its lower voltage limit"),
              std::string::npos)
        << tip;
    EXPECT_NE(CResultTooltip::ForBranch(Branch(), doc, app).find("\nHeld at its rating"),
              std::string::npos);
    doc.GetBus(1)->m_opfVoltageLimit = 0;
    Branch().m_opfBinding = 0;
    // With the limit and binding marks cleared, no bus outline is drawn.
    const std::vector<std::string> free = Painted(flows);
    EXPECT_EQ(std::count(free.begin(), free.end(),
                         "pen solid 3 " + ToString(CFlowColours::BindingColour())),
              0);

    const auto blocks = CFlowLegend::Blocks(flows, app);
    ASSERT_EQ(blocks.size(), 1u);
    // Five price rows run from the dearest band at the top to the cheapest, and the last row
    // explains the binding colour.
    ASSERT_EQ(blocks[0].rows.size(), 6u);
    EXPECT_EQ(blocks[0].rows.front().text, "24.00 - 25.00 $/MWh");
    EXPECT_EQ(blocks[0].rows[4].text, "20.00 - 21.00 $/MWh");
    EXPECT_EQ(blocks[0].rows.back().colour, CFlowColours::BindingColour());
}

TEST_F(FlowPicturesTest, TooltipsGiveTheFullResultsWithUnits) {
    Branch().m_mvaLimit = 50;
    doc.GetBus(1)->m_loadP = 39.0;
    doc.GetBus(1)->m_loadQ = 8.0;
    // The name's runs of spaces and trailing space are squeezed and trimmed in the tooltip, which
    // shows "Bus 2 LV".
    doc.GetBus(1)->m_name = "Bus 2     LV ";
    const std::string bus = CResultTooltip::ForBus(*doc.GetBus(1), app);
    EXPECT_EQ(bus, "Bus 2 \"Bus 2 LV\" (load)\n"
                   "V = 0.9700 p.u.   angle = -3.50\xC2\xB0\n"
                   "Generation: P = 0.00 MW, Q = 0.00 MVAr\n"
                   "Load: P = 39.00 MW, Q = 8.00 MVAr\n"
                   "Voltage within the band 0.950 - 1.050 p.u.");

    const std::string branch = CResultTooltip::ForBranch(Branch(), doc, app);
    // The current at each end is the apparent power over that end's voltage.
    char currents[96];
    // 0.412 p.u. / 1.02 is about 0.4042 p.u. at bus 1, and 0.398 p.u. / 0.97 about 0.4104 p.u. at
    // bus 2. The same 41.2 MVA against the 50 MVA rating gives the 82.5 % loading.
    std::snprintf(currents, sizeof currents, "Current: %.4f p.u. at bus 1, %.4f p.u. at bus 2",
                  std::sqrt(0.40 * 0.40 + 0.10 * 0.10) / 1.02,
                  std::sqrt(0.39 * 0.39 + 0.08 * 0.08) / 0.97);
    EXPECT_EQ(branch, std::string("Line 1 - 2\n"
                                  "At bus 1: P = 40.00 MW, Q = 10.00 MVAr\n"
                                  "At bus 2: P = -39.00 MW, Q = -8.00 MVAr\n"
                                  "Losses: 1.00 MW, 2.00 MVAr\n") +
                          currents + "\nLoading: 82.5 % of 50 MVA");
    // The tooltip under the cursor: the bus bar first, then the branch.
    EXPECT_EQ(CResultTooltip::At(470, -200, doc, app), bus);
    EXPECT_EQ(CResultTooltip::At(300, -200, doc, app), branch);
    // A point on neither a bar nor a branch gives an empty tooltip.
    EXPECT_EQ(CResultTooltip::At(300, -400, doc, app), "");
    // No results on display, no tooltip.
    app.m_resultState = CSkemtorApp::kNoResults;
    // The branch still lies under the cursor, but without results on display the tooltip is empty.
    EXPECT_EQ(CResultTooltip::At(300, -200, doc, app), "");
}

} // namespace
} // namespace tarvex::test
