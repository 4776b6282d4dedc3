/*
 * Builds the equal-area picture for general power curves P = pc + pmax sin(delta - gamma) and
 * describes one chosen clearing. analyseEqualArea takes delta0 and deltaMax from where the
 * pre-fault and post-fault curves cross pm, and bisects the area balance for deltaCr. It times
 * deltaCr with faultOnSwing and places the chosen clearing with faultOnAngle. A second bisection
 * then finds the farthest angle of the post-fault swing.
 */
#include "engine/stability/EqualAreaCurves.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tarvex::engine::stability {

namespace {

using Verdict = EqualAreaPicture::Verdict;
constexpr double kPi = std::numbers::pi;

// The swing from rest at delta0 under the fault-on curve, stepped until `stop` says so
// with (t, delta, omega - ws); returns the time and angle interpolated at the stop.
template <typename Stop>
bool faultOnSwing(const EqualAreaCurves& c, double delta0, double limit, Stop stop, double& t,
                  double& d) {
    // Runge-Kutta with a fixed 1e-5 s step, which faultOnAngle repeats as a literal. `stop` gets
    // the step's end time, end angle and end speed deviation and its start angle, and it sets the
    // fraction of the step at which to halt.
    const double k = c.synchronousSpeed / (2.0 * c.H);
    auto accel = [&](double x) { return k * (c.pm - c.fault(x)); };
    const double h = 1.0E-5;
    t = 0.0;
    d = delta0;
    double w = 0.0;
    while (t < limit) {
        const double k1d = w, k1w = accel(d);
        const double k2d = w + 0.5 * h * k1w, k2w = accel(d + 0.5 * h * k1d);
        const double k3d = w + 0.5 * h * k2w, k3w = accel(d + 0.5 * h * k2d);
        const double k4d = w + h * k3w, k4w = accel(d + h * k3d);
        const double dNext = d + h / 6.0 * (k1d + 2.0 * k2d + 2.0 * k3d + k4d);
        const double wNext = w + h / 6.0 * (k1w + 2.0 * k2w + 2.0 * k3w + k4w);
        double fraction = 0.0;
        if (stop(t + h, dNext, wNext, d, fraction)) {
            d += fraction * (dNext - d);
            t += fraction * h;
            return true;
        }
        t += h;
        d = dNext;
        w = wNext;
    }
    return false;
}

// The angles where a curve equals pm: the rising and the falling crossing; false when it
// never reaches pm.
bool crossings(const PowerCurve& p, double pm, double& rising, double& falling) {
    if (!(p.pmax > 0.0)) return false;
    // The test is strict, so a curve that only touches pm counts as never reaching it. Example: pc
    // 0, pmax 2, gamma 0 and pm 1 give s 0.5, a rising crossing at 0.5236 and a falling crossing
    // at 2.6180.
    const double s = (pm - p.pc) / p.pmax;
    if (!(std::fabs(s) < 1.0)) return false;
    rising = p.gamma + std::asin(s);
    falling = p.gamma + kPi - std::asin(s);
    return true;
}

} // namespace

double PowerCurve::operator()(double delta) const {
    return pc + pmax * std::sin(delta - gamma);
}

double PowerCurve::Integral(double a, double b) const {
    // Uses the antiderivative pc delta - pmax cos(delta - gamma).
    return pc * (b - a) - pmax * (std::cos(b - gamma) - std::cos(a - gamma));
}

double faultOnAngle(const EqualAreaCurves& c, double delta0, double t) {
    double reached = 0.0, d = delta0;
    // The limit t + 1 s lets the loop reach t, and the swing is not halted when the speed turns
    // back, so the angle follows the fault-on oscillation.
    faultOnSwing(
        c, delta0, t + 1.0,
        [t](double time, double, double, double, double& fraction) {
            if (time < t) return false;
            // Steps back from the step's end to exactly t. For t = 0 the first step ends at 1e-5,
            // the fraction is 0 and delta0 is returned.
            fraction = 1.0 - (time - t) / 1.0E-5;
            return true;
        },
        reached, d);
    return d;
}

