#include "engine/stability/Stability.h"
#include "engine/stability/StabilityLimits.h"
#include "engine/stability/StabilityModule.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/stability/StabilityInputs.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <sstream>
#include <vector>

namespace tarvex::test::stability {
namespace {

using engine::stability::kSynchronousSpeed;
using engine::stability::runStability;
using engine::stability::StabilityModule;
using engine::stability::stabilityModule;

// The rotor angles (degrees) of dyplot.dat, one vector per plotted bus.
std::vector<std::vector<double>> plottedAngles(int buses) {
    std::istringstream in(readFileText("dyplot.dat"));
    int count = 0, records = 0;
    in >> count >> records;
    std::vector<std::vector<double>> angles(buses);
    double t = 0, v = 0, a = 0;
    while (in >> t) {
        for (int k = 0; k < buses; ++k) {
            in >> v >> a;
            angles[k].push_back(a);
        }
    }
    return angles;
}

// With the fault after the end of the run, the power flow solution is an equilibrium:
// the machines neither accelerate nor move, whatever their model.
class EquilibriumTest : public ::testing::TestWithParam<int> {};

TEST_P(EquilibriumTest, AnglesAndSpeedsStayConstantWithoutAFault) {
    ScopedWorkDir dir;
    const int model = GetParam();
    Settings settings;
    settings.time = 2.0;
    settings.faultStart = 2.5;
    settings.faultClear = 2.6;
    settings.plotted = {1, 2};
    writeInputs(twoMachineBuses(), twoMachineAdmittances(),
                {{1, model, 5.0, 0.0}, {2, model, 8.0, 0.0}}, settings);
    StabilityModule& m = stabilityModule();
    ASSERT_EQ(runStability(m), 0) << readFileText("ERROR.LOG");
    EXPECT_EQ(m.records.stepsRun, 2001);
    const auto angles = plottedAngles(2);
    ASSERT_EQ(angles[0].size(), 2001u);
    for (int k = 0; k < 2; ++k) {
        for (double a : angles[k]) ASSERT_NEAR(a, angles[k].front(), 1.0E-6 * 180.0 / M_PI);
    }
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NEAR(m.state.OMEGA[i], kSynchronousSpeed, 1.0E-6);
        EXPECT_NEAR(m.state.DELTA[i] * 180.0 / engine::stability::kPi, angles[i - 1].front(),
                    1.0E-4);
    }
    // The machine at bus 1 leads: its rotor is ahead of its 30 degree terminal.
    EXPECT_GT(angles[0].front(), 30.0);

