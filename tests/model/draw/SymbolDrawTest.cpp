/*
 * Checks, call by call, what element symbols draw on a RecordingSurface, and how a symbol is
 * placed beside a bus bar. Each case builds an element at a fixed point, sets its selection or the
 * app's mode and result state, and draws onto a fresh surface so no recorded line carries over. It
 * then compares the whole list of recorded lines, order included. Bus-attached kinds are wrapped
 * in DrawFn closures, so one loop covers every kind, orientation and selection state. Placement
 * beside a bar is checked directly on CElement::SymbolRect and CSymbolDrawing::ClearOfBar, without
 * drawing.
 */
#include "model/Capacitance.h"
#include "model/CircuitBreaker.h"
#include "model/Current.h"
#include "model/Generator.h"
#include "model/PowerFlow.h"
#include "model/PowerInjection.h"
#include "model/Short.h"
#include "model/SkemtorApp.h"
#include "model/Voltage.h"
#include "model/Zground.h"
#include "model/draw/SymbolDrawing.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using tarvex::test::RecordingSurface;
using Mode = CSkemtorApp::Mode;

namespace {

// Every bus-attached symbol placed at (200, -100) in each orientation, drawn through
// a function that builds it.
using DrawFn = std::function<void(RecordingSurface&, int orientation, bool selected)>;

// The generic form suits constructors that take position, orientation and one more argument; the
// two specialisations below give CPowerInjection and CVoltage the extra arguments their
// constructors take.
template <typename Element> Element make(int orientation) {
    return Element(200, -100, orientation, 4);
}
template <> CPowerInjection make<CPowerInjection>(int orientation) {
    return CPowerInjection(200, -100, orientation, 4, 0, 0, 0.001);
}
template <> CVoltage make<CVoltage>(int orientation) {
    return CVoltage(200, -100, orientation, 4, 1.0, 0.001);
}

// Each call of the closure builds a new element and a default CSkemtorApp, so the selection set
// for one case cannot leak into the next; Draw is always called with 0 as its last argument here.
template <typename Element> DrawFn drawer() {
    return [](RecordingSurface& surface, int orientation, bool selected) {
        Element element = make<Element>(orientation);
        element.SetSelected(selected);
        const CSkemtorApp app;
        element.Draw(surface, app, 0);
    };
}

// Six kinds times four orientations times two selection states gives 48 separate drawings, each on
// its own surface.
TEST(SymbolDrawTest, BusAttachedSymbolsDrawAnOutlineAndTheirGlyphAtTheUpperLeftCorner) {
    struct Kind {
        const char* glyph;
        bool generator;
        DrawFn draw;
    };
    const Kind kinds[] = {
        {"capacitor", false, drawer<CCapacitance>()},
        {"fault", false, drawer<CShort>()},
        {"zground", false, drawer<CZground>()},
        {"injection", false, drawer<CPowerInjection>()},
        {"voltage", false, drawer<CVoltage>()},
        {"generator", true, drawer<CGenerator>()},
    };
    // Upper-left corners relative to the placing point, as the placement ghost has them:
    // 20 x 10 symbols, and 25 x 16 for the generator.
    struct Corner {
        int orientation;
        const char* rect;
        const char* corner;
        const char* generatorRect;
        const char* generatorCorner;
    };
    // The rect strings use RecordingSurface's order xMin,yMax,xMax,yMin, and the corner is (xMin,
    // yMax); e.g. orientation 0 of a 20 x 10 symbol spans x 180..200 and y -105..-95, so the glyph
    // goes at 180,-95.
    const Corner corners[] = {
        {0, "180,-95,200,-105", "180,-95", "175,-92,200,-108", "175,-92"},
        {90, "195,-100,205,-120", "195,-100", "192,-100,208,-125", "192,-100"},
        {180, "200,-95,220,-105", "200,-95", "200,-92,225,-108", "200,-92"},
        {270, "195,-80,205,-100", "195,-80", "192,-75,208,-100", "192,-75"},
    };
    for (const Kind& kind : kinds) {
        for (const Corner& c : corners) {
            for (bool selected : {false, true}) {
                RecordingSurface surface;
                kind.draw(surface, c.orientation, selected);
                // Only the generator uses the larger 25 x 16 rectangle and corner; every other
                // kind shares the 20 x 10 columns.
                const std::string rect = kind.generator ? c.generatorRect : c.rect;
                const std::string corner = kind.generator ? c.generatorCorner : c.corner;
                // An unselected symbol draws no outline at all: a white one would cut a
                // notch into the bar beside it.
                std::vector<std::string> expected{std::string("glyph ") + kind.glyph + " " +
                                                  std::to_string(c.orientation) + " " + corner};
                // The glyph line always comes first; selection only appends the dotted grey
                // outline after it, so the expected order is glyph, pen, brush, rect.
                if (selected)
                    expected.insert(expected.end(),
                                    {"pen dotted 1 128,128,128", "brush hollow", "rect " + rect});
                EXPECT_EQ(surface.calls, expected) << kind.glyph << " " << c.orientation;
            }
        }
    }
}

// Whether two rectangles share any inside point (touching edges do not).
bool overlapInside(const CRectL& a, const CRectL& b) {
    // The comparisons are strict, so a shared edge does not count: a with x 130..200 and b with x
    // 200..220 fail at 200 < 200.
    return a.m_xMin < b.m_xMax && b.m_xMin < a.m_xMax && a.m_yMin < b.m_yMax && b.m_yMin < a.m_yMax;
}

// ClearOfBar takes the rectangle SymbolRect gives for the click and the orientation, and returns a
// moved or turned placement; the loops check its rules on a grid of clicks rather than a few
// hand-picked points.
TEST(SymbolDrawTest, ASymbolPlacedOnABarIsDrawnClearOfItAndAcrossIt) {
    // Every click point on a horizontal bar (x 130..200, y -100..-90) and on a vertical
    // one (x 190..200, y -100..-30), every orientation, both sizes of symbol: the drawn
    // rectangle touches the bar's edge and has nothing inside the bar, and the symbol
    // stands across the bar, never along it.
    const CRectL horizontalBar{130, -90, 200, -100};
    const CRectL verticalBar{190, -30, 200, -100};
    for (const bool horizontal : {true, false}) {
        const CRectL bar = horizontal ? horizontalBar : verticalBar;
        // Steps of 5 over the closed ranges give 15 x 3 = 45 click points on each bar; with four
        // orientations and two sizes that is 360 placements per bar.
        for (int x = bar.m_xMin; x <= bar.m_xMax; x += 5)
            for (int y = bar.m_yMin; y <= bar.m_yMax; y += 5)
                for (int orientation : {0, 90, 180, 270})
                    for (const auto& [length, half] : {std::pair{20, 5}, std::pair{25, 8}}) {
                        const CRectL placed = CElement::SymbolRect(x, y, orientation, length, half);
                        const CSymbolDrawing::Placement drawn =
                            CSymbolDrawing::ClearOfBar(placed, orientation, bar);
                        const CRectL& r = drawn.rect;
                        const std::string where = std::to_string(x) + "," + std::to_string(y) +
                                                  " orientation " + std::to_string(orientation);
                        EXPECT_FALSE(overlapInside(r, bar)) << where;
                        // A horizontal bar needs a symbol turned to 90 or 270; a vertical bar
                        // needs 0 or 180, whatever orientation was asked for.
                        const bool across = drawn.orientation == 90 || drawn.orientation == 270;
                        EXPECT_EQ(across, horizontal) << where;
                        // The bus side touches the bar.
                        const bool touches = r.m_xMin <= bar.m_xMax && bar.m_xMin <= r.m_xMax &&
                                             r.m_yMin <= bar.m_yMax && bar.m_yMin <= r.m_yMax;
                        EXPECT_TRUE(touches) << where;
                        // The same symbol, only moved or turned: its size is kept.
                        EXPECT_EQ(std::max(r.m_xMax - r.m_xMin, r.m_yMax - r.m_yMin), length);
                    }
    }

    // The default orientation (0, to the left) on a horizontal bar hangs below it at
    // the click; turned to 180 it stands above. On a vertical bar, 0 lies left of it.
    struct Case {
        CRectL bar;
        int x, y, orientation;
        CRectL rect;
        int drawnOrientation;
    };
    // For example, a click at 160,-95 with orientation 0 would lie along the horizontal bar, so it
    // is turned to 90 and drawn over x 155..165, centred on the click, against the bar's edge at y
    // -100.
    const Case cases[] = {
        {horizontalBar, 160, -95, 0, {155, -100, 165, -120}, 90},
        {horizontalBar, 160, -95, 180, {155, -70, 165, -90}, 270},
        {horizontalBar, 160, -95, 90, {155, -100, 165, -120}, 90},
        {verticalBar, 195, -60, 0, {170, -55, 190, -65}, 0},
        {verticalBar, 195, -60, 180, {200, -55, 220, -65}, 180},
        {verticalBar, 195, -60, 270, {170, -55, 190, -65}, 0},
    };
    for (const Case& c : cases) {
        const CSymbolDrawing::Placement drawn = CSymbolDrawing::ClearOfBar(
            CElement::SymbolRect(c.x, c.y, c.orientation, 20, 5), c.orientation, c.bar);
        EXPECT_EQ(drawn.rect, c.rect) << c.orientation;
        EXPECT_EQ(drawn.orientation, c.drawnOrientation) << c.orientation;
    }

    // A symbol that does not touch the bar stays where it is.
    const CRectL away = CElement::SymbolRect(400, -400, 0, 20, 5);
    EXPECT_EQ(CSymbolDrawing::ClearOfBar(away, 0, horizontalBar).rect, away);
}

// Meters differ from bus symbols: they draw their outline even when unselected, in their own
// colour, and only the selected outline turns dotted grey. The inner filled square 298..302 stays
// the same in every case.
TEST(SymbolDrawTest, BranchMetersAreFilledSquaresInTheirColour) {
    const CSkemtorApp app;
    struct Case {
        bool current;
        bool selected;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false,
         false,
         {"pen solid 1 0,255,0", "brush hollow", "rect 297,-197,303,-203", "pen solid 1 0,255,0",
          "brush solid 0,255,0", "rect 298,-198,302,-202"}},
        {false,
         true,
         {"pen dotted 1 128,128,128", "brush hollow", "rect 297,-197,303,-203",
          "pen solid 1 0,255,0", "brush solid 0,255,0", "rect 298,-198,302,-202"}},
        {true,
         false,
         {"pen solid 1 255,0,0", "brush hollow", "rect 297,-197,303,-203", "pen solid 1 255,0,0",
          "brush solid 255,0,0", "rect 298,-198,302,-202"}},
        {true,
         true,
         {"pen dotted 1 128,128,128", "brush hollow", "rect 297,-197,303,-203",
          "pen solid 1 255,0,0", "brush solid 255,0,0", "rect 298,-198,302,-202"}},
    };
    for (const Case& c : cases) {
        RecordingSurface surface;
        if (c.current) {
            CCurrent meter(300, -200, 3, 5, 0.2, 0.001);
            meter.SetSelected(c.selected);
            meter.Draw(surface, app, 2);
        } else {
            CPowerFlow meter(300, -200, 3, 5, 0.2, 0.1, 0.001);
            meter.SetSelected(c.selected);
            meter.Draw(surface, app, 2);
        }
        EXPECT_EQ(surface.calls, c.expected) << c.current << c.selected;
    }
}

