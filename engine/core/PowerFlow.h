#pragma once

#include "engine/core/PowerFlowModule.h"

// The routines of the fast decoupled power flow. Each takes the parts of the run it
// reads (const) and writes, reports failure through run (status record and a log line)
// and never throws. The overloads taking the whole module pass its parts on; PFLINFLO is
// the engine entry point the editor calls.
namespace tarvex::engine {

// Reads pfinput.dat into the network and branch tables. The result files must be open.
// Writes: network, branches.
void READPF(PowerFlowRun& run, PowerFlowNetwork& network, PowerFlowBranches& branches);

// Builds the admittance matrix, writes ymatrix.dat, merges parallel branches (PARBR),
// assembles B' and B'' (BMATRX) and sets the flat start.
// Reads: network, branches. Writes: admittance, factors (coordinate form), solution
// (starting state, bus types and generation as read).
void YMATRX(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
            PowerFlowAdmittance& admittance, PowerFlowFactors& factors,
            PowerFlowSolution& solution);

// Merges consecutive parallel branches of the same orientation.
// Reads: branches, admittance (INVX, BIJ). Writes: admittance (NMBR, MBR, BPOFF, BOFF).
void PARBR(const PowerFlowBranches& branches, PowerFlowAdmittance& admittance);

// Assembles B' and B'' in coordinate form with the voltage-control treatment.
// Reads: network (bus types), branches, admittance. Writes: factors (coordinate form).
void BMATRX(const PowerFlowNetwork& network, const PowerFlowBranches& branches,
            const PowerFlowAdmittance& admittance, PowerFlowFactors& factors);

// Fast decoupled iterations: P and Q half-iterations with reactive-limit switching, then
// the final step (PFLOSS).
// Reads: network, branches, admittance, settings. Writes: factors (B' and B'' factors),
// solution.
void FDLF(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
          const PowerFlowAdmittance& admittance, PowerFlowFactors& factors,
          const PowerFlowSettings& settings, PowerFlowSolution& solution);

// Computed net injections PCALC (with the cached branch angles) and QCALC (refreshing
// the caches first).
// Reads: network, branches, admittance, solution (state). Writes: solution (PCALC; QCALC
// and COSD, SIND).
void CALCP(const PowerFlowNetwork& network, const PowerFlowBranches& branches,
           const PowerFlowAdmittance& admittance, PowerFlowSolution& solution);
void CALCQ(const PowerFlowNetwork& network, const PowerFlowBranches& branches,
           const PowerFlowAdmittance& admittance, PowerFlowSolution& solution);

// Reactive-limit check: generators beyond a limit become load buses held at it; a held
// generator whose voltage moved past its set point returns to voltage control. True when
// a bus changed type.
// Reads: network (generator table). Writes: solution (BTYPE, QGEN, VMAG, NTOPQ, NTOPV).
bool QLIMIT(const PowerFlowNetwork& network, PowerFlowSolution& solution);

// Swing generation and the four loss figures; writes lossotp.dat.
// Reads: network, branches, admittance (shunt legs). Writes: solution (swing PGEN, losses).
void PFLOSS(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
            const PowerFlowAdmittance& admittance, PowerFlowSolution& solution);

// The result files busotp.dat and branchotp.dat and the report.
// Reads: network, branches, admittance. Writes: solution (area tables).
void PFOUT(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
           const PowerFlowAdmittance& admittance, PowerFlowSolution& solution);

// The same on the whole module.
void READPF(PowerFlowModule& m);
void YMATRX(PowerFlowModule& m);
void FDLF(PowerFlowModule& m);
void PFOUT(PowerFlowModule& m);

// The engine entry point: runs the power flow on pfinput.dat and pfparam.dat in the
// current directory and writes its result files. Never throws.
void PFLINFLO();

// The process-wide power flow module used by PFLINFLO.
PowerFlowModule& powerFlowModule();

} // namespace tarvex::engine
