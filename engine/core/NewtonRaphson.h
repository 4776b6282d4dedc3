#pragma once

#include "engine/core/PowerFlowModule.h"

// The Newton-Raphson power flow, the second method beside the fast decoupled one: the
// same case, the same admittance build, the same reactive-limit switching and the same
// result files; only the iterations differ.
namespace tarvex::engine {

// Full Newton iterations in polar form on the admittance matrix of the admittance build:
// unknowns the angle of every bus but the swing bus and the voltage of every load bus,
// equations the P mismatch of every bus but the swing bus and the Q mismatch of every
// load bus. Each iteration assembles the Jacobian (dP/dtheta, dP/dV, dQ/dtheta, dQ/dV)
// and solves it with the sparse solver. Between iterations the reactive-limit check
// (QLIMIT) runs under the rules of the fast decoupled run: once the P mismatch is within
// 0.01 p.u. (limits enforced, voltage-controlled buses present), and before convergence
// is declared. Writes the convergence summary (one P and one Q line per iteration, the
// iteration number as counter) and the method line to the report, then the final step
// (PFLOSS). A run converges when both largest mismatches are below their tolerances with
// the limits checked; at most MAXIT iterations run.
// Reads: network, branches, admittance, settings. Writes: solution (ITERATIONS too).
void NEWTON(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
            const PowerFlowAdmittance& admittance, const PowerFlowSettings& settings,
            PowerFlowSolution& solution);

// The same on the whole module.
void NEWTON(PowerFlowModule& m);

} // namespace tarvex::engine
