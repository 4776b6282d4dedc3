#include "view/VoltagePlotDrawing.h"
#include "view/VoltageProfileDrawing.h"

#include "model/SkemtorApp.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarvex::test::RecordingSurface;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;
using Calls = std::vector<std::string>;

// A bus results row as the power flow writes it: bus, |V|, angle, generation MW and
// MVAr, net injections.
std::string busRow(int bus, const char* voltage) {
    char row[96];
    std::snprintf(row, sizeof row, "  %4d  %s  %7.2f  %10.5f  %10.5f  %10.5f  %10.5f\n", bus,
                  voltage, -1.5, 0.0, 0.0, -0.2, -0.1);
    return row;
}

// Each bar as "BRUSH | RECT | LABEL".
Calls VoltagePlotBars(const RecordingSurface& surface) {
    Calls found;
    for (std::size_t i = 0; i < surface.calls.size(); ++i)
        if (surface.calls[i].rfind("rect ", 0) == 0) {
            const std::string& brush = i > 0 ? surface.calls[i - 1] : "";
            const std::string& label = i + 1 < surface.calls.size() ? surface.calls[i + 1] : "";
            found.push_back(brush + " | " + surface.calls[i] + " | " + label);
        }
    return found;
}

class VoltageProfileTest : public ::testing::Test {
protected:
    VoltageProfileTest() {
        app.m_resultState = CSkemtorApp::kPowerFlowResults;
        app.m_vMax = 1.05;
        app.m_vMin = 0.95;
    }

    // A pane of 370 x 530 pixels.
    RecordingSurface draw() {
        RecordingSurface surface;
        drawing.Draw(surface, app, 370, 530);
        return surface;
    }

    ScopedWorkDir dir;
    CSkemtorApp app;
    std::vector<int> reported;
    CVoltagePlotDrawing drawing{dir.path(), [this](int code) { reported.push_back(code); }};
};

// The texts drawn right-aligned at `x`, e.g. the tick labels of an axis.
Calls textsAt(const RecordingSurface& surface, int x) {
    Calls found;
    const std::string prefix = "text " + std::to_string(x) + ",";
    for (const std::string& call : surface.Calls(prefix))
        if (call.find(" right ") != std::string::npos)
            found.push_back(call.substr(call.find('[') + 1, call.size() - call.find('[') - 2));
    return found;
}

bool hasText(const RecordingSurface& surface, const std::string& text) {
    for (const std::string& call : surface.Calls("text"))
        if (call.size() > text.size() + 2 &&
            call.compare(call.size() - text.size() - 1, text.size(), text) == 0 &&
            call[call.size() - text.size() - 2] == '[')
            return true;
    return false;
}

bool twoDecimals(const std::string& text) {
    const auto dot = text.find('.');
    return dot != std::string::npos && dot > 0 && text.size() - dot - 1 == 2;
}

struct Point {
    int x = 0;
    int y = 0;
};

// The points of every polyline, in drawing order.
std::vector<std::vector<Point>> polylines(const RecordingSurface& surface) {
    std::vector<std::vector<Point>> found;
    for (const std::string& call : surface.Calls("polyline")) {
        std::vector<Point> points;
        std::istringstream in(call.substr(8));
        std::string pair;
        while (in >> pair) {
            Point p;
            std::sscanf(pair.c_str(), "%d,%d", &p.x, &p.y);
            points.push_back(p);
        }
        found.push_back(points);
    }
    return found;
}

