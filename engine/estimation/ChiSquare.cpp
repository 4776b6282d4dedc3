#include "engine/estimation/ChiSquare.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex::engine {

namespace {

constexpr double kEpsilon = 1.0E-16;
constexpr int kMaxTerms = 10000;

// sum x^n / (a (a+1) ... (a+n)), times x^a e^-x / Gamma(a).
double seriesP(double a, double x) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
    }
    return sum * std::exp(a * std::log(x) - x - std::lgamma(a));
}

// Q(a, x) by its continued fraction, evaluated with the modified Lentz method.
double fractionQ(double a, double x) {
    constexpr double kTiny = 1.0E-300;
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int n = 1; n < kMaxTerms; ++n) {
        const double an = -n * (n - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon) break;
    }
    return std::exp(a * std::log(x) - x - std::lgamma(a)) * h;
}

} // namespace

double regularizedGammaP(double a, double x) {
    if (x <= 0.0) return 0.0;
    if (x < a + 1.0) return seriesP(a, x);
    return 1.0 - fractionQ(a, x);
}

double inverseRegularizedGammaP(double a, double p) {
    if (p <= 0.0) return 0.0;
    if (p >= 1.0) return std::numeric_limits<double>::infinity();
    // Wilson-Hilferty: x / a is nearly (1 - 1/(9a) + z sqrt(1/(9a)))^3 with z the normal
    // quantile of p (here from a rational approximation good to about 4.5e-4).
    const double t = std::sqrt(-2.0 * std::log(p < 0.5 ? p : 1.0 - p));
    double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                       (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
    if (p < 0.5) z = -z;
    const double w = 1.0 / (9.0 * a);
    double x = a * std::pow(std::max(1.0 - w + z * std::sqrt(w), 1.0E-3), 3.0);

    double low = 0.0, high = std::numeric_limits<double>::infinity();
    const double logGamma = std::lgamma(a);
    for (int k = 0; k < 200; ++k) {
        const double f = regularizedGammaP(a, x) - p;
        if (f < 0.0)
            low = x;
        else
            high = x;
        if (f == 0.0) break;
        // P'(x) = x^(a-1) e^-x / Gamma(a); Halley's correction with P'' / P' = (a-1)/x - 1.
        const double density = std::exp((a - 1.0) * std::log(x) - x - logGamma);
        double step = f / density;
        step /= 1.0 - 0.5 * std::min(1.0, step * ((a - 1.0) / x - 1.0));
        double next = x - step;
        if (!(next > low && next < high) || !std::isfinite(next))
            next = std::isfinite(high) ? 0.5 * (low + high) : 2.0 * x;
        if (std::fabs(next - x) <= 1.0E-14 * x) {
            x = next;
            break;
        }
        x = next;
    }
    return x;
}

double chiSquareQuantile(int dof, double confidence) {
    return 2.0 * inverseRegularizedGammaP(0.5 * dof, confidence);
}

} // namespace tarvex::engine
