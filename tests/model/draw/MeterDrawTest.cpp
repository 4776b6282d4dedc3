/*
 * Checks how state-estimation meters (power flow, power injection, voltage and current) draw their
 * labels on a recording surface and write the status bar text from an application object's mode,
 * result state and display choice. Each test builds an app with estimationApp, sets estimate or
 * residual results on fresh meters, then compares the recorded "text" calls or the resulting
 * status string. The estimate display (seDisplay 0) colours labels by bad data, the residual
 * display (seDisplay 2) colours them by rank class, and the voltage-estimate display (seDisplay 1)
 * or any other mode draws no meter labels.
 */
#include "model/Current.h"
#include "model/PowerFlow.h"
#include "model/PowerInjection.h"
#include "model/SkemtorApp.h"
#include "model/Voltage.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

using tarvex::test::RecordingSurface;
using Mode = CSkemtorApp::Mode;

namespace {

// Residual class codes stored on each measured part; the same class picks different colours in the
// estimate display than in the residual display.
constexpr int kRedundant = 0, kCritical = 1, kLargest = 2, kBad = 3;

// The mode is always StateEstimation here; tests that need another mode overwrite m_mode on the
// returned copy.
CSkemtorApp estimationApp(int seDisplay, int resultState = CSkemtorApp::kWlsResults) {
    CSkemtorApp app;
    app.m_mode = Mode::StateEstimation;
    app.m_resultState = resultState;
    app.m_seDisplay = seDisplay;
    return app;
}

// A flow meter at (300, -200): rectangle 297..303, -203..-197; labels at x 304, the real
// part at y -173 and the reactive part at y -188.
CPowerFlow flowMeter() {
    // Every flow-meter case reuses this one placement, so all expected flow label positions are
    // the fixed x 304 and y -173 / -188.
    return CPowerFlow(300, -200, 3, 5, 0.5, 0.1, 0.001);
}

// In the estimate display only kBad turns a part red; kLargest and kCritical still draw black, as
// the "both parts" case shows.
TEST(MeterDrawTest, EstimateLabelsRedOnlyForBadDataParts) {
    struct Case {
        const char* what;
        bool pValid, qValid;
        int pClass, qClass;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"both parts",
         true,
         true,
         kLargest,
         kCritical,
         {"text 304,-173 left 0,0,0 label [0.457P]", "text 304,-188 left 0,0,0 label [-0.123Q]"}},
        // A LAV run that flagged only the reactive part.
        {"reactive flagged",
         true,
         true,
         kRedundant,
         kBad,
         {"text 304,-173 left 0,0,0 label [0.457P]", "text 304,-188 left 255,0,0 label [-0.123Q]"}},
        {"real flagged",
         true,
         true,
         kBad,
         kRedundant,
         {"text 304,-173 left 255,0,0 label [0.457P]", "text 304,-188 left 0,0,0 label [-0.123Q]"}},
        {"reactive only",
         false,
         true,
         kRedundant,
         kRedundant,
         {"text 304,-188 left 0,0,0 label [-0.123Q]"}},
        {"no results", false, false, kRedundant, kRedundant, {}},
    };
    // LAV results, since those are the runs that can flag single parts as bad.
    const CSkemtorApp app = estimationApp(0, CSkemtorApp::kLavResults);
    for (const Case& c : cases) {
        CPowerFlow meter = flowMeter();
        // The label shows the second argument, the estimate, to three decimals: 0.4567 gives 0.457
        // and -0.1234 gives -0.123.
        meter.SetRealEstimate(0.45, 0.4567, c.pValid);
        meter.SetReactiveEstimate(-0.12, -0.1234, c.qValid);
        meter.m_real.residualClass = c.pClass;
        meter.m_reactive.residualClass = c.qClass;
        RecordingSurface surface;
        meter.DrawLabels(surface, app);
        EXPECT_EQ(surface.Calls("text"), c.texts) << c.what << "\n" << surface.Joined();
        // After any text the meter resets the font, so the last recorded call is "font default";
        // with no valid part nothing is recorded at all.
        if (!c.texts.empty()) {
            EXPECT_EQ(surface.calls.back(), "font default") << c.what;
        }
    }
}