// A rectangle as drawn in the pane's pixels.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The rectangles as left, top, right, bottom (a chart's frame or a bar).
std::vector<Box> rects(const RecordingSurface& surface) {
    std::vector<Box> found;
    for (const std::string& call : surface.Calls("rect ")) {
        Box r{};
        std::sscanf(call.c_str(), "rect %d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
        found.push_back(r);
    }
    return found;
}

TEST_F(VoltageProfileTest, BarsStandAtTheirBusNumbersInsideThePaneOnAnAxisInPerUnit) {
    writeFileText("busotp.dat",
                  "     0\n" + busRow(1, "1.0700") + busRow(2, "1.0000") + busRow(5, "0.9500"));
    app.m_powerFlowBusCount = 3;
    const RecordingSurface surface = draw();

    // Bus 5 (beyond the bus count) sets the pitch, so its bar is the last and inside the
    // pane; bus 2 stands a third of the way from bus 1 to bus 5.
    const std::vector<Box> bars = rects(surface);
    ASSERT_EQ(bars.size(), 3u) << surface.Joined();
    const int x1 = (bars[0].left + bars[0].right) / 2, x2 = (bars[1].left + bars[1].right) / 2,
              x5 = (bars[2].left + bars[2].right) / 2;
    EXPECT_LT(bars[2].right, 370);
    EXPECT_NEAR(x2 - x1, (x5 - x1) / 4, 1);
    EXPECT_GT(bars[0].left, CVoltageProfileDrawing::kLeftMargin);
    // Above Vmax red; on Vmin and between blue.
    const Calls coloured = VoltagePlotBars(surface);
    EXPECT_EQ(coloured[0].substr(0, 20), "brush solid 255,0,0 ");
    EXPECT_EQ(coloured[1].substr(0, 20), "brush solid 0,0,255 ");
    EXPECT_EQ(coloured[2].substr(0, 20), "brush solid 0,0,255 ");

    // Round tick values with two decimals covering every bar, the unit on the axis and
    // each limit named at its line.
    const Calls ticks = textsAt(surface, CVoltageProfileDrawing::kLeftMargin - 6);
    ASSERT_GE(ticks.size(), 3u) << surface.Joined();
    for (const std::string& tick : ticks) EXPECT_TRUE(twoDecimals(tick)) << tick;
    EXPECT_LE(std::stod(ticks.front()), 0.95);
    EXPECT_GE(std::stod(ticks.back()) + 1e-9, 1.07);
    EXPECT_TRUE(hasText(surface, "Voltage magnitude V (p.u.)"));
    EXPECT_TRUE(hasText(surface, "Vmax 1.050"));
    EXPECT_TRUE(hasText(surface, "Vmin 0.950"));
    for (const char* label : {"1", "2", "5"}) EXPECT_TRUE(hasText(surface, label)) << label;
    EXPECT_TRUE(reported.empty());
}

TEST_F(VoltageProfileTest, AroundTheLimitsIsTheDefaultAndTellsTheBarsApart) {
    app.m_vMax = 1.125;
    app.m_vMin = 0.875;
    writeFileText("busotp.dat", "     0\n" + busRow(1, "1.0000") + busRow(2, "0.8750"));
    app.m_powerFlowBusCount = 2;
    auto gap = [this] {
        const std::vector<Box> bars = rects(draw());
        return bars.size() == 2 ? bars[1].bottom - bars[0].bottom : -1;
    };
    const int around = gap();
    drawing.SetScaleAroundLimits(false);
    const int fromZero = gap();
    // 0.125 p.u. is a fifth of the axis around the limits (0.7 to 1.3 on round ticks)
    // and a tenth from 0 (0 to 1.2).
    EXPECT_GT(around, fromZero * 3 / 2) << around << " " << fromZero;
    EXPECT_GT(fromZero, 0);
}

TEST_F(VoltageProfileTest, OnlyTheBusCountOfTheLastPowerFlowIsUsed) {
    // An older, longer file: the third row is not part of the last power flow and must
    // neither draw a bar nor raise the top of the scale.
    writeFileText("busotp.dat",
                  "     0\n" + busRow(1, "1.0000") + busRow(2, "1.0000") + busRow(3, "1.3000"));
    app.m_powerFlowBusCount = 2;
    const RecordingSurface surface = draw();
    EXPECT_EQ(surface.Calls("rect").size(), 2u);
    EXPECT_LT(std::stod(textsAt(surface, CVoltageProfileDrawing::kLeftMargin - 6).back()), 1.3)
        << surface.Joined();
}

TEST_F(VoltageProfileTest, ShortMissingAndStatuslessFilesDrawTheRowsTheyHave) {
    writeFileText("busotp.dat",
                  "     0\n" + busRow(1, "1.0000") + busRow(2, "1.0000") + "     3  0.98");
    app.m_powerFlowBusCount = 4;
    EXPECT_EQ(draw().Calls("rect").size(), 2u);

    writeFileText("busotp.dat", busRow(1, "1.0000") + busRow(2, "1.0000"));
    app.m_resultFileSwitch = CSkemtorApp::kSkipErrorCode;
    EXPECT_EQ(draw().Calls("rect").size(), 2u) << "without a status the first row is a bus";

    std::filesystem::remove("busotp.dat");
    const RecordingSurface missing = draw();
    EXPECT_TRUE(missing.Calls("rect").empty());
    EXPECT_TRUE(hasText(missing, "Vmax 1.050")) << "the limits and the axis stay";
    EXPECT_TRUE(reported.empty());
}

TEST_F(VoltageProfileTest, AZeroScaleFromZeroAndOtherResultStatesDrawNothingButTheSetUp) {
    writeFileText("busotp.dat", "     0\n" + busRow(1, "0.0000"));
    app.m_powerFlowBusCount = 1;
    app.m_vMax = 0.0;
    app.m_vMin = 0.0;
    drawing.SetScaleAroundLimits(false);
    EXPECT_EQ(draw().calls, (Calls{"font default", "pen solid 1 0,0,0", "brush solid 255,0,0"}));

    writeFileText("dyplot.dat", "   1     1\n0.000000\n1.0\n2.0\n");
    for (const int state : {0, 1, 2, 3, 5, 7}) {
        app.m_resultState = state;
        const RecordingSurface surface = draw();
        EXPECT_EQ(surface.calls.size(), 3u) << "state " << state << "\n" << surface.Joined();
    }
}

// A centred text as drawn: its centre, top and text.
struct Label {
    int x = 0;
    int y = 0;
    std::string text;
};

std::vector<Label> centredTexts(const RecordingSurface& surface) {
    std::vector<Label> found;
    for (const std::string& call : surface.Calls("text ")) {
        if (call.find(" center ") == std::string::npos) continue;
        Label label;
        std::sscanf(call.c_str(), "text %d,%d", &label.x, &label.y);
        label.text = call.substr(call.find('[') + 1, call.size() - call.find('[') - 2);
        found.push_back(label);
    }
    return found;
}

// The IEEE 300-bus case's size on panes from wide to narrower than a pixel per bus: every
// bus has its bar, the bars stand apart in bus order where the pane has room, no bar
// outside the limits is covered by one inside them, and the bus numbers under the bars
// stand at their bars, start with bus 1, step evenly and never touch.
TEST_F(VoltageProfileTest, EveryBusOfAThreeHundredBusCaseHasItsBarAndTheNumbersNeverOverlap) {
    std::string file = "     0\n";
    for (int bus = 1; bus <= 300; ++bus)
        file += busRow(bus, bus % 37 == 0 ? "1.0700" : bus % 53 == 0 ? "0.9300" : "1.0100");
    writeFileText("busotp.dat", file);
    app.m_powerFlowBusCount = 300;
    const int widths[] = {2400, 1200, 800, 370};
    for (const int width : widths) {
        SCOPED_TRACE(width);
        RecordingSurface surface;
        drawing.Draw(surface, app, width, 400);
        const std::vector<Box> bars = rects(surface);
        ASSERT_EQ(bars.size(), 300u);
        const Calls coloured = VoltagePlotBars(surface);
        int blueSeen = 0, redAfterBlue = 0;
        for (std::size_t k = 0; k < bars.size(); ++k) {
            EXPECT_GE(bars[k].left, CVoltageProfileDrawing::kLeftMargin);
            EXPECT_LT(bars[k].right, width);
            const bool red = coloured[k].rfind("brush solid 255,0,0 ", 0) == 0;
            blueSeen += red ? 0 : 1;
            redAfterBlue += red && blueSeen > 0 ? 1 : 0;
        }
        const double pitch = (bars.back().left - bars.front().left) / 299.0;
        if (pitch >= 1.0) {
            // In bus order, each bar ending before the next begins.
            for (std::size_t k = 1; k < bars.size(); ++k)
                ASSERT_LT(bars[k - 1].right, bars[k].left) << "bar " << k + 1;
        } else {
            EXPECT_EQ(redAfterBlue, 8 + 5) << "the out-of-limit bars come last";
        }

        const std::vector<Label> labels = centredTexts(surface);
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels.front().text, "1");
        const int step = std::stoi(labels[1].text);
        for (std::size_t k = 1; k < labels.size(); ++k) {
            const int bus = std::stoi(labels[k].text);
            EXPECT_EQ(bus % step, 0) << labels[k].text;
            if (k > 1) {
                EXPECT_EQ(bus - std::stoi(labels[k - 1].text), step) << labels[k].text;
            }
            const int previousRight =
                labels[k - 1].x + surface.TextWidth(FontKind::Default, labels[k - 1].text) / 2;
            const int left = labels[k].x - surface.TextWidth(FontKind::Default, labels[k].text) / 2;
            EXPECT_GT(left, previousRight) << labels[k - 1].text << " and " << labels[k].text;
        }
        // Each number stands under its own bar.
        for (const Label& label : labels) {
            const Box& bar = bars[static_cast<std::size_t>(std::stoi(label.text) - 1)];
            if (pitch >= 1.0) {
                EXPECT_NEAR(label.x, (bar.left + bar.right) / 2, 1) << label.text;
            }
        }
        // The last numbered bus is within one step of the end.
        EXPECT_GT(std::stoi(labels.back().text), 300 - step);
    }
}

