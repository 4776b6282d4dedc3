/*
 * Tests how CBus draws itself on a RecordingSurface, which logs each call as a line of text, such
 * as "rect x1,y1,x2,y2" or "text x,y align colour font [text]", so drawings are compared as
 * strings. The tests cover the bar's outline and fill by type, where the bus number and name go,
 * and which result labels appear for each mode, result state and display choice. They also check
 * how labels placed through a CLabelLayout keep clear of other buses' ink, and the status-bar text
 * that FormatStatus writes into the application.
 */
#include "model/Bus.h"
#include "model/SkemtorApp.h"
#include "model/draw/LabelLayout.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

using tarvex::test::RecordingSurface;
using Mode = CSkemtorApp::Mode;

namespace {

// A horizontal bus whose bar lies at x 130..200, y -100..-90.
CBus horizontalBus(int type) {
    // A third argument of 1 gives a horizontal bar and 0 a vertical one (see the vertical bus
    // below); the fourth is the number shown as "B7".
    CBus bus(200, -100, 1, 7);
    bus.m_type = type;
    bus.m_name = "NORTH";
    return bus;
}

TEST(BusDrawTest, BarFillsByTypeInsideTheOutline) {
    struct Case {
        int type;
        bool selected;
        std::vector<std::string> expected;
    };
    // The outline is drawn with a hollow brush, solid black or dotted grey when selected. The fill
    // is then drawn 1 inside it on every side (131..199 against 130..200), in black for a load,
    // green for a generator and cyan for the slack.
    const Case cases[] = {
        {CBus::kLoad,
         false,
         {"pen solid 1 0,0,0", "brush hollow", "rect 130,-90,200,-100", "pen solid 1 0,0,0",
          "brush solid 0,0,0", "rect 131,-91,199,-99"}},
        {CBus::kGenerator,
         false,
         {"pen solid 1 0,0,0", "brush hollow", "rect 130,-90,200,-100", "pen solid 1 0,255,0",
          "brush solid 0,255,0", "rect 131,-91,199,-99"}},
        {CBus::kSlack,
         true,
         {"pen dotted 1 128,128,128", "brush hollow", "rect 130,-90,200,-100",
          "pen solid 1 0,255,255", "brush solid 0,255,255", "rect 131,-91,199,-99"}},
        // A type the editor never produces keeps the outline's pen and brush.
        {1,
         true,
         {"pen dotted 1 128,128,128", "brush hollow", "rect 130,-90,200,-100",
          "rect 131,-91,199,-99"}},
    };
    const CSkemtorApp app;
    for (const Case& c : cases) {
        CBus bus = horizontalBus(c.type);
        bus.SetSelected(c.selected);
        RecordingSurface surface;
        bus.Draw(surface, app, 0);
        std::vector<std::string> shapes;
        // rfind at 0 is a prefix test, so the number and name texts are dropped and only the
        // shapes are compared.
        for (const auto& call : surface.calls)
            if (call.rfind("text", 0) != 0) shapes.push_back(call);
        EXPECT_EQ(shapes, c.expected) << "type " << c.type;
    }
}

TEST(BusDrawTest, NumberAndNameBesideAHorizontalBarAndAboveAVerticalOne) {
    const CSkemtorApp app;
    RecordingSurface surface;
    horizontalBus(CBus::kLoad).Draw(surface, app, 0);
    // Both texts are right-aligned at x 120, 10 left of the bar's start at 130, and the name sits
    // 15 past the number (-87, then -72).
    EXPECT_EQ(surface.Calls("text"),
              (std::vector<std::string>{"text 120,-87 right 0,0,0 default [B7]",
                                        "text 120,-72 right 0,0,0 default [NORTH]"}));

    // Vertical bar x 190..200, y -100..-30: centred on x 195.
    CBus vertical(200, -100, 0, 12);
    vertical.m_name = "SOUTH";
    RecordingSurface verticalSurface;
    vertical.Draw(verticalSurface, app, 0);
    // On the vertical bar, which ends at y -30, the number is centred at y -10 and the name 15
    // further on, at 5.
    EXPECT_EQ(verticalSurface.Calls("text"),
              (std::vector<std::string>{"text 195,-10 center 0,0,0 default [B12]",
                                        "text 195,5 center 0,0,0 default [SOUTH]"}));
}

// One row of the label table: the first fields are set on a fresh application before DrawLabels
// runs, and texts holds the expected text calls in order.
struct LabelCase {
    const char* what;
    Mode mode;
    int resultState;
    int displayChoice;
    int seDisplay;
    int type;
    bool pfValid;
    bool seValid;
    std::vector<std::string> texts;
};

TEST(BusDrawTest, ResultLabelsByModeStateAndDisplayChoice) {
    // Labels sit right of the bar a gap away (x 204), upper at y -70 and lower at y -85,
    // each with its unit.
    const std::vector<std::string> voltages{"text 204,-70 left 0,0,0 label [0.982 p.u.]",
                                            "text 204,-85 left 0,0,0 label [-3.14\xC2\xB0]"};
    const std::vector<std::string> generation{"text 204,-70 left 0,128,0 label [61.25 MW]",
                                              "text 204,-85 left 0,0,0 label [-12.50 MVAr]"};
    const std::vector<std::string> estimates{"text 204,-70 left 0,0,0 label [1.012 p.u.]",
                                             "text 204,-85 left 0,0,0 label [-0.46\xC2\xB0]"};
    const std::vector<std::string> none;
    // Labels need the mode to match the result state (power flow with 4, optimal power flow with
    // 7). State estimation shows valid estimates in any state. Display choice 1 shows generation
    // only for slack and generator buses, with MW in green. Display choice 2 and estimator display
    // 2 show nothing, and edit mode shows nothing.
    const LabelCase cases[] = {
        {"pf voltages", Mode::PowerFlow, 4, 0, 1, CBus::kLoad, true, false, voltages},
        {"opf voltages", Mode::OptimalPowerFlow, 7, 0, 1, CBus::kLoad, true, false, voltages},
        {"pf result invalid", Mode::PowerFlow, 4, 0, 1, CBus::kLoad, false, false, none},
        {"pf mode, opf state", Mode::PowerFlow, 7, 0, 1, CBus::kLoad, true, false, none},
        {"opf mode, pf state", Mode::OptimalPowerFlow, 4, 0, 1, CBus::kLoad, true, false, none},
        {"slack generation", Mode::PowerFlow, 4, 1, 1, CBus::kSlack, true, false, generation},
        {"pv generation", Mode::OptimalPowerFlow, 7, 1, 1, CBus::kGenerator, true, false,
         generation},
        {"pq has no generation", Mode::PowerFlow, 4, 1, 1, CBus::kLoad, true, false, none},
        {"line flows shown", Mode::PowerFlow, 4, 2, 1, CBus::kSlack, true, false, none},
        {"estimates", Mode::StateEstimation, 2, 0, 1, CBus::kLoad, false, true, estimates},
        {"estimates, any state", Mode::StateEstimation, 0, 0, 1, CBus::kLoad, false, true,
         estimates},
        {"estimate invalid", Mode::StateEstimation, 2, 0, 1, CBus::kLoad, false, false, none},
        {"residual display", Mode::StateEstimation, 2, 0, 2, CBus::kLoad, true, true, none},
        {"edit mode", Mode::NetworkEdit, 4, 0, 1, CBus::kLoad, true, true, none},
    };
    for (const LabelCase& c : cases) {
        CSkemtorApp app;
        app.m_mode = c.mode;
        app.m_resultState = c.resultState;
        app.m_displayChoice = c.displayChoice;
        app.m_seDisplay = c.seDisplay;
        CBus bus = horizontalBus(c.type);
        // The rounding these values must show: 0.98234 gives 0.982 p.u., -3.141 gives -3.14,
        // 61.2549 gives 61.25 MW and -12.5 gives -12.50 MVAr. The estimates 1.01249 and -0.456
        // become 1.012 and -0.46.
        bus.SetPowerFlowResult(0.98234, -3.141, 61.2549, -12.5, c.pfValid);
        bus.SetEstimate(1.01249, -0.456, c.seValid);
        RecordingSurface surface;
        bus.DrawLabels(surface, app);
        EXPECT_EQ(surface.Calls("text"), c.texts) << c.what;
        if (!c.texts.empty()) {
            // Each label selects the label font and puts the default font back, and a
            // coloured label leaves the text colour black for what follows.
            EXPECT_EQ(surface.calls.front(), "font label") << c.what;
            EXPECT_EQ(surface.calls.back(), "font default") << c.what;
        } else {
            // With no label to draw, not even the font is switched.
            EXPECT_TRUE(surface.calls.empty()) << c.what << "\n" << surface.Joined();
        }
    }
}

// Sets the application to show power-flow voltages, so the layout alone decides where a label
// goes.
CSkemtorApp powerFlowVoltages() {
    CSkemtorApp app;
    app.m_mode = Mode::PowerFlow;
    app.m_resultState = CSkemtorApp::kPowerFlowResults;
    app.m_displayChoice = 0;
    return app;
}

TEST(BusDrawTest, LabelsKeepAGapFromTheBarAndMoveOffTheNextBusName) {
    const CSkemtorApp app = powerFlowVoltages();
    CBus bus = horizontalBus(CBus::kLoad);
    bus.SetPowerFlowResult(0.98234, -3.141, 0, 0, 1);
    // This surface is only used to size the texts for AddInk; nothing is drawn on it.
    const RecordingSurface measure;

    // Alone, the label is right of the bar's end, a gap of 4 away from it.
    {
        CLabelLayout layout;
        bus.AddInk(layout, measure);
        RecordingSurface surface;
        bus.DrawLabels(surface, app, layout);
        EXPECT_EQ(surface.Calls("text").front(), "text 204,-70 left 0,0,0 label [0.982 p.u.]");
        // Label box x 204..274, y -97..-70: clear of the bar by the gap, on every side.
        EXPECT_EQ(layout.Obstacles().back(), (CRectL{204, -70, 274, -97}));
        // m_xMax is the bar's end at 200, so the label starts at 204.
        EXPECT_EQ(204 - bus.m_xMax, CLabelLayout::kGap);
    }

    // A bus placed 60 to the right: its name (right-aligned at x 250, 40 wide, top -72)
    // is where the label would go, so the label moves above the bar, right-aligned to
    // its end, a gap above it.
    CBus next(330, -100, 1, 8);
    next.m_name = "SOUTH";
    CLabelLayout layout;
    bus.AddInk(layout, measure);
    next.AddInk(layout, measure);
    RecordingSurface surface;
    bus.DrawLabels(surface, app, layout);
    EXPECT_EQ(surface.Calls("text"),
              (std::vector<std::string>{"text 130,-59 left 0,0,0 label [0.982 p.u.]",
                                        "text 130,-74 left 0,0,0 label [-3.14\xC2\xB0]"}));
    // The last obstacle is the label just placed, since DrawLabels adds its box after the ink of
    // the buses.
    const CRectL label = layout.Obstacles().back();
    EXPECT_EQ(label.m_yMin - bus.m_yMax, CLabelLayout::kGap);
    // Every earlier obstacle is tested against the new label with a margin of kGap - 1.
    for (std::size_t i = 0; i + 1 < layout.Obstacles().size(); ++i)
        EXPECT_FALSE(CLabelLayout::Overlap(label, layout.Obstacles()[i], CLabelLayout::kGap - 1))
            << i;
}

TEST(BusDrawTest, AVerticalBusLabelGoesRightOfTheBarOrElseLeft) {
    const CSkemtorApp app = powerFlowVoltages();
    // Bar x 190..200, y -100..-30.
    CBus bus(200, -100, 0, 12);
    bus.SetPowerFlowResult(1.0, 0.0, 0, 0, 1);
    const RecordingSurface measure;
    CLabelLayout layout;
    bus.AddInk(layout, measure);
    // Something right of the bar over its whole height.
    layout.AddObstacle({205, 0, 300, -120});
    RecordingSurface surface;
    bus.DrawLabels(surface, app, layout);
    // "1.000 p.u." is 70 wide: right-aligned a gap left of the bar.
    EXPECT_EQ(surface.Calls("text").front(), "text 116,-70 left 0,0,0 label [1.000 p.u.]");
}

TEST(BusDrawTest, StatusTextsByResultAndBusType) {
    struct Case {
        const char* what;
        Mode mode;
        int resultState;
        int seDisplay;
        int type;
        bool valid;
        double scCurrent;
        std::string text;
    };
    // Voltage is shown with four decimals and angle with two. A generator adds its reactive
    // generation, and the slack adds real generation first. An estimate shows five decimals, and a
    // short-circuit case adds the current only when it is nonzero.
    const Case cases[] = {
        {"pv", Mode::PowerFlow, 4, 1, CBus::kGenerator, true, 0,
         "Voltage: 1.0200  Angle: -2.50  Reactive Generation: 0.3512"},
        {"slack", Mode::OptimalPowerFlow, 7, 1, CBus::kSlack, true, 0,
         "Voltage: 1.0200  Angle: -2.50  Real Generation: 1.2346  Reactive Generation: 0.3512"},
        {"pq", Mode::PowerFlow, 4, 1, CBus::kLoad, true, 0, "Voltage: 1.0200  Angle: -2.50"},
        {"pf not valid", Mode::PowerFlow, 4, 1, CBus::kLoad, false, 0, ""},
        {"estimate", Mode::StateEstimation, 2, 1, CBus::kLoad, true, 0,
         "V Estimates:       Voltage: 0.99876  Angle.: -1.23457      "},
        {"no estimate", Mode::StateEstimation, 3, 1, CBus::kLoad, false, 0, "V Estimates:       "},
        {"residual display", Mode::StateEstimation, 2, 2, CBus::kLoad, true, 0, ""},
        {"fault current", Mode::ShortCircuit, 5, 1, CBus::kLoad, true, 4.5,
         "Voltage:   0.35  Angle: -12.300   Current Injection   4.50 Angle : -81.250 "},
        // With no fault current at the bus only its voltage and angle are shown.
        {"no fault current", Mode::ShortCircuit, 5, 1, CBus::kLoad, true, 0,
         "Voltage:   0.35  Angle: -12.300  "},
        {"short circuit in pf mode", Mode::PowerFlow, 5, 1, CBus::kLoad, true, 4.5, ""},
    };
    for (const Case& c : cases) {
        CSkemtorApp app;
        app.m_mode = c.mode;
        app.m_resultState = c.resultState;
        app.m_seDisplay = c.seDisplay;
        // "old" must be replaced in every case, even by an empty text, which shows that
        // FormatStatus writes the status for these states.
        app.m_statusText = "old";
        CBus bus = horizontalBus(c.type);
        bus.SetPowerFlowResult(1.02, -2.5, 1.23456, 0.35123, c.valid);
        bus.SetEstimate(0.998761, -1.234567, c.valid);
        // The output shows the order of the arguments: 4.5 is the current, -81.25 its angle,
        // 0.3512 the voltage (shown as 0.35) and -12.3 its angle.
        bus.SetShortCircuitResult(c.scCurrent, -81.25, 0.3512, -12.3);
        bus.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, c.text) << c.what;
    }
}

TEST(BusDrawTest, StatusTextIsKeptWithoutEstimatorOrLaterResults) {
    // In state estimation, states 0 and 1 leave the status untouched, whereas state 3 writes the
    // bare "V Estimates:" prefix (see the case above).
    for (int state : {0, 1}) {
        CSkemtorApp app;
        app.m_mode = Mode::StateEstimation;
        app.m_resultState = state;
        app.m_statusText = "from the last element";
        CBus bus = horizontalBus(CBus::kLoad);
        bus.SetEstimate(1.0, 0.0, 1);
        bus.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "from the last element") << "state " << state;
    }
}

} // namespace
