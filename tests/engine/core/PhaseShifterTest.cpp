#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/core/ResultFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <vector>

using namespace tarvex::test;
using tarvex::engine::PowerFlowModule;
namespace files = tarvex::files;

namespace {

using Complex = std::complex<double>;

// The angle of a branch card, degrees to radians with the reader's single-precision factor.
constexpr double kRadiansPerDegree = 0.0174532;

struct ShifterCase {
    double tap;   // 1.0: a pure phase shifter
    double phase; // degrees, as on the card
};

// Three buses in a loop: lines 1-2 and 2-3, and a phase-shifting transformer from 1 to 3
// that pushes power around the loop. The transformer has resistance, so that both the
// conductance and the susceptance of its off-diagonal elements must be turned.
std::vector<BranchSpec> loopBranches(const ShifterCase& c) {
    return {{.from = 1, .to = 2, .r = 0.02, .x = 0.08},
            {.from = 2, .to = 3, .r = 0.01, .x = 0.06},
            {.from = 1, .to = 3, .r = 0.01, .x = 0.05, .tap = c.tap, .phase = c.phase}};
}

std::string loopCase(const ShifterCase& c) {
    CaseBuilder b;
    b.bus({.number = 1, .type = 3, .voltage = 1.02});
    b.bus({.number = 2, .loadP = 60, .loadQ = 20});
    b.bus({.number = 3, .loadP = 40, .loadQ = 15});
    for (const BranchSpec& s : loopBranches(c)) b.branch(s);
    return b.text();
}

// The currents leaving a branch at its two ends, with the branch as an ideal
// transformer of complex ratio a = t e^(j phi) at its from bus (the common data format's
// convention, a positive angle lets the from bus lead: V_from / a drives the series
// admittance y towards the to bus):
//   I_from = y / |a|^2 V_from - y / conj(a) V_to,   I_to = -y / a V_from + y V_to
std::array<Complex, 2> endCurrents(const BranchSpec& s, Complex vFrom, Complex vTo) {
    const Complex y = 1.0 / Complex(s.r, s.x);
    const double t = s.tap == 0.0 ? 1.0 : s.tap;
    const Complex a = std::polar(t, s.phase * kRadiansPerDegree);
    return {y / std::norm(a) * vFrom - y / std::conj(a) * vTo, -y / a * vFrom + y * vTo};
}

class PhaseShifterTest : public testing::TestWithParam<ShifterCase> {};

// The solved state must satisfy the complex-tap network at every bus, and every flow
// in branchotp.dat must be the complex-tap flow at that state: a wrong sign of the angle,
// or a shift applied to the susceptance alone, in the injections or in the flows at
// either end shows.
TEST_P(PhaseShifterTest, SolutionAndFlowsMatchAComplexTapComputation) {
    const ShifterCase c = GetParam();
    ScopedWorkDir dir;
    const PowerFlowModule& m = runPowerFlow(loopCase(c), parameters(100, 1e-7, 1e-7, 1));
    ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
    ASSERT_TRUE(m.solution.CONVERGED);

    std::array<Complex, 4> v{}; // by external bus number
    for (int bus = 1; bus <= 3; ++bus) {
        const int i = m.network.INTIDX[bus];
        v[bus] = std::polar(m.solution.VMAG[i], m.solution.VANG[i]);
    }
    std::array<Complex, 4> injection{}; // power leaving each bus into the network, p.u.
    const Results r = readResults();
    ASSERT_EQ(r.branchEnds.size(), 6u);
    for (const BranchSpec& s : loopBranches(c)) {
        const auto [iFrom, iTo] = endCurrents(s, v[s.from], v[s.to]);
        const Complex sFrom = v[s.from] * std::conj(iFrom);
        const Complex sTo = v[s.to] * std::conj(iTo);
        injection[s.from] += sFrom;
        injection[s.to] += sTo;
        for (const BranchEndResult& e : r.branchEnds) {
            if (e.bus == s.from && e.other == s.to) {
                EXPECT_NEAR(e.p, sFrom.real(), 2e-5) << s.from << "-" << s.to;
                EXPECT_NEAR(e.q, sFrom.imag(), 2e-5) << s.from << "-" << s.to;
            } else if (e.bus == s.to && e.other == s.from) {
                EXPECT_NEAR(e.p, sTo.real(), 2e-5) << s.to << "-" << s.from;
                EXPECT_NEAR(e.q, sTo.imag(), 2e-5) << s.to << "-" << s.from;
            }
        }
    }
    EXPECT_NEAR(injection[2].real(), -0.60, 1e-6);
    EXPECT_NEAR(injection[2].imag(), -0.20, 1e-6);
    EXPECT_NEAR(injection[3].real(), -0.40, 1e-6);
    EXPECT_NEAR(injection[3].imag(), -0.15, 1e-6);
    EXPECT_NEAR(r.bus(1)->genP, 100 * injection[1].real(), 1e-4);
    EXPECT_NEAR(r.bus(1)->genQ, 100 * injection[1].imag(), 1e-4);
}

// Both signs of the angle, with and without an off-nominal ratio. An 8 degree shift
// across X = 0.05 moves about 2.8 p.u. of active power, and (1 - cos) terms of about
// 0.2 p.u.: each is far beyond the tolerances above.
INSTANTIATE_TEST_SUITE_P(Shifts, PhaseShifterTest,
                         testing::Values(ShifterCase{1.0, 8.0}, ShifterCase{1.0, -8.0},
                                         ShifterCase{0.95, 5.0}, ShifterCase{1.05, -12.0}));

} // namespace