TEST(VoltageProfileScaleTest, TheBandWidensToHoldEveryVoltage) {
    CSkemtorApp app;
    using Row = CVoltageProfileDrawing::BusVoltage;
    struct Case {
        const char* what;
        double vMin, vMax;
        std::vector<Row> rows;
        double bottom, top;
    };
    const Case cases[] = {
        {"within the limits", 0.875, 1.125, {{1, 1.0f}, {2, 0.9f}}, 0.75, 1.25},
        // A high bus is the top; a low one is the bottom less a quarter band, so its bar
        // keeps some height.
        {"widened", 0.875, 1.125, {{1, 1.375f}, {2, 0.5f}}, 0.4375, 1.375},
        // Limits that are one value: 0.05 p.u. either side.
        {"no band", 1.0, 1.0, {{1, 1.0f}}, 0.95, 1.05},
        // Never below 0 p.u.
        {"collapsed bus", 0.875, 1.125, {{1, 0.0f}}, 0.0, 1.25},
    };
    for (const Case& c : cases) {
        app.m_vMin = c.vMin;
        app.m_vMax = c.vMax;
        const auto scale = CVoltageProfileDrawing::ScaleOf(app, c.rows, true);
        EXPECT_NEAR(scale.bottom, c.bottom, 1e-6) << c.what;
        EXPECT_NEAR(scale.top, c.top, 1e-6) << c.what;
        const auto fromZero = CVoltageProfileDrawing::ScaleOf(app, c.rows, false);
        EXPECT_EQ(fromZero.bottom, 0.0) << c.what;
    }
}

