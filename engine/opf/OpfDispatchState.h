#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfLimits.h"

// The results of a run as it goes: the dispatch of the last program, the one before it,
// the operating point of the last power flow, the demand to cover and the loop counters.
// Written by OPFPF (operating point, demand), OPFLOSS (incremental losses), OPFLP
// (dispatch, costs, voltage set points), OPFSAVE (history) and the loops of OPFMAIN; read
// by the reports.
namespace tarvex::engine {

struct OpfDispatchState {
    bool HAVEDISP = false; // a linear program has dispatched the generators
    bool HAVEVSET = false; // a program with voltage rows has set the generator voltages
    Table<double, kMaxOpfGenerators> PDISP{}, QDISP{}, LAMBDA{};
    Table<double, kMaxOpfGenerators> PSAVE{}, QSAVE{}; // the dispatch before the last one
    // Operating point of the last power flow, by generator (linearization point).
    Table<double, kMaxOpfGenerators> PNOW{}, QNOW{};
    // Voltage set points of the generators, p.u. (valid with HAVEVSET).
    Table<double, kMaxOpfGenerators> VSET{};
    // Incremental losses dPloss/dPg of the last power flow ("Minimise losses"), the swing
    // bus taking up the change, and the largest move of a generator's output per
    // iteration, p.u. (0: not limited yet).
    Table<double, kMaxOpfGenerators> LFAC{};
    double PSTEP = 0.0;
    double F = 0.0, FPREV = 0.0, DCOST = 0.0, COST = 0.0;
    // The generator of the last program whose output ends inside a cost segment (its
    // incremental cost prices the next MW); 0 when every generator ends on a breakpoint.
    int MARGINAL = 0;
    int PASS = 0; // programs solved in the run (the lines of opfpass.out)
    int OITER = 0;
    double PDEM = 0.0, QDEM = 0.0;
};

} // namespace tarvex::engine