    // The speeds, which the plot file does not hold, step by step through the same run.
    m.reset();
    engine::stability::TSCASE(m.caseData, m.run);
    engine::stability::DYNRD(m.caseData, m.machines, m.exciters, m.network, m.run);
    engine::stability::TSINIT(m.caseData, m.machines, m.exciters, m.settings, m.network, m.state,
                              m.newton, m.run);
    ASSERT_FALSE(m.run.status.failed());
    const auto& x = m.state;
    const double delta1 = x.DELTA[1], delta2 = x.DELTA[2];
    for (int step = 1; step <= 2000; ++step) {
        engine::stability::TSSTEP(m.caseData, m.machines, m.exciters, m.settings, m.network,
                                  m.state, m.newton, m.records, m.run);
        ASSERT_FALSE(m.run.status.failed());
        ASSERT_NEAR(x.OMEGA[1], kSynchronousSpeed, 1.0E-6) << "step " << step;
        ASSERT_NEAR(x.OMEGA[2], kSynchronousSpeed, 1.0E-6) << "step " << step;
        ASSERT_NEAR(x.DELTA[1], delta1, 1.0E-6) << "step " << step;
        ASSERT_NEAR(x.DELTA[2], delta2, 1.0E-6) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModels, EquilibriumTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 1 ? "Classical" : "TwoAxis";
                         });

// The network sums against the complex power V conj(Y V) computed directly, for
// admittances in every quadrant. A zero-resistance branch is listed with a conductance
// of -0.000000: its angle must come out as +90 degrees from both parts of the
// admittance (the arctangent of B/G alone would give -90 and reverse the flow).
TEST(NetworkInjectionTest, MatchesTheComplexPowerInEveryQuadrant) {
    using C = std::complex<double>;
    const C offDiagonals[] = {C(-0.0, 2.0), C(0.0, 2.0), C(-1.365188, 11.604096), C(0.8, -3.0),
                              C(-0.5, -1.5)};
    for (const C y : offDiagonals) {
        StabilityModule& m = stabilityModule();
        m.reset();
        auto& yb = m.network.YB;
        auto& x = m.state;
        m.caseData.NBUS = 2;
        yb[1][1] = yb[2][2] = C(0.3, -2.5);
        yb[1][2] = yb[2][1] = y;
        x.VM[1] = 1.04;
        x.VA[1] = 0.5;
        x.VM[2] = 0.97;
        x.VA[2] = -0.2;
        engine::stability::NETINJ(m.caseData, m.network, x);
        const C v1 = std::polar(x.VM[1], x.VA[1]), v2 = std::polar(x.VM[2], x.VA[2]);
        const C s1 = v1 * std::conj(yb[1][1] * v1 + y * v2);
        EXPECT_NEAR(x.VM[1] * x.PS[1], s1.real(), 1.0E-12) << y;
        EXPECT_NEAR(x.VM[1] * x.QS[1], s1.imag(), 1.0E-12) << y;
    }
    // The hand figures of the lossless branch 1/j0.5 at 30 degrees: P = sin 30 / 0.5 = 1
    // leaves bus 1, Q = (1 - cos 30) / 0.5 = 0.2679.
    StabilityModule& m = stabilityModule();
    m.reset();
    auto& yb = m.network.YB;
    auto& x = m.state;
    m.caseData.NBUS = 2;
    yb[1][1] = yb[2][2] = C(0.0, -2.0);
    yb[1][2] = yb[2][1] = C(-0.0, 2.0);
    x.VM[1] = x.VM[2] = 1.0;
    x.VA[1] = 30.0 * M_PI / 180.0;
    engine::stability::NETINJ(m.caseData, m.network, x);
    EXPECT_NEAR(x.PS[1], 1.0, 1.0E-12);
    EXPECT_NEAR(x.QS[1], 0.2679492, 1.0E-7);
}

// Opening a faulted line 1-2 takes its series admittance out of the network and, when
// asked, the charging of its cards too (half at each end): two parallel line cards (one
// named 2-1) with B = 0.2 and 0.1, and a line 1-3 that stays. Bus 1 also has a shunt of
// j0.5.
TEST(TrippedLineTest, TheChargingLeavesTheDiagonalsOnlyWhenAsked) {
    using C = std::complex<double>;
    for (const bool remove : {false, true}) {
        StabilityModule& m = stabilityModule();
        m.reset();
        auto& c = m.caseData;
        auto& net = m.network;
        c.NBUS = 3;
        c.NMAC = 0;
        for (int p = 1; p <= 3; ++p) net.POS[p] = net.ORD[p] = p;
        const struct {
            int from, to;
            double halfB;
        } cards[] = {{1, 2, 0.1}, {2, 1, 0.05}, {1, 3, 0.07}};
        for (const auto& card : cards) {
            ++c.NBRANCH;
            c.BRFROM[c.NBRANCH] = card.from;
            c.BRTO[c.NBRANCH] = card.to;
            c.BRHALFB[c.NBRANCH] = card.halfB;
            c.BRTAP[c.NBRANCH] = 1.0;
        }
        const C y12(1.0, -8.0), y13(0.5, -4.0);
        net.YB[1][1] = C(0.0, 0.5) + y12 + y13 + C(0.0, 0.1 + 0.05 + 0.07);
        net.YB[2][2] = y12 + C(0.0, 0.1 + 0.05);
        net.YB[3][3] = y13 + C(0.0, 0.07);
        net.YB[1][2] = net.YB[2][1] = -y12;
        net.YB[1][3] = net.YB[3][1] = -y13;
        m.settings.FBUS = 1;
        m.settings.TBUS = 2;
        m.settings.RMCHARGE = remove;
        net.LTRIP = true;
        engine::stability::FAULTSW(c, m.machines, m.settings, net, m.state, m.newton);
        const double left = remove ? 0.0 : 0.15;
        EXPECT_NEAR(std::abs(net.YB[1][1] - (C(0.0, 0.5) + y13 + C(0.0, 0.07 + left))), 0.0,
                    1.0E-12)
            << remove;
        EXPECT_NEAR(std::abs(net.YB[3][3] - (y13 + C(0.0, 0.07))), 0.0, 1.0E-12);
        EXPECT_EQ(net.YB[1][2], C());
        // Bus 2 is left with nothing (or only the charging): the smallest diagonal.
        if (remove)
            EXPECT_EQ(net.YB[2][2], C(engine::stability::kMinimumDiagonal, 0.0));
        else
            EXPECT_NEAR(std::abs(net.YB[2][2] - C(0.0, 0.15)), 0.0, 1.0E-12);
    }
}

// Two parallel branches of j1 each (each card listed with its own two elements) are the
// one branch of j2 of the two-machine network: the elements add up.
TEST(TrippedLineTest, ParallelBranchesAddUpInTheNetwork) {
    std::vector<std::vector<Admittance>> listings = {twoMachineAdmittances(),
                                                     {{1, 1, 0.0, -2.0},
                                                      {2, 2, 0.0, -2.0},
                                                      {2, 1, -0.0, 1.0},
                                                      {1, 2, -0.0, 1.0},
                                                      {2, 1, -0.0, 1.0},
                                                      {1, 2, -0.0, 1.0}}};
    std::vector<std::unique_ptr<StabilityModule>> modules;
    for (const auto& listing : listings) {
        ScopedWorkDir dir;
        Settings settings;
        writeInputs(twoMachineBuses(), listing, {{1, 1, 5.0, 0.0}, {2, 1, 8.0, 0.0}}, settings);
        auto& m = *modules.emplace_back(std::make_unique<StabilityModule>());
        m.reset();
        engine::stability::TSCASE(m.caseData, m.run);
        engine::stability::DYNRD(m.caseData, m.machines, m.exciters, m.network, m.run);
        engine::stability::TSINIT(m.caseData, m.machines, m.exciters, m.settings, m.network,
                                  m.state, m.newton, m.run);
        ASSERT_FALSE(m.run.status.failed()) << readFileText("ERROR.LOG");
    }
    for (int p = 1; p <= 2; ++p)
        for (int q = 1; q <= 2; ++q)
            EXPECT_EQ(modules[1]->network.YB[p][q], modules[0]->network.YB[p][q]) << p << "," << q;
}

// A phase-shifting transformer beside lines 1-2 and 2-3, tripped as the faulted line
// 1-3 with its charging: with its turns ratio at either end, with and without an
// off-nominal ratio, alone or with a line in parallel (the trip opens both). The same
// case without them, its admittances built by the power flow, is the network the trip
// must leave: the same matrix and, from the same state, the same swings.
struct ShifterTrip {
    int from, to;
    double tap, degrees;
    bool parallelLine;
};

// Reads the three-bus case (with or without the shifter) into `m` as a run would.
void readShifterCase(StabilityModule& m, const ShifterTrip& shifter, bool withShifter) {
    ScopedWorkDir dir;
    CaseBuilder builder;
    builder.bus({1, 2, 1.02, 0, 0, 80, 0, 60, -40})
        .bus({2, 3, 1.0})
        .bus({3, 0, 1.0, 120, 40})
        .branch({1, 2, 0.01, 0.1, 0.02})
        .branch({2, 3, 0.02, 0.15, 0.03});
    if (withShifter && shifter.parallelLine) builder.branch({3, 1, 0.03, 0.2, 0.05});
    if (withShifter)
        builder.branch({shifter.from, shifter.to, 0.005, 0.08, 0.04, shifter.tap, shifter.degrees});
    runPowerFlow(builder.text()); // writes the admittance list of the case
    Settings settings;
    settings.step = 1.0 / 120.0;
    settings.faultKind = withShifter ? 1 : 0; // a line fault needs its line
    settings.bus1 = 1;
    settings.bus2 = 3;
    writeFileText("dyinput.dat", dynamicText({{1, 1, 5.0, 0.0}, {2, 1, 8.0, 0.0}}));
    writeFileText("TSparameter.dat", settingsText(settings) + "REMOVE TRIPPED LINE CHARGING\n");
    m.reset();
    engine::stability::TSCASE(m.caseData, m.run);
    engine::stability::DYNRD(m.caseData, m.machines, m.exciters, m.network, m.run);
    engine::stability::TSINIT(m.caseData, m.machines, m.exciters, m.settings, m.network, m.state,
                              m.newton, m.run);
}

TEST(TrippedLineTest, APhaseShifterOpensAsIfItHadNeverBeenThere) {
    const ShifterTrip cases[] = {{1, 3, 1.05, 10.0, false},
                                 {3, 1, 0.95, -8.0, false},
                                 {1, 3, 1.0, 12.0, false},
                                 {1, 3, 1.05, 10.0, true}};
    for (const ShifterTrip& shifter : cases) {
        SCOPED_TRACE(testing::Message()
                     << shifter.from << "-" << shifter.to << " ratio " << shifter.tap << " at "
                     << shifter.degrees << " deg" << (shifter.parallelLine ? " with a line" : ""));
        const auto tripped = std::make_unique<StabilityModule>();
        const auto without = std::make_unique<StabilityModule>();
        readShifterCase(*tripped, shifter, true);
        readShifterCase(*without, shifter, false);
        ASSERT_FALSE(tripped->run.status.failed());
        ASSERT_FALSE(without->run.status.failed());
        ASSERT_EQ(tripped->network.ORD, without->network.ORD);

        tripped->network.LTRIP = true;
        engine::stability::FAULTSW(tripped->caseData, tripped->machines, tripped->settings,
                                   tripped->network, tripped->state, tripped->newton);
        // The listing holds six decimals: the sums differ by their rounding.
        for (int p = 1; p <= 3; ++p)
            for (int q = 1; q <= 3; ++q)
                EXPECT_NEAR(std::abs(tripped->network.YB[p][q] - without->network.YB[p][q]), 0.0,
                            1.0E-5)
                    << "Y(" << p << "," << q << ")";

        without->state = tripped->state;
        const double startApart = tripped->state.DELTA[1] - tripped->state.DELTA[2];
        double largestSwing = 0.0;
        for (int step = 1; step <= 240; ++step) {
            for (StabilityModule* m : {tripped.get(), without.get()}) {
                engine::stability::TSSTEP(m->caseData, m->machines, m->exciters, m->settings,
                                          m->network, m->state, m->newton, m->records, m->run);
                ASSERT_FALSE(m->run.status.failed()) << "step " << step;
            }
            for (int i = 1; i <= 2; ++i) {
                ASSERT_NEAR(tripped->state.DELTA[i], without->state.DELTA[i], 1.0E-4)
                    << "machine " << i << " step " << step;
                ASSERT_NEAR(tripped->state.OMEGA[i], without->state.OMEGA[i], 1.0E-4)
                    << "machine " << i << " step " << step;
            }
            const double apart = tripped->state.DELTA[1] - tripped->state.DELTA[2];
            largestSwing = std::max(largestSwing, std::abs(apart - startApart));
        }
        // The machines do swing apart after the trip: the comparison is not of two rests.
        EXPECT_GT(largestSwing, 1.0 * M_PI / 180.0);
    }
}

// One machine against a very large one (an infinite bus) through X = 0.5, with a
// three-phase fault at the machine's terminal, where its electrical power is zero.
// The equal-area criterion gives the critical clearing angle and time:
//   delta_cr = arccos[(pi - 2 delta0) sin delta0 - cos delta0]
//   t_cr = sqrt(4 H (delta_cr - delta0) / (ws Pm)).
class CriticalClearingTest : public ::testing::Test {
protected:
    static constexpr double kH = 5.0, kXd = 0.2, kXdBig = 1.0E-4, kHBig = 5.0E5;
    static constexpr double kStep = 0.001;