TEST(VoltageProfileScaleTest, MarginTextsKeepTheirOrderApartAndInsideThePane) {
    using Text = CVoltageProfileDrawing::MarginText;
    struct Case {
        const char* what;
        std::vector<Text> texts;
        std::vector<int> tops;
    };
    const Case cases[] = {
        {"room enough", {{10, 32}, {100, 32}}, {10, 100}},
        {"above the pane", {{-20, 16}, {50, 32}}, {0, 50}},
        // Close limit lines (a small pane from 0 p.u.): the second is pushed down.
        {"crowded", {{4, 32}, {12, 32}}, {4, 36}},
        // Crowded at the foot: pushed up to end at the pane's height.
        {"at the foot", {{150, 32}, {160, 32}, {180, 16}}, {120, 152, 184}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVoltageProfileDrawing::StackInMargin(c.texts, 200), c.tops) << c.what;
}

// Swing curves on a pane of 400 x 300 pixels.
class SwingCurvesTest : public VoltageProfileTest {
protected:
    SwingCurvesTest() {
        app.m_resultState = CSkemtorApp::kTransientResults;
        plot({"Bus 1", "Line 1-2", "Bus 3", "Bus 4"});
    }

    void plot(const std::vector<std::string>& names) {
        app.m_plotVariableCount = static_cast<int>(names.size());
        for (std::size_t k = 0; k < names.size(); ++k) app.m_plotVariables[k] = names[k];
    }

    RecordingSurface draw() {
        RecordingSurface surface;
        drawing.Draw(surface, app, 400, 300);
        return surface;
    }
};

// Three buses over 1 s; bus 3's voltage dips to 0.36 p.u. Absolute angles 10/15/40,
// 12/22/32 and 20/60/20: relative to bus 1 5, 30; 10, 20; 40, 0.
const char* const kThreeBuses = "   3     3\n"
                                "0.000000\n1.05\n10.0\n1.0\n15.0\n1.0\n40.0\n"
                                "0.500000\n1.02\n12.0\n0.36\n22.0\n1.0\n32.0\n"
                                "1.000000\n1.01\n20.0\n0.9\n60.0\n1.0\n20.0\n";

TEST_F(SwingCurvesTest, AxesCarryUnitsTwoDecimalVoltagesTimeTicksAndTheAngleReference) {
    writeFileText("dyplot.dat", kThreeBuses);
    const RecordingSurface surface = draw();

    // The voltage and the angle ticks share the left margin, each rising from the foot
    // of its chart: the voltage ones (the first drawn) have two decimals and cover 0.36
    // to 1.05 p.u.; the angle ones cover the relative angles 0 to 40 degrees.
    const Calls ticks = textsAt(surface, CVoltagePlotDrawing::kSwingLeftMargin - 6);
    std::vector<double> voltages, angles;
    bool inAngles = false;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        if (k > 0 && std::stod(ticks[k]) < std::stod(ticks[k - 1])) inAngles = true;
        (inAngles ? angles : voltages).push_back(std::stod(ticks[k]));
        if (!inAngles) {
            EXPECT_TRUE(twoDecimals(ticks[k])) << ticks[k];
        }
    }
    ASSERT_GE(voltages.size(), 3u) << surface.Joined();
    EXPECT_LE(voltages.front(), 0.36);
    EXPECT_GE(voltages.back() + 1e-9, 1.05);
    ASSERT_GE(angles.size(), 3u) << surface.Joined();
    EXPECT_LE(angles.front(), 0.0);
    EXPECT_GE(angles.back(), 40.0);

    // Time ticks from 0 to 1 s under the lower chart, with the unit.
    for (const char* t : {"0.0", "0.2", "1.0"}) EXPECT_TRUE(hasText(surface, t)) << t;
    EXPECT_TRUE(hasText(surface, "Time t (s)"));
    EXPECT_TRUE(hasText(surface, "Voltage magnitude V (p.u.)"));
    EXPECT_TRUE(hasText(surface, "Angle \u03b4 \u2212 \u03b4(Bus 1) (\u00b0)"));
    EXPECT_TRUE(reported.empty());
}

