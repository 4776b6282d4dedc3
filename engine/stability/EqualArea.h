#pragma once

// The equal-area criterion for one machine (classical model, no damping) against an
// infinite bus, in closed form where there is one:
//   pre-fault, fault-on and post-fault power curves P = Pmax sin(delta);
//   delta0 = asin(Pm / Pmax,pre), deltaMax = pi - asin(Pm / Pmax,post);
//   the critical clearing angle makes the accelerating and decelerating areas equal:
//     cos(deltaCr) = [Pm (deltaMax - delta0) + Pmax,post cos(deltaMax)
//                     - Pmax,fault cos(delta0)] / (Pmax,post - Pmax,fault);
//   the critical clearing time is when the fault-on swing
//     (2H / ws) d2delta/dt2 = Pm - Pmax,fault sin(delta), starting at rest at delta0,
//   reaches deltaCr: t = sqrt(4H (deltaCr - delta0) / (ws Pm)) when Pmax,fault = 0, else
//   found by integrating the swing (fourth-order Runge-Kutta, interpolated at deltaCr).
// Angles in radians, powers in per unit, H in seconds, ws in rad/s.
namespace tarvex::engine::stability {

struct EqualAreaMachine {
    double H = 0.0;
    double synchronousSpeed = 0.0; // ws, rad/s
    double pm = 0.0;               // mechanical power
    double pmaxPre = 0.0, pmaxFault = 0.0, pmaxPost = 0.0;
};

struct EqualAreaResult {
    enum class Verdict {
        Critical,     // a critical clearing angle and time exist
        NeverStable,  // no post-fault equilibrium, or unstable even cleared at once
        AlwaysStable, // the machine stays in step however long the fault lasts
        BadInput      // H, ws or Pm not positive, or Pm beyond the pre-fault curve
    };
    Verdict verdict = Verdict::BadInput;
    double delta0 = 0.0, deltaMax = 0.0, deltaCr = 0.0, tCr = 0.0;
};

EqualAreaResult EQAREA(const EqualAreaMachine& machine);

// The machine behind X'd sending Pm through the pre-fault reactance x to an infinite bus
// of voltage vInfinite with terminal voltage magnitude vTerminal: its internal voltage
// E' = Vt + j X'd I from the pre-fault flow. Returns |E'|; false when no flow sends Pm.
bool internalVoltage(double pm, double vTerminal, double vInfinite, double xdPrime, double x,
                     double& ePrime);

} // namespace tarvex::engine::stability