// In the residual display the colour follows rank, not bad data: kBad is drawn black here, the
// reverse of the estimate display.
TEST(MeterDrawTest, ResidualLabelsRedForLargestBlueForCritical) {
    struct Case {
        int residualClass;
        const char* color;
    };
    const Case cases[] = {
        {kLargest, "255,0,0"}, {kCritical, "0,0,255"}, {kRedundant, "0,0,0"}, {kBad, "0,0,0"}};
    const CSkemtorApp app = estimationApp(2);
    for (const Case& c : cases) {
        CPowerInjection injection(200, -100, 0, 4, 0, 0, 0.001); // 180..200, -105..-95
        injection.SetRealResidual(3.21456, c.residualClass, 1, 0);
        injection.SetReactiveResidual(-0.5, c.residualClass, 1, 1);
        CVoltage voltage(200, -100, 90, 4, 1.0, 0.001); // 195..205, -120..-100
        // Voltage and current labels carry no P or Q suffix; the voltage label sits at x 206, one
        // unit right of its 195..205 box.
        voltage.SetResidualResult(2.5, c.residualClass, 1, 0);
        CCurrent current(300, -200, 3, 5, 0.2, 0.001);
        current.SetResidualResult(-1.75, c.residualClass, 1, 2);

        RecordingSurface surface;
        injection.DrawLabels(surface, app);
        voltage.DrawLabels(surface, app);
        current.DrawLabels(surface, app);
        const std::string color = c.color;
        // Residuals print to three decimals, so 3.21456 becomes 3.215 and -0.5 becomes -0.500.
        EXPECT_EQ(surface.Calls("text"),
                  (std::vector<std::string>{"text 201,-75 left " + color + " label [3.215P]",
                                            "text 201,-90 left " + color + " label [-0.500Q]",
                                            "text 206,-90 left " + color + " label [2.500]",
                                            "text 304,-173 left " + color + " label [-1.750]"}))
            << "class " << c.residualClass;
    }
}

// An empty call list means not even pen or font changes are made, not just that text is skipped.
TEST(MeterDrawTest, NoLabelsOutsideStateEstimationOrForVoltageEstimates) {
    const CSkemtorApp voltageEstimates = estimationApp(1);
    CSkemtorApp powerFlow = estimationApp(0);
    powerFlow.m_mode = Mode::PowerFlow;
    for (const CSkemtorApp* app :
         {&voltageEstimates, static_cast<const CSkemtorApp*>(&powerFlow)}) {
        CPowerFlow meter = flowMeter();
        meter.SetRealEstimate(0.45, 0.46, 1);
        meter.SetReactiveEstimate(0.1, 0.11, 1);
        CVoltage voltage(200, -100, 0, 4, 1.0, 0.001);
        voltage.SetEstimateResult(1.0, 1.01, 1);
        RecordingSurface surface;
        meter.DrawLabels(surface, *app);
        voltage.DrawLabels(surface, *app);
        EXPECT_TRUE(surface.calls.empty()) << surface.Joined();
    }
}

// The status text is "Z Estimates:" plus seven blanks, then the measured value and the estimate
// for each valid part to five decimals, each part ending in six blanks except a trailing reactive
// part.
TEST(MeterDrawTest, EstimateStatusTexts) {
    const CSkemtorApp base = estimationApp(0);
    {
        CSkemtorApp app = base;
        CPowerFlow meter = flowMeter();
        meter.SetRealEstimate(0.45, 0.456789, 1);
        meter.SetReactiveEstimate(-0.12, -0.123456, 1);
        meter.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "Z Estimates:       PMeas.: 0.45000  PEstim.: 0.45679      "
                                    "QMeas.: -0.12000  QEstim.: -0.12346");
    }
    {
        CSkemtorApp app = base;
        CPowerInjection meter(200, -100, 0, 4, 0, 0, 0.001);
        meter.SetReactiveEstimate(-0.12, -0.123456, 1);
        meter.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "Z Estimates:       QMeas.: -0.12000  QEstim.: -0.12346");
    }
    {
        CSkemtorApp app = base;
        // A current meter reports its single value under the P labels.
        CCurrent meter(300, -200, 3, 5, 0.2, 0.001);
        meter.SetEstimateResult(0.2, 0.21, 1);
        meter.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "Z Estimates:       PMeas.: 0.20000  PEstim.: 0.21000      ");
    }
    {
        CSkemtorApp app = base;
        CVoltage meter(200, -100, 0, 4, 1.0, 0.001);
        // A voltage meter with no estimate set still writes the prefix alone.
        meter.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "Z Estimates:       ");
    }
}