// The square 295..305 by -205..-195 is centred on 300,-200; selection changes only the pen, and
// the open or closed state changes only the fill.
TEST(SymbolDrawTest, CircuitBreakerIsATenUnitSquareFilledWhenClosed) {
    const CSkemtorApp app;
    struct Case {
        bool closed;
        bool selected;
        const char* pen;
        const char* brush;
    };
    const Case cases[] = {
        {true, false, "pen solid 1 0,0,255", "brush solid 0,0,255"},
        {false, false, "pen solid 1 0,0,255", "brush solid 255,255,255"},
        {true, true, "pen dotted 1 0,0,0", "brush solid 0,0,255"},
        {false, true, "pen dotted 1 0,0,0", "brush solid 255,255,255"},
    };
    for (const Case& c : cases) {
        CCircuitBreaker breaker(300, -200, 3, 5);
        // A new breaker draws as closed, so one Toggle gives the open case.
        if (!c.closed) breaker.Toggle();
        breaker.SetSelected(c.selected);
        RecordingSurface surface;
        breaker.Draw(surface, app, 0);
        EXPECT_EQ(surface.calls,
                  (std::vector<std::string>{c.pen, c.brush, "rect 295,-195,305,-205"}));
    }
}

// Labels appear only with this combination of mode, result state and display choice 1. The cost
// 1234.56 is shown rounded to one decimal, and the x of the text follows the generator rectangles
// in the corner table.
TEST(SymbolDrawTest, GeneratorCostLabelAboveTheSymbolByOrientation) {
    CSkemtorApp app;
    app.m_mode = Mode::OptimalPowerFlow;
    app.m_resultState = CSkemtorApp::kOptimalPowerFlowResults;
    app.m_displayChoice = 1;
    struct Case {
        int orientation;
        const char* text; // generator rectangles as in the corner table above
    };
    const Case cases[] = {
        {0, "text 160,-62 left 0,0,0 label [$1234.6P]"},   // x min 175 - 15
        {90, "text 162,-70 left 0,0,0 label [$1234.6P]"},  // x min 192 - 30
        {180, "text 225,-62 left 0,0,0 label [$1234.6P]"}, // x max 225
        {270, "text 177,-45 left 0,0,0 label [$1234.6P]"}, // x min 192 - 15
    };
    for (const Case& c : cases) {
        CGenerator generator(200, -100, c.orientation, 4);
        generator.m_realPowerCost = 1234.56;
        RecordingSurface surface;
        generator.DrawLabels(surface, app);
        EXPECT_EQ(surface.Calls("text"), std::vector<std::string>{c.text}) << c.orientation;
    }

    // Only optimal power flow results with the generation display.
    struct Off {
        Mode mode;
        int state;
        int displayChoice;
    };
    // None of these settings may produce any call at all, not even a font or pen change, which is
    // why the whole call list must be empty.
    const Off offs[] = {{Mode::OptimalPowerFlow, 7, 0},
                        {Mode::OptimalPowerFlow, 7, 2},
                        {Mode::OptimalPowerFlow, 4, 1},
                        {Mode::PowerFlow, 7, 1},
                        {Mode::TransientStability, 7, 1}};
    for (const Off& off : offs) {
        CSkemtorApp other;
        other.m_mode = off.mode;
        other.m_resultState = off.state;
        other.m_displayChoice = off.displayChoice;
        RecordingSurface surface;
        CGenerator(200, -100, 0, 4).DrawLabels(surface, other);
        EXPECT_TRUE(surface.calls.empty()) << surface.Joined();
    }
}

// The same generator is reused: first its cost is formatted with one decimal, 812.349 giving
// 812.3, with the unset reactive cost shown as 0.0. Then a status text set beforehand is checked
// to be cleared in each transient stability state.
TEST(SymbolDrawTest, GeneratorStatusIsAlwaysEmptiedAndShowsTheCostAfterAnOptimalPowerFlow) {
    CGenerator generator(200, -100, 0, 4);
    generator.m_realPowerCost = 812.349;
    CSkemtorApp app;
    app.m_mode = Mode::OptimalPowerFlow;
    app.m_resultState = CSkemtorApp::kOptimalPowerFlowResults;
    generator.FormatStatus(app);
    EXPECT_EQ(app.m_statusText, "Real Power Cost: $ 812.3  Reactive Power Cost: $ 0.0");

    for (int state : {0, 1, 6}) {
        CSkemtorApp other;
        other.m_mode = Mode::TransientStability;
        other.m_resultState = state;
        other.m_statusText = "previous";
        generator.FormatStatus(other);
        EXPECT_EQ(other.m_statusText, "") << state;
    }
}

} // namespace
