#include "view/EqualAreaDrawing.h"

#include "engine/stability/EqualArea.h"
#include "engine/stability/StabilityLimits.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

namespace {

namespace st = tarvex::engine::stability;
using tarvex::test::RecordingSurface;
constexpr double kPi = std::numbers::pi;

// The textbook machine (H = 5 s, X'd = 0.2, line 0.3 p.u., 80 MW) with a fault at its
// terminal: no power out during the fault, the same sine before and after.
CEqualAreaDrawing::Input textbook(double clearingTime) {
    double e = 0.0;
    EXPECT_TRUE(st::internalVoltage(0.8, 1.0, 1.0, 0.2, 0.3, e));
    CEqualAreaDrawing::Input in;
    in.curves.H = 5.0;
    in.curves.synchronousSpeed = st::kSynchronousSpeed;
    in.curves.pm = 0.8;
    in.curves.pre.pmax = in.curves.post.pmax = e / 0.5;
    in.picture = st::analyseEqualArea(in.curves, clearingTime);
    in.title = "Machine at bus 1 against an infinite bus at bus 2";
    return in;
}

// Each text drawn, by its text, with its x.
std::map<std::string, int> textsAt(const RecordingSurface& surface) {
    std::map<std::string, int> found;
    for (const std::string& call : surface.Calls("text ")) {
        int x = 0, y = 0;
        std::sscanf(call.c_str(), "text %d,%d", &x, &y);
        const auto open = call.find(" [");
        found[call.substr(open + 2, call.size() - open - 3)] = x;
    }
    return found;
}

double numberAfter(const std::string& text, const std::string& prefix) {
    return std::stod(text.substr(prefix.size()));
}

// Cleared at the critical time: the marks stand at the closed-form angles (delta0 =
// asin(Pm / Pmax), deltaMax = pi - delta0, the critical angle from the textbook formula
// for a fault that lets no power out), each on the angle axis where its value lies, and
// the two printed areas are equal.
TEST(EqualAreaDrawingTest, TheMarksAndAreasAreTheEqualAreaOnes) {
    const CEqualAreaDrawing::Input in = textbook(0.0);
    const CEqualAreaDrawing::Input atCritical = textbook(in.picture.tCr);
    RecordingSurface surface;
    CEqualAreaDrawing::Draw(surface, atCritical, 960, 520);
    const std::map<std::string, int> texts = textsAt(surface);

    const double pmax = atCritical.curves.pre.pmax;
    const double d0 = std::asin(0.8 / pmax);
    const double expected[] = {d0, std::acos((kPi - 2.0 * d0) * std::sin(d0) - std::cos(d0)),
                               kPi - d0};
    const char* prefixes[] = {"\u03b40 = ", "\u03b4c = ", "\u03b4max = "};
    // Pixels per degree from the axis labels 0 and 180.
    ASSERT_TRUE(texts.count("0") && texts.count("180")) << surface.Joined();
    const double perDegree = (texts.at("180") - texts.at("0")) / 180.0;
    int marks = 0;
    for (const auto& [text, x] : texts)
        for (int k = 0; k < 3; ++k)
            if (text.rfind(prefixes[k], 0) == 0) {
                ++marks;
                const double degrees = numberAfter(text, prefixes[k]);
                EXPECT_NEAR(degrees, expected[k] * 180.0 / kPi, 0.006) << text;
                // The label stands 3 pixels beside its line.
                EXPECT_NEAR(std::fabs(x - (texts.at("0") + degrees * perDegree)), 3.0, 1.0) << text;
            }
    EXPECT_EQ(marks, 3) << surface.Joined();

    double a1 = -1, a2 = -2, tCr = 0;
    for (const auto& [text, x] : texts) {
        std::sscanf(text.c_str(), "Accelerating area A1 = %lf", &a1);
        std::sscanf(text.c_str(), "Decelerating area A2 = %lf", &a2);
        std::sscanf(text.c_str(), "Critical clearing time %lf s (equal areas)", &tCr);
    }
    EXPECT_GT(a1, 0.5);
    EXPECT_NEAR(a1, a2, 0.0002);
    EXPECT_NEAR(tCr, 0.2804, 0.00005);
}

// The areas are hatched in their colours between the clearing angle and the swing's end;
// the simulated critical clearing time, when known, is printed beside the closed form.
TEST(EqualAreaDrawingTest, AnEarlierClearingShadesLessAndShowsTheSimulatedTime) {
    CEqualAreaDrawing::Input in = textbook(0.15);
    in.simulatedCriticalTime = 0.280;
    RecordingSurface surface;
    CEqualAreaDrawing::Draw(surface, in, 960, 520);
    const std::map<std::string, int> texts = textsAt(surface);
    EXPECT_TRUE(texts.count("Critical clearing time 0.2800 s (simulated)"));
    EXPECT_TRUE(texts.count("The machine stays in step"));
    const std::string accelerating =
        "pen solid 1 " + tarvex::test::ToString(CEqualAreaDrawing::kAcceleratingColor);
    const std::string decelerating =
        "pen solid 1 " + tarvex::test::ToString(CEqualAreaDrawing::kDeceleratingColor);
    int seen = 0;
    for (const std::string& call : surface.calls)
        seen += (call == accelerating) + 2 * (call == decelerating);
    EXPECT_EQ(seen, 3) << surface.Joined();
    // The swing stops short of deltaMax.
    EXPECT_LT(in.picture.deltaSwing, in.picture.deltaMax - 0.1);
    EXPECT_NEAR(in.picture.accelerating, in.picture.decelerating, 1.0E-9);
}

} // namespace