TEST_F(SwingCurvesTest, CurvesRunFromTheFirstToTheLastRecordInsideTheirCharts) {
    writeFileText("dyplot.dat", kThreeBuses);
    const RecordingSurface surface = draw();
    const std::vector<Box> charts = rects(surface);
    ASSERT_EQ(charts.size(), 2u) << surface.Joined();
    const auto lines = polylines(surface);
    // Three voltage curves and two angle curves (bus 1 is the reference), drawn in
    // pairs: bus 1's voltage, bus 3's voltage and angle, bus 4's voltage and angle.
    ASSERT_EQ(lines.size(), 5u) << surface.Joined();
    const int chartOf[] = {0, 0, 1, 0, 1};
    for (std::size_t c = 0; c < lines.size(); ++c) {
        const Box& chart = charts[static_cast<std::size_t>(chartOf[c])];
        ASSERT_EQ(lines[c].size(), 3u);
        // No stray start: the first point is the first record, at the time axis's
        // origin, and the last at its end.
        EXPECT_EQ(lines[c].front().x, chart.left) << c;
        EXPECT_EQ(lines[c].back().x, chart.right) << c;
        for (const Point& p : lines[c]) {
            EXPECT_GE(p.x, chart.left);
            EXPECT_LE(p.x, chart.right);
            EXPECT_GE(p.y, chart.top) << c;
            EXPECT_LE(p.y, chart.bottom) << c;
        }
    }
    // Bus 3 dips lowest in the middle; bus 4's angle ends below bus 3's.
    EXPECT_GT(lines[1][1].y, lines[0][1].y);
    EXPECT_GT(lines[4][2].y, lines[2][2].y);
}