    // Largest angle difference (degrees) for a fault lasting `steps` time steps.
    double swing(int steps) {
        ScopedWorkDir dir;
        Settings s;
        s.step = kStep;
        s.time = 1.5;
        s.faultStart = 0.5 * kStep; // applied at the step of t = 0.001
        s.faultClear = s.faultStart + steps * kStep;
        s.bus1 = 1;
        std::vector<StabilityBus> buses = {{1, 2, 1.0, 30.0, 0.0, 0.0, 100.0, 26.79492},
                                           {2, 3, 1.0, 0.0, 0.0, 0.0, -100.0, 26.79492}};
        writeInputs(buses, twoMachineAdmittances(),
                    {{1, 1, kH, 0.0, 1.0, kXd}, {2, 1, kHBig, 0.0, 1.0, kXdBig}}, s);
        StabilityModule& m = stabilityModule();
        EXPECT_EQ(runStability(m), 0) << readFileText("ERROR.LOG");
        return m.records.MAXANGLE[2];
    }
};

TEST_F(CriticalClearingTest, MatchesTheEqualAreaCriterionToOneStep) {
    // Internal voltages from the terminal conditions, E = V + j X'd I.
    using C = std::complex<double>;
    const C v1 = std::polar(1.0, 30.0 * M_PI / 180.0), v2(1.0, 0.0);
    const C i1 = std::conj(C(1.0, 0.2679492) / v1), i2 = std::conj(C(-1.0, 0.2679492) / v2);
    const C e1 = v1 + C(0, kXd) * i1, e2 = v2 + C(0, kXdBig) * i2;
    const double delta0 = std::arg(e1) - std::arg(e2);
    const double pmax = std::abs(e1) * std::abs(e2) / (kXd + 0.5 + kXdBig);
    ASSERT_NEAR(pmax * std::sin(delta0), 1.0, 1.0E-6); // Pm = Pmax sin delta0
    const double pi = M_PI;
    const double deltaCr = std::acos((pi - 2.0 * delta0) * std::sin(delta0) - std::cos(delta0));
    const double ws = 2.0 * 3.1415925 * 60.0;
    const double tcr = std::sqrt(4.0 * kH * (deltaCr - delta0) / (ws * 1.0));
    // Hand check of the figures: |E1| = 1.0724, delta0 = 0.7113 rad, delta_cr = 1.1975 rad,
    // t_cr = sqrt(20 * 0.4862 / 376.99) = 0.1606 s.
    EXPECT_NEAR(tcr, 0.1606, 0.0005);
    // Fault durations on the step grid either side of t_cr: the last one before it stays
    // in step, the first one after it does not.
    const int earlier = static_cast<int>(std::floor(tcr / kStep));
    const int later = earlier + 1;
    EXPECT_LT(swing(earlier), 180.0);
    EXPECT_GT(swing(later), 180.0);
}

} // namespace
} // namespace tarvex::test::stability
