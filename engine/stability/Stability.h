#pragma once

#include "engine/stability/StabilityModule.h"

// The routines of the transient stability program. Each takes only the parts of the
// module it reads and writes (named below), reports failure through the run's status
// (with a line in ERROR.LOG) and never throws. TSMAIN is the engine entry point the
// editor calls.
namespace tarvex::engine::stability {

// Reads pfinput.dat (the solved power flow case) then ymatrix.dat.
// Writes: the case data (by bus number). Reports through `run`.
void TSCASE(StabilityCaseData& caseData, StabilityLog& run);
// Reads dyinput.dat: machine and exciter records, the model, and the bus order.
// Reads: NBUS, NMAC and BT of the case. Writes: the machine and exciter data, ORD and
// POS of the network.
void DYNRD(const StabilityCaseData& caseData, StabilityMachineData& machines,
           StabilityExciterData& exciters, StabilityNetwork& network, StabilityLog& run);
// Reads TSparameter.dat into the simulation settings.
// Reads: NBUS and the admittance entries (by bus number) of the case. Writes: the
// settings.
void TSPARM(const StabilityCaseData& caseData, StabilitySettings& settings, StabilityLog& run);
// Settings (TSPARM), bus permutation, admittance matrix, loads and the initial machine
// states. Reads: the machine and exciter data, ORD and POS. Writes: the case tables
// (permuted to positions, admittance entries to positions), the settings (FBUS and TBUS
// to positions), YB and YLOAD, the initial state, NOFF and NUNK.
void TSINIT(StabilityCaseData& caseData, const StabilityMachineData& machines,
            const StabilityExciterData& exciters, StabilitySettings& settings,
            StabilityNetwork& network, StabilityState& state, StabilityNewton& newton,
            StabilityLog& run);
// Applies or removes the fault admittance and trips the faulted line.
// Reads: NBUS, NMAC and VM0 of the case, the machines' RS and X'd and model, FBUS and
// TBUS. Writes: the network's matrix and fault flags; VM and VA of the state (Newton's
// starting point after a switching, solved in the newton work space).
void FAULTSW(const StabilityCaseData& caseData, const StabilityMachineData& machines,
             const StabilitySettings& settings, StabilityNetwork& network, StabilityState& state,
             StabilityNewton& newton);
// One time step by Newton iterations on the trapezoidal rule.
// Reads: the case counts, machine and exciter data, TOL and DT, the network, stepsRun.
// Writes: the state, the newton work space, nonConvergedSteps; reports through `run`.
void TSSTEP(const StabilityCaseData& caseData, const StabilityMachineData& machines,
            const StabilityExciterData& exciters, const StabilitySettings& settings,
            const StabilityNetwork& network, StabilityState& state, StabilityNewton& newton,
            StabilityRecords& records, StabilityLog& run);
// Network sums PS and QS at the current voltages and the constant-impedance loads.
// Reads: NBUS, YB, YLOAD, VM and VA. Writes: PL, QL, PS and QS of the state.
void NETINJ(const StabilityCaseData& caseData, const StabilityNetwork& network,
            StabilityState& state);

// Runs the program on the files of the current directory: writes dyplot.dat,
// tsstatus.dat (status record) and ERROR.LOG lines on failure. Returns the status.
int TSMAIN();
// The same on a caller's module (the process-wide one for TSMAIN).
int runStability(StabilityModule& m);
StabilityModule& stabilityModule();

} // namespace tarvex::engine::stability
