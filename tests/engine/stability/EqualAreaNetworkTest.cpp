#include "engine/stability/EqualAreaNetwork.h"
#include "engine/stability/EqualArea.h"
#include "engine/stability/EqualAreaCurves.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityLimits.h"
#include "engine/stability/StabilityModule.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

// The network of a stability run reduced to one machine against an infinite bus, and
// the equal-area picture drawn from the reduced power curves.
namespace tarvex::test::stability {
namespace {

namespace st = engine::stability;
using Complex = std::complex<double>;
constexpr double kDeg = 180.0 / std::numbers::pi;

// Two buses joined by one line of impedance z, bus 1 a machine (H = 5 s, X'd = 0.2)
// sending power at `angle` degrees ahead of bus 2, the slack, held by a machine of
// inertia `hInfinite` and X'd 1e-4; the power flow is solved exactly from the line.
void writeMachineAgainstBus(Complex z, double angle, double hInfinite, int faultKind = 0) {
    const Complex y = 1.0 / z;
    const Complex v1 = std::polar(1.0, angle / kDeg), v2 = 1.0;
    const Complex s1 = v1 * std::conj(y * (v1 - v2)), s2 = v2 * std::conj(y * (v2 - v1));
    const std::vector<StabilityBus> buses = {
        {1, 2, 1.0, angle, 0.0, 0.0, 100.0 * s1.real(), 100.0 * s1.imag()},
        {2, 3, 1.0, 0.0, 0.0, 0.0, 100.0 * s2.real(), 100.0 * s2.imag()}};
    Settings s;
    s.faultKind = faultKind;
    s.faultStart = 0.0;
    s.faultClear = 0.1;
    s.bus1 = 1;
    s.bus2 = 2;
    writeInputs(buses,
                {{1, 1, y.real(), y.imag()},
                 {2, 2, y.real(), y.imag()},
                 {1, 2, -y.real(), -y.imag()},
                 {2, 1, -y.real(), -y.imag()}},
                {{1, 1, 5.0, 0.0, 1.0, 0.2}, {2, 1, hInfinite, 0.0, 1.0, 1.0E-4}}, s);
}

// The textbook machine (line 0.3 p.u., 80 MW) with a fault at its terminal: nothing
// goes out while it lasts, the curves before and after are the same sine through
// X'd + line + the large machine's X'd, and the picture's critical clearing time is the
// closed-form one, 0.2804 s, where the two areas are equal.
TEST(EqualAreaNetworkTest, TheTextbookMachineReducesToItsSines) {
    ScopedWorkDir dir;
    writeMachineAgainstBus({0.0, 0.3}, std::asin(0.8 * 0.3) * kDeg, 5.0E5);
    const st::EqualAreaNetwork net = st::reduceToInfiniteBus(st::stabilityModule(), false);
    ASSERT_TRUE(net.reduced) << net.refusal;
    EXPECT_EQ(net.machineBus, 1);
    EXPECT_EQ(net.infiniteBus, 2);
    const st::EqualAreaCurves& c = net.curves;
    EXPECT_NEAR(c.pm, 0.8, 1.0E-6);
    EXPECT_NEAR(c.pre.pmax, net.e1 * net.e2 / (0.2 + 0.3 + 1.0E-4), 1.0E-6);
    EXPECT_NEAR(c.pre.pc, 0.0, 1.0E-9);
    EXPECT_NEAR(c.pre.gamma, 0.0, 1.0E-9);
    EXPECT_LT(c.fault.pmax, 1.0E-6);
    EXPECT_NEAR(c.post.pmax, c.pre.pmax, 1.0E-9);

    const st::EqualAreaPicture critical = st::analyseEqualArea(c, 0.0);
    ASSERT_EQ(critical.verdict, st::EqualAreaPicture::Verdict::Critical);
    // The case file holds the angles to a hundredth of a degree.
    EXPECT_NEAR(critical.delta0, net.initialAngle, 1.0E-4);
    EXPECT_NEAR(critical.tCr, 0.2804, 0.0005);
    // The closed form on the same sines.
    st::EqualAreaMachine m;
    m.H = c.H;
    m.synchronousSpeed = c.synchronousSpeed;
    m.pm = c.pm;
    m.pmaxPre = c.pre.pmax;
    m.pmaxFault = 0.0;
    m.pmaxPost = c.post.pmax;
    const st::EqualAreaResult closed = st::EQAREA(m);
    EXPECT_NEAR(critical.deltaCr, closed.deltaCr, 1.0E-8);
    EXPECT_NEAR(critical.tCr, closed.tCr, 1.0E-5);

    // Cleared at the critical time: the areas are equal and the swing just reaches
    // deltaMax; a little later the machine falls out of step.
    const st::EqualAreaPicture atCritical = st::analyseEqualArea(c, critical.tCr);
    EXPECT_NEAR(atCritical.deltaClear, critical.deltaCr, 1.0E-5);
    EXPECT_NEAR(atCritical.accelerating, atCritical.decelerating, 1.0E-4);
    EXPECT_NEAR(atCritical.deltaSwing, critical.deltaMax, 0.01);
    const st::EqualAreaPicture early = st::analyseEqualArea(c, 0.2);
    EXPECT_TRUE(early.inStep);
    EXPECT_NEAR(early.accelerating, early.decelerating, 1.0E-9);
    EXPECT_LT(early.deltaSwing, critical.deltaMax);
    EXPECT_FALSE(st::analyseEqualArea(c, 0.3).inStep);
}

// With resistance the curves are shifted sines; the reduction is the one the run
// starts from, so the pre-fault curve passes through Pm at the initial angle, whether
// the infinite bus is the large machine or, when asked, the slack bus itself. A line
// fault cleared by opening the only line leaves no post-fault curve.
TEST(EqualAreaNetworkTest, WithResistanceThePreFaultCurveHoldsTheInitialState) {
    for (const bool slack : {false, true}) {
        ScopedWorkDir dir;
        writeMachineAgainstBus({0.05, 0.3}, 12.0, slack ? 5.0 : 5.0E5);
        const st::EqualAreaNetwork net = st::reduceToInfiniteBus(st::stabilityModule(), slack);
        ASSERT_TRUE(net.reduced) << net.refusal;
        EXPECT_GT(net.curves.pre.pc, 0.01);
        EXPECT_GT(net.curves.pre.gamma, 0.01); // the line's resistance turns Y12 beyond 90 degrees
        EXPECT_NEAR(net.curves.pre(net.initialAngle), net.curves.pm, 1.0E-6) << slack;
        const st::EqualAreaPicture p = st::analyseEqualArea(net.curves, 0.05);
        EXPECT_NEAR(p.delta0, net.initialAngle, 1.0E-6);
        EXPECT_TRUE(p.inStep);
    }
}

TEST(EqualAreaNetworkTest, NetworksThatDoNotReduceAreRefusedWithTheReason) {
    const struct {
        double hInfinite;
        bool slack;
        const char* reason;
    } cases[] = {
        {5.0, false, "100 times"}, // neither machine stands for an infinite bus
        {5.0E5, true, nullptr},    // asked for the slack: it is the infinite bus
        {5.0E5, false, nullptr},   // the large machine is
    };
    for (const auto& c : cases) {
        ScopedWorkDir dir;
        writeMachineAgainstBus({0.0, 0.3}, 10.0, c.hInfinite);
        const st::EqualAreaNetwork net = st::reduceToInfiniteBus(st::stabilityModule(), c.slack);
        EXPECT_EQ(net.reduced, c.reason == nullptr);
        if (c.reason) {
            EXPECT_NE(net.refusal.find(c.reason), std::string::npos) << net.refusal;
        }
    }
}

} // namespace
} // namespace tarvex::test::stability
