#include "engine/stability/EqualArea.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityLimits.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

// The equal-area criterion for one machine against an infinite bus, against hand-worked
// figures and against the stability program itself on the same machine.
namespace tarvex::test::stability {
namespace {

namespace st = engine::stability;
using Verdict = st::EqualAreaResult::Verdict;

// H = 5 s, X'd = 0.2, a line of 0.3 p.u. to an infinite bus at 1.0 p.u., 80 MW on
// 100 MVA with the terminal at 1.0 p.u.; a three-phase fault at the machine's terminal
// (no power out while it lasts) cleared without losing the line.
constexpr double kH = 5.0, kXdPrime = 0.2, kLine = 0.3, kPm = 0.8;

st::EqualAreaMachine terminalFault() {
    double e = 0.0;
    EXPECT_TRUE(st::internalVoltage(kPm, 1.0, 1.0, kXdPrime, kLine, e));
    st::EqualAreaMachine m;
    m.H = kH;
    m.synchronousSpeed = st::kSynchronousSpeed;
    m.pm = kPm;
    m.pmaxPre = m.pmaxPost = e * 1.0 / (kXdPrime + kLine);
    m.pmaxFault = 0.0;
    return m;
}

TEST(EqualAreaTest, TheTerminalFaultOfTheTextbookMachine) {
    // By hand: Vt = 1 at asin(0.8 x 0.3) = 13.886 deg, I = (Vt - 1) / j0.3, |E'| = 1.03196,
    // Pmax = 2.06393, delta0 = 0.39804 rad, deltaCr = arccos[(pi - 2 delta0) sin delta0 -
    // cos delta0] = 1.58344 rad (90.72 deg), t = sqrt(20 x 1.18540 / (376.99 x 0.8)) = 0.2804 s.
    const st::EqualAreaMachine m = terminalFault();
    EXPECT_NEAR(m.pmaxPre, 2.063927, 1.0E-6);
    const st::EqualAreaResult r = st::EQAREA(m);
    ASSERT_EQ(r.verdict, Verdict::Critical);
    EXPECT_NEAR(r.delta0, 0.398038, 1.0E-6);
    EXPECT_NEAR(r.deltaMax, std::numbers::pi - r.delta0, 1.0E-12);
    EXPECT_NEAR(
        r.deltaCr,
        std::acos((std::numbers::pi - 2 * r.delta0) * std::sin(r.delta0) - std::cos(r.delta0)),
        1.0E-12);
    EXPECT_NEAR(r.tCr, 0.2804, 0.00005);

    // The integrated fault-on swing meets the closed form as the fault-on curve vanishes.
    st::EqualAreaMachine weak = m;
    weak.pmaxFault = 1.0E-9;
    const st::EqualAreaResult integrated = st::EQAREA(weak);
    ASSERT_EQ(integrated.verdict, Verdict::Critical);
    EXPECT_NEAR(integrated.tCr, r.tCr, 1.0E-6);
    // A fault that leaves some power out gives the machine longer.
    weak.pmaxFault = 0.5;
    EXPECT_GT(st::EQAREA(weak).tCr, r.tCr + 0.01);
}

TEST(EqualAreaTest, CasesWithoutACriticalClearingTime) {
    st::EqualAreaMachine m = terminalFault();
    const struct {
        double pmaxFault, pmaxPost;
        Verdict verdict;
    } cases[] = {
        {0.0, 0.7, Verdict::NeverStable},  // no post-fault equilibrium
        {1.5, 2.0, Verdict::AlwaysStable}, // the fault-on curve holds the machine
        {2.1, 2.0, Verdict::AlwaysStable}, // clearing weakens the network: never needed
    };
    for (const auto& c : cases) {
        m.pmaxFault = c.pmaxFault;
        m.pmaxPost = c.pmaxPost;
        EXPECT_EQ(st::EQAREA(m).verdict, c.verdict) << c.pmaxFault << " " << c.pmaxPost;
    }
    m.pm = 3.0; // beyond the pre-fault curve
    EXPECT_EQ(st::EQAREA(m).verdict, Verdict::BadInput);
}

// The stability program on the same machine: bus 1 the machine, bus 2 a machine of very
// large inertia and tiny X'd (the infinite bus), one line of 0.3 p.u.; the fault at bus 1
// for a whole number of steps; the bisection's critical clearing time lies within one
// step of the equal-area one.
TEST(EqualAreaTest, TheSimulatedCriticalClearingTimeIsWithinOneStep) {
    constexpr double kStep = 0.001, kXdBig = 1.0E-4, kHBig = 5.0E5;
    const double angle = std::asin(kPm * kLine) * 180.0 / std::numbers::pi;
    const double q = (1.0 - std::cos(angle * std::numbers::pi / 180.0)) / kLine * 100.0;
    auto inStep = [&](int steps) {
        ScopedWorkDir dir;
        Settings s;
        s.step = kStep;
        s.time = 1.5;
        s.faultStart = 0.5 * kStep;
        s.faultClear = s.faultStart + steps * kStep;
        s.bus1 = 1;
        const std::vector<StabilityBus> buses = {{1, 2, 1.0, angle, 0.0, 0.0, 80.0, q},
                                                 {2, 3, 1.0, 0.0, 0.0, 0.0, -80.0, q}};
        const double b = 1.0 / kLine;
        writeInputs(buses, {{1, 1, 0.0, -b}, {2, 2, 0.0, -b}, {2, 1, -0.0, b}, {1, 2, -0.0, b}},
                    {{1, 1, kH, 0.0, 1.0, kXdPrime}, {2, 1, kHBig, 0.0, 1.0, kXdBig}}, s);
        st::StabilityModule& m = st::stabilityModule();
        EXPECT_EQ(st::runStability(m), 0) << readFileText("ERROR.LOG");
        return m.records.MAXANGLE[2] < 180.0;
    };
    int lo = 100, hi = 500; // in step after 0.1 s of fault, out of step after 0.5 s
    ASSERT_TRUE(inStep(lo));
    ASSERT_FALSE(inStep(hi));
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (inStep(mid) ? lo : hi) = mid;
    }
    const double simulated = lo * kStep;
    const st::EqualAreaResult r = st::EQAREA(terminalFault());
    EXPECT_LE(std::fabs(simulated - r.tCr), kStep) << simulated << " vs " << r.tCr;
}

} // namespace
} // namespace tarvex::test::stability