EqualAreaPicture analyseEqualArea(const EqualAreaCurves& c, double clearingTime) {
    EqualAreaPicture r;
    double fallingPre = 0.0;
    if (!(c.H > 0.0) || !(c.synchronousSpeed > 0.0) ||
        !crossings(c.pre, c.pm, r.delta0, fallingPre))
        return r;
    double risingPost = 0.0;
    // NeverStable when the post-fault curve never reaches pm or its falling crossing does not lie
    // beyond delta0.
    if (!crossings(c.post, c.pm, risingPost, r.deltaMax) || r.deltaMax <= r.delta0) {
        r.verdict = Verdict::NeverStable;
        return r;
    }
    // The balance A1 - A2 for a clearing at angle x falls as x grows (the fault-on curve
    // lies below the post-fault one), so the critical angle is found by bisection.
    auto accelerating = [&](double x) {
        // The area between pm and the fault-on curve from delta0 to x; decelerating gives the area
        // between the post-fault curve and pm from x to `to`.
        return c.pm * (x - r.delta0) - c.fault.Integral(r.delta0, x);
    };
    auto decelerating = [&](double x, double to) {
        return c.post.Integral(x, to) - c.pm * (to - x);
    };
    auto balance = [&](double x) { return accelerating(x) - decelerating(x, r.deltaMax); };
    // A positive balance at delta0 means even an instant clearing loses step; a balance not above
    // zero at deltaMax means even clearing there holds.
    if (balance(r.delta0) > 0.0) {
        r.verdict = Verdict::NeverStable;
    } else if (balance(r.deltaMax) <= 0.0) {
        r.verdict = Verdict::AlwaysStable;
    } else {
        double lo = r.delta0, hi = r.deltaMax;
        // Each halving keeps balance(lo) not above zero, and the loop stops after 200 halvings or
        // at a width of 1e-13.
        for (int i = 0; i < 200 && hi - lo > 1.0E-13; ++i) {
            const double mid = 0.5 * (lo + hi);
            (balance(mid) <= 0.0 ? lo : hi) = mid;
        }
        r.deltaCr = 0.5 * (lo + hi);
        double t = 0.0, d = 0.0;
        const double target = r.deltaCr;
        const bool reached = faultOnSwing(
            c, r.delta0, 100.0,
            [target](double, double dNext, double wNext, double dNow, double& fraction) {
                if (dNext >= target) {
                    fraction = (target - dNow) / (dNext - dNow);
                    return true;
                }
                // A swing that turns back leaves the fraction at 0 and d below target. That, or
                // 100 s without reaching the target, gives AlwaysStable below.
                return wNext < 0.0;
            },
            t, d);
        if (reached && d >= target - 1.0E-12) {
            r.tCr = t;
            r.verdict = Verdict::Critical;
        } else {
            r.verdict = Verdict::AlwaysStable;
        }
    }
    // The chosen clearing.
    r.clearingTime = clearingTime;
    // The chosen clearing is described for every verdict that gets past the early returns.
    r.deltaClear = faultOnAngle(c, r.delta0, clearingTime);
    r.accelerating = accelerating(r.deltaClear);
    r.inStep = r.deltaClear < r.deltaMax && balance(r.deltaClear) <= 0.0;
    if (r.inStep) {
        double lo = r.deltaClear, hi = r.deltaMax;
        // Finds the angle where the decelerating area from deltaClear equals the accelerating
        // area, which is the farthest the rotor swings.
        for (int i = 0; i < 200 && hi - lo > 1.0E-13; ++i) {
            const double mid = 0.5 * (lo + hi);
            (decelerating(r.deltaClear, mid) < r.accelerating ? lo : hi) = mid;
        }
        r.deltaSwing = 0.5 * (lo + hi);
    } else {
        r.deltaSwing = r.deltaMax;
    }
    // A clearing at or beyond deltaSwing gets no decelerating area.
    r.decelerating = r.deltaClear < r.deltaSwing ? decelerating(r.deltaClear, r.deltaSwing) : 0.0;
    return r;
}

} // namespace tarvex::engine::stability
