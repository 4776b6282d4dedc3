#include "view/PlotAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Whatever range an axis is given, it has a few finite, increasing ticks that hold the
// range's finite values, and labels that are numbers. A flat range far from zero, where
// a fixed margin is lost to rounding, once gave a step of zero and "nan" ticks.
TEST(PlotAxisTest, EveryRangeGivesAFewFiniteTicksAroundIt) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double low, high;
    };
    const Case cases[] = {{0.0, 1.0},         {1.0, 1.0},    {1e20, 1e20},
                          {-3.4e38, -3.4e38}, {-3e38, 3e38}, {1e308, 1e308},
                          {-1e308, 1e308},    {2.0, -kInf},  {0.15, 0.1500000001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << " .. " << c.high);
        const CPlotAxis axis(c.low, c.high, 8, 0.5);
        ASSERT_TRUE(std::isfinite(axis.Low()) && std::isfinite(axis.High()));
        EXPECT_GT(axis.Step(), 0.0);
        const std::vector<double> ticks = axis.Ticks();
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_LE(ticks.size(), 20u);
        for (std::size_t k = 1; k < ticks.size(); ++k) EXPECT_GT(ticks[k], ticks[k - 1]);
        // A range with an end that is not a number is no range; the others are held up
        // to 1e300, where the axis stops.
        if (std::isfinite(c.low) && std::isfinite(c.high))
            for (const double v :
                 {std::clamp(c.low, -1e300, 1e300), std::clamp(c.high, -1e300, 1e300)}) {
                EXPECT_LE(axis.Low(), v);
                EXPECT_GE(axis.High(), v);
            }
        const int decimals = axis.Decimals(1);
        for (const double t : ticks) {
            const std::string label = CPlotAxis::Fixed(t, decimals);
            EXPECT_EQ(label.find_first_not_of("-0123456789."), std::string::npos) << label;
            EXPECT_NEAR(std::stod(label), t, std::fabs(t) * 1e-9 + 1.0);
        }
    }
}

} // namespace
