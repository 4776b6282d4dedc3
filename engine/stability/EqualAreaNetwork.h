#pragma once

#include "engine/stability/EqualAreaCurves.h"

#include <string>

// The network of a transient stability run reduced, for each period, to the internal node
// of one machine and an infinite bus, giving the power curves of the equal-area picture.
// The network is built as the stability run builds it (the same files, TSINIT, and
// FAULTSW for the fault and its clearing), the loads as constant admittances and each
// machine behind j X'd; every node but the two is eliminated (Kron reduction). The
// machine's electrical power is then
//   P = E1^2 G11 + E1 E2 |Y12| cos(theta12 - delta) = Pc + Pmax sin(delta - gamma),
// Pc = E1^2 G11, Pmax = E1 E2 |Y12|, gamma = theta12 - pi/2, delta = delta1 - delta2.
// The network must have two classical machines: one with an inertia at least
// kInfiniteInertiaRatio times the other's is the infinite bus (the node behind its X'd);
// or, when `slackIsInfinite`, the slack machine's terminal bus is.
namespace tarvex::engine::stability {

struct StabilityModule;

inline constexpr double kInfiniteInertiaRatio = 100.0;

struct EqualAreaNetwork {
    bool reduced = false;
    std::string refusal;                       // why the network does not reduce, when it does not
    int machineBus = 0, infiniteBus = 0;       // external bus numbers
    double e1 = 0.0, e2 = 0.0;                 // |E'| of the machine and the infinite bus
    double initialAngle = 0.0;                 // delta1 - delta2 of the initial state
    double faultStart = 0.0, faultClear = 0.0; // the run's fault times (s)
    EqualAreaCurves curves;
};

// Reads the stability input files of the current directory into `m` (which it resets).
EqualAreaNetwork reduceToInfiniteBus(StabilityModule& m, bool slackIsInfinite);

} // namespace tarvex::engine::stability
