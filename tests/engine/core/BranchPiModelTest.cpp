#include "engine/core/BranchPiModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

using tarvex::engine::BranchPiModel;

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;

void expectNear(Complex actual, Complex expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

// The branch as a circuit: an ideal transformer of complex ratio a = t e^(j phi) at the
// from bus (its secondary at V_from / a, so that a positive angle lets the from-bus
// voltage lead with no current), the series impedance R + jX towards the to bus,
// and half the charging j Bh at each bus. Returns the currents leaving the two buses and
// the series current.
struct Circuit {
    double r, x, halfCharging, tap, phase;

    std::array<Complex, 3> currents(Complex vFrom, Complex vTo) const {
        const Complex a = std::polar(tap, phase);
        const Complex series = (vFrom / a - vTo) / Complex(r, x);
        const Complex charging(0.0, halfCharging);
        // The ideal transformer keeps its power: V_from conj(I) = (V_from / a) conj(series).
        const Complex iFrom = series / std::conj(a) + charging * vFrom;
        const Complex iTo = -series + charging * vTo;
        return {iFrom, iTo, series};
    }
};

// R = 0.03, X = 0.04 gives y = 1/(R + jX) = 12 - j16; t = 0.8 (c = 1.25, c^2 = 1.5625),
// phi = 30 degrees, Bh = 0.05:
//   Yff = 1.5625 (12 - j16) + j0.05 = 18.75 - j24.95     Ytt = 12 - j15.95
//   G + jB = -c y = -15 + j20
//   Yft = (-15 + j20)(cos 30 + j sin 30) = -22.990381 + j9.820508
//   Ytf = (-15 + j20)(cos 30 - j sin 30) = -2.990381 + j24.820508
//   from leg = j0.05 + (1 - 1.25)(-15 + j20) = 3.75 - j4.95
//   to leg   = j0.05 + (1 - 0.8)(-15 + j20)  = -3 + j4.05
TEST(BranchPiModelTest, TransformerTermsMatchHandWorkedValues) {
    const BranchPiModel pi = BranchPiModel::of(0.03, 0.04, 0.05, 0.8, kPi / 6.0);
    EXPECT_TRUE(pi.transformer);
    expectNear(pi.Yff(), Complex(18.75, -24.95), 1e-9, "Yff");
    expectNear(pi.Ytt(), Complex(12.0, -15.95), 1e-9, "Ytt");
    expectNear(pi.Yft(), Complex(-22.990381, 9.820508), 1e-6, "Yft");
    expectNear(pi.Ytf(), Complex(-2.990381, 24.820508), 1e-6, "Ytf");
    expectNear(Complex(pi.G, pi.B), Complex(-15.0, 20.0), 1e-9, "off-diagonal");
    expectNear(Complex(pi.legFromG, pi.legFromB), Complex(3.75, -4.95), 1e-9, "from leg");
    expectNear(Complex(pi.legToG, pi.legToB), Complex(-3.0, 4.05), 1e-9, "to leg");
    // The network's diagonals are Yff and Ytt, the transformer's charging included.
    expectNear(Complex(pi.diagonalFromG, pi.diagonalFromB), pi.Yff(), 1e-12, "from diagonal");
    expectNear(Complex(pi.diagonalToG, pi.diagonalToB), pi.Ytt(), 1e-12, "to diagonal");
}

// A line (turns ratio 0 or 1 on the card) puts its charging on both diagonals, and its
// diagonal terms are Yff and Ytt; a turns ratio of 1 is a line too.
TEST(BranchPiModelTest, LineChargingOnBothDiagonals) {
    for (const double tapOnCard : {0.0, 1.0}) {
        const BranchPiModel pi = BranchPiModel::of(0.03, 0.04, 0.05, tapOnCard, 0.0);
        EXPECT_FALSE(pi.transformer);
        expectNear(pi.Yff(), Complex(12.0, -15.95), 1e-9, "Yff");
        expectNear(pi.Ytt(), Complex(12.0, -15.95), 1e-9, "Ytt");
        expectNear(pi.Yft(), Complex(-12.0, 16.0), 1e-9, "Yft");
        expectNear(pi.Ytf(), Complex(-12.0, 16.0), 1e-9, "Ytf");
        expectNear(Complex(pi.diagonalFromG, pi.diagonalFromB), pi.Yff(), 1e-12, "from diagonal");
        expectNear(Complex(pi.diagonalToG, pi.diagonalToB), pi.Ytt(), 1e-12, "to diagonal");
        EXPECT_EQ(pi.legFromG, 0.0);
        EXPECT_EQ(pi.legToG, 0.0);
    }
}

// Branches with resistance, reactance, charging, off-nominal tap and phase shift: the four
// terms give the circuit's terminal currents at arbitrary voltages, and the power the
// branch takes in at both ends, S_from + S_to, is what it consumes: |I_series|^2 (R + jX)
// in the series impedance less the charging's V^2 Bh at each bus.
TEST(BranchPiModelTest, TermsReproduceCircuitCurrentsAndLosses) {
    const Circuit circuits[] = {
        {0.02, 0.1, 0.02, 0.95, 5.0 * kPi / 180.0},     // transformer with tap and shift
        {0.01, 0.06, 0.015, 1.05, -10.0 * kPi / 180.0}, // shift of the other sign
        {0.05, 0.2, 0.03, 1.0, 0.0},                    // a line
        {0.0, 0.05, 0.0, 1.0, 8.0 * kPi / 180.0},       // a pure lossless phase shifter
    };
    const Complex vFrom = std::polar(1.02, 0.05);
    const Complex vTo = std::polar(0.98, -0.03);
    for (const Circuit& c : circuits) {
        SCOPED_TRACE(testing::Message() << "t " << c.tap << " phi " << c.phase);
        const BranchPiModel pi = BranchPiModel::of(c.r, c.x, c.halfCharging, c.tap, c.phase);
        const auto [iFrom, iTo, series] = c.currents(vFrom, vTo);
        expectNear(pi.Yff() * vFrom + pi.Yft() * vTo, iFrom, 1e-9, "I_from");
        expectNear(pi.Ytf() * vFrom + pi.Ytt() * vTo, iTo, 1e-9, "I_to");

        const Complex sFrom = vFrom * std::conj(pi.Yff() * vFrom + pi.Yft() * vTo);
        const Complex sTo = vTo * std::conj(pi.Ytf() * vFrom + pi.Ytt() * vTo);
        const Complex consumed = std::norm(series) * Complex(c.r, c.x) -
                                 Complex(0.0, c.halfCharging * (std::norm(vFrom) + std::norm(vTo)));
        expectNear(sFrom + sTo, consumed, 1e-9, "S_from + S_to");
        EXPECT_GE((sFrom + sTo).real(), -1e-12); // a passive branch never produces power
    }
}

} // namespace
