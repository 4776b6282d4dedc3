// The result line's fields against printf's own conversions ("%*.*f", "%*lld") on many
// values: random magnitudes and digits, exact halves (rounded half to even on the
// binary value, as printf rounds), negative zero, values too wide for their field
// (asterisks), and the values printf alone spells (huge, not-a-number, infinity).
#include "engine/estimation/ResultLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using tarvex::engine::ResultLine;

std::string printfField(const std::string& formatted, int width) {
    if (static_cast<int>(formatted.size()) > width) return std::string(width, '*');
    return std::string(width - formatted.size(), ' ') + formatted;
}

std::string printfReal(double value, int width, int decimals) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return printfField(buffer, width);
}

std::string lineReal(double value, int width, int decimals) {
    ResultLine line;
    line.real(value, width, decimals);
    return std::string(line.data(), line.size());
}

TEST(ResultLineTest, RealsAsPrintfWritesThem) {
    std::mt19937_64 gen(20261213);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-12, 16), digits(0, 9), width(1, 24);
    for (int t = 0; t < 200000; ++t) {
        const double value = unit(gen) * std::pow(10.0, power(gen));
        const int d = digits(gen), w = width(gen);
        ASSERT_EQ(lineReal(value, w, d), printfReal(value, w, d)) << value << " " << w << " " << d;
    }
    // Exact halves and values next to them, at the decimals result files use.
    for (int d = 0; d <= 5; ++d) {
        for (long long k = -2000; k <= 2000; ++k) {
            const double half = (static_cast<double>(k) + 0.5) / std::pow(10.0, d);
            for (const double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9),
                                   std::ldexp(static_cast<double>(k), -8)}) {
                ASSERT_EQ(lineReal(v, 18, d), printfReal(v, 18, d)) << v << " " << d;
            }
        }
    }
    const double special[] = {0.0,
                              -0.0,
                              -1e-9,
                              4.9e-324,
                              -4.9e-324,
                              0.5,
                              1.5,
                              2.5,
                              -2.5,
                              999999.999995,
                              99999.999995,
                              1e15,
                              -1e15,
                              9.99999999999999e14,
                              1e300,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double v : special)
        for (int d : {0, 2, 4, 5, 9, 12})
            for (int w : {3, 9, 12, 18, 40}) EXPECT_EQ(lineReal(v, w, d), printfReal(v, w, d)) << v;
}

TEST(ResultLineTest, IntegersBlanksAndTheLineFeed) {
    for (const long long v :
         {0LL, 7LL, -7LL, 99LL, 100LL, -100LL, 12345LL, -12345LL, 123456789012LL,
          std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) {
        for (int w : {1, 3, 5, 12, 25}) {
            ResultLine line;
            line.integer(v, w);
            EXPECT_EQ(std::string(line.data(), line.size()), printfField(std::to_string(v), w));
        }
    }
    ResultLine line;
    line.blanks(2).integer(3, 5).real(-0.0, 12, 5).blanks(0).integer(-4, 2);
    EXPECT_EQ(std::string(line.data(), line.size()), "      3    -0.00000-4");
    // Text beyond the line's capacity is dropped, never written past it.
    line.clear();
    for (int i = 0; i < 30; ++i) line.real(1.25, 12, 5).integer(i, 5);
    EXPECT_EQ(line.size(), static_cast<std::size_t>(ResultLine::kCapacity));
}

} // namespace