// The residual status starts "NR:" plus seven blanks, and each part shows its residual to five
// decimals with its class in brackets.
TEST(MeterDrawTest, ResidualStatusTextsWithRankEndingsAndBlanks) {
    struct Case {
        int residualClass;
        int position; // 1-based, as stored
        std::string flowReal;
        std::string otherReal;
    };
    // The flow meter pads a largest real part with four blanks where every other case uses five;
    // kBad parts are left out entirely.
    const Case cases[] = {
        {kLargest, 1, "Real: 3.21457 (1st Largest)    ", "Real: 3.21457 (1st Largest)     "},
        {kLargest, 2, "Real: 3.21457 (2nd Largest)    ", "Real: 3.21457 (2nd Largest)     "},
        {kLargest, 3, "Real: 3.21457 (3rd Largest)    ", "Real: 3.21457 (3rd Largest)     "},
        {kLargest, 4, "Real: 3.21457 (4th Largest)    ", "Real: 3.21457 (4th Largest)     "},
        {kLargest, 12, "Real: 3.21457 (12th Largest)    ", "Real: 3.21457 (12th Largest)     "},
        {kCritical, 1, "Real: 3.21457 (Critical)     ", "Real: 3.21457 (Critical)     "},
        {kRedundant, 1, "Real: 3.21457 (Redundant)     ", "Real: 3.21457 (Redundant)     "},
        {kBad, 1, "", ""},
    };
    for (const Case& c : cases) {
        const std::string reactive =
            c.residualClass == kBad ? "" : "Reactive: -0.50000 (Redundant)     ";
        CSkemtorApp app = estimationApp(2);
        CPowerFlow flow = flowMeter();
        // Rank positions are stored zero-based, so position 1 is passed as 0 and printed as "1st";
        // 12 prints as "12th", not "12nd".
        flow.SetRealResidual(3.214567, c.residualClass, 1, c.position - 1);
        // The reactive part is bad only alongside a bad real part, so kBad rows expect an empty
        // string.
        flow.SetReactiveResidual(-0.5, c.residualClass == kBad ? kBad : kRedundant, 1, 0);
        flow.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "NR:       " + c.flowReal + reactive) << c.position;

        CPowerInjection injection(200, -100, 0, 4, 0, 0, 0.001);
        injection.SetRealResidual(3.214567, c.residualClass, 1, c.position - 1);
        injection.SetReactiveResidual(-0.5, c.residualClass == kBad ? kBad : kRedundant, 1, 0);
        injection.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "NR:       " + c.otherReal + reactive) << c.position;

        CVoltage voltage(200, -100, 0, 4, 1.0, 0.001);
        voltage.SetResidualResult(3.214567, c.residualClass, 1, c.position - 1);
        voltage.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "NR:       " + c.otherReal) << c.position;

        CCurrent current(300, -200, 3, 5, 0.2, 0.001);
        current.SetResidualResult(3.214567, c.residualClass, 1, c.position - 1);
        current.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "NR:       " + c.otherReal) << c.position;
    }

    // A reactive part among the largest: ordinal and five blanks on every meter.
    CSkemtorApp app = estimationApp(2);
    CPowerFlow flow = flowMeter();
    // Stored index 1 prints as "2nd", and a reactive part always gets five blanks, even on a flow
    // meter.
    flow.SetReactiveResidual(2.0, kLargest, 1, 1);
    flow.FormatStatus(app);
    EXPECT_EQ(app.m_statusText, "NR:       Reactive: 2.00000 (2nd Largest)     ");
}

// Result states 0 and 1 carry no estimator output, so FormatStatus returns before touching the
// text.
TEST(MeterDrawTest, StatusTextKeptWithoutResultsAndClearedOutsideEstimation) {
    // Result state 0 or 1: the meter leaves the status bar as it was.
    for (int state : {0, 1}) {
        CSkemtorApp app = estimationApp(0, state);
        app.m_statusText = "previous";
        CPowerFlow meter = flowMeter();
        meter.SetRealEstimate(0.45, 0.46, 1);
        meter.FormatStatus(app);
        CVoltage voltage(200, -100, 0, 4, 1.0, 0.001);
        voltage.FormatStatus(app);
        EXPECT_EQ(app.m_statusText, "previous") << state;
    }
    // Results of another analysis in another mode: emptied, nothing written.
    CSkemtorApp app = estimationApp(0, CSkemtorApp::kPowerFlowResults);
    app.m_mode = Mode::PowerFlow;
    app.m_statusText = "previous";
    CCurrent current(300, -200, 3, 5, 0.2, 0.001);
    current.SetEstimateResult(0.2, 0.21, 1);
    current.FormatStatus(app);
    EXPECT_EQ(app.m_statusText, "");
    // Voltage estimates display: emptied, meters have nothing to add.
    CSkemtorApp voltages = estimationApp(1);
    voltages.m_statusText = "previous";
    // The same current meter, now in the voltage-estimate display, also clears the text because
    // meters add nothing there.
    current.FormatStatus(voltages);
    EXPECT_EQ(voltages.m_statusText, "");
}

} // namespace
