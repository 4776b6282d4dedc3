#include "engine/estimation/ChiSquare.h"
#include "engine/estimation/ChiSquareTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tarvex::engine;

// Quantiles of the chi-square distribution as printed in statistical tables (three
// decimals; the small upper-tail and lower-tail values to four significant digits).
TEST(ChiSquareQuantile, MatchesTabulatedValues) {
    const struct {
        int dof;
        double confidence, tabulated, within;
    } cases[] = {
        {1, 0.95, 3.841, 5e-4},     {2, 0.95, 5.991, 5e-4},   {9, 0.95, 16.919, 5e-4},
        {10, 0.95, 18.307, 5e-4},   {30, 0.95, 43.773, 5e-4}, {100, 0.95, 124.342, 5e-4},
        {1, 0.99, 6.635, 5e-4},     {5, 0.99, 15.086, 5e-4},  {3, 0.90, 6.251, 5e-4},
        {1, 0.05, 0.00393, 5e-6},   {4, 0.05, 0.711, 5e-4},   {50, 0.999, 86.661, 5e-4},
        {200, 0.95, 233.994, 5e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dof << " dof at " << c.confidence);
        EXPECT_NEAR(chiSquareQuantile(c.dof, c.confidence), c.tabulated, c.within);
    }
}

// Closed forms of P(a, x): 1 - e^-x for a = 1, erf(sqrt x) for a = 1/2, and
// 1 - e^-x (1 + x) for a = 2; the inverse gives x back across the range, both sides of
// the switch between series and continued fraction.
TEST(ChiSquareQuantile, IncompleteGammaAndItsInverseAgreeWithClosedForms) {
    for (const double x : {1e-6, 0.01, 0.3, 1.0, 1.6, 2.5, 7.0, 20.0, 60.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(regularizedGammaP(1.0, x), 1.0 - std::exp(-x), 1e-14);
        EXPECT_NEAR(regularizedGammaP(0.5, x), std::erf(std::sqrt(x)), 1e-14);
        EXPECT_NEAR(regularizedGammaP(2.0, x), 1.0 - std::exp(-x) * (1.0 + x), 1e-14);
    }
    for (const double a : {0.5, 1.0, 4.5, 15.0, 150.0})
        for (const double p : {1e-8, 0.001, 0.05, 0.5, 0.95, 0.999999}) {
            SCOPED_TRACE(::testing::Message() << "a " << a << " p " << p);
            const double x = inverseRegularizedGammaP(a, p);
            EXPECT_NEAR(regularizedGammaP(a, x), p, 1e-12 * std::fmax(1.0, p / (1.0 - p)));
        }
}

// The test itself: m - n degrees of freedom, pass at or below the threshold, no test
// without redundancy.
TEST(ChiSquareQuantile, TestPassesAtOrBelowTheThresholdOnly) {
    const ChiSquareTest below = ChiSquareTest::of(16.9, 20, 11);
    EXPECT_EQ(below.dof, 9);
    EXPECT_NEAR(below.threshold, 16.919, 5e-4);
    EXPECT_TRUE(below.passed);
    EXPECT_FALSE(ChiSquareTest::of(16.95, 20, 11).passed);
    EXPECT_FALSE(ChiSquareTest::of(4.0, 21, 20, 0.95).passed);
    EXPECT_TRUE(ChiSquareTest::of(4.0, 21, 20, 0.99).passed);
    const ChiSquareTest none = ChiSquareTest::of(0.0, 11, 11);
    EXPECT_FALSE(none.applies());
    EXPECT_FALSE(none.passed);
}

} // namespace
