#pragma once

// The equal-area picture of one machine against an infinite bus, for power curves with
// resistance, P(delta) = Pc + Pmax sin(delta - gamma), one for each period (before,
// during and after the fault):
//   delta0   the pre-fault equilibrium, Pm = Ppre(delta0), on the rising side;
//   deltaMax the post-fault curve's unstable equilibrium, Pm = Ppost(deltaMax) on the
//            falling side, the farthest the machine may swing;
//   deltaCr  the clearing angle at which the accelerating area
//            A1 = integral of (Pm - Pfault) from delta0 to the clearing angle equals the
//            decelerating area A2 = integral of (Ppost - Pm) from there to deltaMax;
//   tCr      when the fault-on swing, (2H / ws) d2delta/dt2 = Pm - Pfault(delta), from
//            rest at delta0, reaches deltaCr (fourth-order Runge-Kutta);
// and, for a chosen clearing time, the clearing angle reached, the two areas up to the
// farthest swing (the angle where A2 has grown to A1, or deltaMax when it cannot) and
// whether the machine stays in step. Angles in radians, powers in per unit of the base,
// H in seconds, ws in rad/s.
namespace tarvex::engine::stability {

struct PowerCurve {
    double pc = 0.0, pmax = 0.0, gamma = 0.0;
    double operator()(double delta) const;
    // The integral of the curve from a to b.
    double Integral(double a, double b) const;
};

struct EqualAreaCurves {
    double H = 0.0, synchronousSpeed = 0.0, pm = 0.0;
    PowerCurve pre, fault, post;
};

struct EqualAreaPicture {
    enum class Verdict {
        Critical,     // a critical clearing angle and time exist
        NeverStable,  // no post-fault equilibrium, or out of step even cleared at once
        AlwaysStable, // in step however long the fault lasts
        BadInput      // H, ws not positive, or Pm beyond the pre-fault curve
    };
    Verdict verdict = Verdict::BadInput;
    double delta0 = 0.0, deltaMax = 0.0, deltaCr = 0.0, tCr = 0.0;
    // At the chosen clearing time (from the fault's start).
    double clearingTime = 0.0, deltaClear = 0.0, deltaSwing = 0.0;
    double accelerating = 0.0, decelerating = 0.0;
    bool inStep = false;
};

// The fault-on swing's angle `t` seconds after the fault, from rest at delta0.
double faultOnAngle(const EqualAreaCurves& curves, double delta0, double t);

EqualAreaPicture analyseEqualArea(const EqualAreaCurves& curves, double clearingTime);

} // namespace tarvex::engine::stability