TEST_F(SwingCurvesTest, TheLegendNamesEachCurvesBusInItsColour) {
    writeFileText("dyplot.dat", kThreeBuses);
    const RecordingSurface surface = draw();
    const Calls legend = surface.Calls("text");
    for (const char* entry : {"left 255,0,0 default [Bus 1]", "left 0,0,255 default [Bus 3]",
                              "left 0,128,0 default [Bus 4]"})
        EXPECT_EQ(std::count_if(legend.begin(), legend.end(),
                                [&](const std::string& call) {
                                    return call.find(entry) != std::string::npos;
                                }),
                  1)
            << entry << "\n"
            << surface.Joined();

    // Curves of a run with other variables than the ones chosen now are numbered, not
    // given wrong names.
    plot({"Bus 1", "Bus 2"});
    const RecordingSurface other = draw();
    EXPECT_TRUE(hasText(other, "Curve 3"));
    EXPECT_FALSE(hasText(other, "Bus 2"));
}

TEST_F(SwingCurvesTest, ARunWithoutPlottedBusesSaysWhatToChoose) {
    writeFileText("dyplot.dat", "   0   201\n0.000000\n0.010000\n");
    const RecordingSurface surface = draw();
    EXPECT_TRUE(hasText(surface, CVoltagePlotDrawing::kNothingPlotted)) << surface.Joined();
    EXPECT_TRUE(hasText(surface, CVoltagePlotDrawing::kChooseBuses));
    EXPECT_TRUE(surface.Calls("polyline").empty());
    EXPECT_TRUE(surface.Calls("rect").empty()) << "no empty axes";
}

TEST_F(SwingCurvesTest, AShortFileDrawsTheCompleteRecords) {
    // Five records announced, two complete and a third cut in the middle of its pairs.
    plot({"Bus 1", "Bus 2"});
    writeFileText("dyplot.dat", "   2     5\n"
                                "0.000000\n1.0\n0.0\n1.0\n10.0\n"
                                "0.010000\n1.1\n0.0\n1.0\n20.0\n"
                                "0.020000\n1.2\n");
    const auto lines = polylines(draw());
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& points : lines) EXPECT_EQ(points.size(), 2u);
}

TEST_F(SwingCurvesTest, QuantitiesBeyondNineAreReadButNotDrawn) {
    // Ten pairs per record: the tenth must still be read, or the second record would
    // start inside the first.
    std::string text = "  10     2\n";
    for (const char* time : {"0.000000", "0.010000"}) {
        text += std::string(time) + "\n";
        for (int i = 0; i < 10; ++i)
            text += (i == 0 && time[3] == '1') ? "1.1\n0.0\n" : "1.0\n0.0\n";
    }
    writeFileText("dyplot.dat", text);
    const RecordingSurface surface = draw();
    const auto lines = polylines(surface);
    ASSERT_EQ(lines.size(), 9u + 8u) << surface.Joined();
    // The first curve rises to 1.1 at the second record: above its start.
    EXPECT_LT(lines[0][1].y, lines[0][0].y);
    EXPECT_TRUE(hasText(surface, "Curve 9"));
    EXPECT_FALSE(hasText(surface, "Curve 10"));
}

TEST_F(SwingCurvesTest, TooManyRecordsIsReportedOncePerResultStateAndFile) {
    writeFileText("dyplot.dat", "   2 10000\n0.000000\n1.0\n0.0\n1.0\n10.0\n");
    RecordingSurface surface = draw();
    EXPECT_EQ(reported, std::vector<int>{CVoltagePlotDrawing::kTooManyRecordsError});
    EXPECT_TRUE(surface.Calls("text").empty()) << surface.Joined();
    EXPECT_TRUE(surface.Calls("polyline").empty());

    draw();
    EXPECT_EQ(reported.size(), 1u) << "repainting does not repeat the message";

    app.m_resultState = CSkemtorApp::kNoResults;
    draw();
    app.m_resultState = CSkemtorApp::kTransientResults;
    draw();
    EXPECT_EQ(reported.size(), 2u) << "a new result state reports again";

    writeFileText("dyplot.dat", "   1 12000\n");
    draw();
    EXPECT_EQ(reported.size(), 3u) << "a new file reports again";
}

TEST_F(SwingCurvesTest, JustBelowTheRecordLimitIsDrawnAndAFlatCurveLiesInsideItsChart) {
    plot({"Bus 1"});
    writeFileText("dyplot.dat", "   1  9999\n0.000000\n1.0\n5.0\n0.010000\n1.0\n5.0\n");
    const RecordingSurface surface = draw();
    EXPECT_TRUE(reported.empty());
    // One bus: its voltage and its own angle, named as such.
    const auto lines = polylines(surface);
    ASSERT_EQ(lines.size(), 2u) << surface.Joined();
    const std::vector<Box> charts = rects(surface);
    ASSERT_EQ(charts.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c)
        for (const Point& p : lines[c]) {
            EXPECT_GT(p.y, charts[c].top);
            EXPECT_LT(p.y, charts[c].bottom);
        }
    EXPECT_TRUE(hasText(surface, "Angle \u03b4(Bus 1) (\u00b0)"));
}

