/*
 * Gives the equal-area verdict, the critical clearing angle and the critical clearing time for one
 * classical machine against an infinite bus. It also gives the machine's internal voltage from its
 * pre-fault flow. EQAREA tests the closed-form cases in turn, and any of them can end with a
 * verdict. It calls faultOnTime only when the fault-on curve is not zero.
 */
#include "engine/stability/EqualArea.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace tarvex::engine::stability {

namespace {

using Verdict = EqualAreaResult::Verdict;

// The time the fault-on swing takes from rest at delta0 to deltaCr; infinite when it
// turns back first (the fault-on curve holds the machine).
double faultOnTime(const EqualAreaMachine& m, double delta0, double deltaCr) {
    // Fourth-order Runge-Kutta on angle and speed deviation, with a step of 1e-5 s, and the
    // crossing time interpolated linearly within the step. A negative speed means the swing turned
    // back before deltaCr; the step cap stops the run at 1000 s, also giving infinity.
    const double k = m.synchronousSpeed / (2.0 * m.H);
    auto accel = [&](double d) { return k * (m.pm - m.pmaxFault * std::sin(d)); };
    const double h = 1.0E-5;
    double t = 0.0, d = delta0, w = 0.0;
    for (int step = 0; step < 100000000; ++step) {
        const double k1d = w, k1w = accel(d);
        const double k2d = w + 0.5 * h * k1w, k2w = accel(d + 0.5 * h * k1d);
        const double k3d = w + 0.5 * h * k2w, k3w = accel(d + 0.5 * h * k2d);
        const double k4d = w + h * k3w, k4w = accel(d + h * k3d);
        const double dNext = d + h / 6.0 * (k1d + 2.0 * k2d + 2.0 * k3d + k4d);
        const double wNext = w + h / 6.0 * (k1w + 2.0 * k2w + 2.0 * k3w + k4w);
        if (dNext >= deltaCr) return t + h * (deltaCr - d) / (dNext - d);
        if (wNext < 0.0) break;
        t += h;
        d = dNext;
        w = wNext;
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace

EqualAreaResult EQAREA(const EqualAreaMachine& m) {
    EqualAreaResult r;
    // The negated tests also reject NaN inputs.
    if (!(m.H > 0.0) || !(m.synchronousSpeed > 0.0) || !(m.pm > 0.0) || !(m.pm < m.pmaxPre) ||
        m.pmaxFault < 0.0)
        return r;
    r.delta0 = std::asin(m.pm / m.pmaxPre);
    if (!(m.pm < m.pmaxPost)) {
        r.verdict = Verdict::NeverStable;
        return r;
    }
    r.deltaMax = std::numbers::pi - std::asin(m.pm / m.pmaxPost);
    if (m.pmaxFault >= m.pmaxPost) {
        // The fault-on curve lies above the post-fault one: nothing to gain by clearing.
        r.verdict = m.pm < m.pmaxFault ? Verdict::AlwaysStable : Verdict::NeverStable;
        return r;
    }
    // Example: pm 1, pmaxPre 2, pmaxFault 0 and pmaxPost 2 give delta0 0.5236 and deltaMax 2.6180,
    // so c = (2.0944 - 1.7321) / 2 = 0.1812 and deltaCr = 1.3886. With H 5 and ws 376.99, tCr =
    // sqrt(20 × 0.865 / 376.99) ≈ 0.214 s.
    const double c = (m.pm * (r.deltaMax - r.delta0) + m.pmaxPost * std::cos(r.deltaMax) -
                      m.pmaxFault * std::cos(r.delta0)) /
                     (m.pmaxPost - m.pmaxFault);
    // No clearing angle balances the areas, and this is read as stable however late the fault is
    // cleared.
    if (c <= -1.0) {
        r.verdict = Verdict::AlwaysStable;
        return r;
    }
    if (c >= 1.0 || std::acos(c) <= r.delta0) {
        r.verdict = Verdict::NeverStable;
        return r;
    }
    r.deltaCr = std::acos(c);
    r.tCr = m.pmaxFault == 0.0
                ? std::sqrt(4.0 * m.H * (r.deltaCr - r.delta0) / (m.synchronousSpeed * m.pm))
                : faultOnTime(m, r.delta0, r.deltaCr);
    // An infinite time means the fault-on swing turned back before deltaCr.
    r.verdict = std::isfinite(r.tCr) ? Verdict::Critical : Verdict::AlwaysStable;
    return r;
}

bool internalVoltage(double pm, double vTerminal, double vInfinite, double xdPrime, double x,
                     double& ePrime) {
    // s is the sine of the terminal angle from P = Vt Vinf sin(delta) / x. On failure ePrime is
    // left unchanged.
    const double s = pm * x / (vTerminal * vInfinite);
    if (!(x > 0.0) || !(std::fabs(s) < 1.0)) return false;
    const std::complex<double> vt = std::polar(vTerminal, std::asin(s));
    const std::complex<double> current = (vt - vInfinite) / std::complex<double>(0.0, x);
    ePrime = std::abs(vt + std::complex<double>(0.0, xdPrime) * current);
    return true;
}

} // namespace tarvex::engine::stability
