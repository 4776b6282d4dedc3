#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfLimits.h"

// The results of a run as it goes: the dispatch of the last program, the one before it,
// the operating point of the last power flow, the demand to cover and the loop counters.
// Written by OPFPF (operating point, demand), OPFLP (dispatch, costs), OPFSAVE (history)
// and the loops of OPFMAIN; read by the reports.
namespace tarvex::engine {

struct OpfDispatchState {
    bool HAVEDISP = false; // a linear program has dispatched the generators
    bool FIXQ = false;     // reporting runs hold the reactive outputs (a voltage row was used)
    Table<double, kMaxOpfGenerators> PDISP{}, QDISP{}, LAMBDA{};
    Table<double, kMaxOpfGenerators> PSAVE{}, QSAVE{}; // the dispatch before the last one
    // Operating point of the last power flow, by generator (linearization point).
    Table<double, kMaxOpfGenerators> PNOW{}, QNOW{};
    double F = 0.0, FPREV = 0.0, DCOST = 0.0, COST = 0.0;
    int OITER = 0;
    double PDEM = 0.0, QDEM = 0.0;
};

} // namespace tarvex::engine