// After a critical clearing time search the pane overlays the runs either side of the
// critical time. Files no search could leave bring back the single run's picture (its
// legend names the bus), never a legend or a tick printed as "inf" or "nan": clearing
// times out of order, negative or beyond any run, a run recording other quantities
// than the one shown, a run without records. Every run at one time far from zero (a
// flat time axis where a margin of half a second is lost to rounding) is drawn on
// finite ticks.
TEST_F(SwingCurvesTest, TheClearingTimeOverlayTakesOnlyFilesASearchCouldLeave) {
    plot({"Bus 1", "Bus 2"});
    const std::string run = "   2     2\n"
                            "0.000000\n1.0\n0.0\n1.0\n10.0\n"
                            "1.000000\n1.1\n0.0\n0.9\n80.0\n";
    // Ten and eleven quantities: both beyond the nine drawn, yet not the same runs.
    auto quantities = [](int count) {
        std::string text = "  " + std::to_string(count) + "     1\n0.000000\n";
        for (int i = 0; i < count; ++i) text += "1.0\n0.0\n";
        return text;
    };
    const std::string farAway = "   2     2\n"
                                "1e20\n1.0\n0.0\n1.0\n10.0\n"
                                "1e20\n1.1\n0.0\n0.9\n80.0\n";
    struct Case {
        const char* what;
        std::string times, stable, unstable;
        bool overlaid;
    };
    const Case cases[] = {
        {"a search's files", "0.165000 0.170000\nsettings\n", run, run, true},
        {"clearing times out of order", "0.170000 0.165000\nsettings\n", run, run, false},
        {"a negative clearing time", "-0.100000 0.170000\nsettings\n", run, run, false},
        {"a clearing time beyond any run", "0.165000 1e300\nsettings\n", run, run, false},
        {"other quantities recorded", "0.165000 0.170000\nsettings\n", quantities(10),
         quantities(11), false},
        {"a run without records", "0.165000 0.170000\nsettings\n", run, "   2     2\n", false},
        {"every record at one far time", "0.165000 0.170000\nsettings\n", farAway, farAway, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileText("dyplot.dat", c.stable);
        writeFileText("cctstable.dat", c.stable);
        writeFileText("cctunstable.dat", c.unstable);
        writeFileText("cctcurves.dat", c.times);
        const RecordingSurface surface = draw();
        EXPECT_EQ(hasText(surface, CVoltagePlotDrawing::ClearingLegend(true, 0.165)), c.overlaid)
            << surface.Joined();
        EXPECT_EQ(hasText(surface, "Bus 2") || hasText(surface, "Curve 2"), !c.overlaid);
        const Calls texts = surface.Calls("text");
        ASSERT_FALSE(texts.empty());
        for (const std::string& text : texts) {
            const std::string shown = text.substr(text.find('['));
            EXPECT_EQ(shown.find("inf"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("nan"), std::string::npos) << shown;
        }
    }
}

// Records need not come in time order (a damaged or hand-made file): the axes still hold
// every record, the voltage one from 0.5 to 1.5 p.u. here.
TEST_F(SwingCurvesTest, RecordsOutOfTimeOrderStayOnTheirAxes) {
    plot({"Bus 1"});
    writeFileText("dyplot.dat", "   1     2\n1.000000\n0.5\n0.0\n0.000000\n1.5\n10.0\n");
    const RecordingSurface surface = draw();
    const Calls ticks = textsAt(surface, CVoltagePlotDrawing::kSwingLeftMargin - 6);
    ASSERT_GE(ticks.size(), 2u) << surface.Joined();
    EXPECT_LE(std::stod(ticks.front()), 0.5);
    double highest = 0;
    for (const std::string& tick : ticks) highest = std::max(highest, std::stod(tick));
    EXPECT_GE(highest, 1.5);
    for (const char* t : {"0.0", "1.0"}) EXPECT_TRUE(hasText(surface, t)) << t;
}

} // namespace
