#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfCostData.h"
#include "engine/opf/OpfDispatchState.h"
#include "engine/opf/OpfJacobianWork.h"
#include "engine/opf/OpfPriceState.h"
#include "engine/opf/OpfProgram.h"
#include "engine/opf/OpfRunSettings.h"
#include "engine/opf/OpfViolations.h"

// Everything one optimal power flow run works on, grouped by lifetime: the settings and
// the cost data read at the start, the dispatch state that grows into the results, the
// violated limits and the program rebuilt at every iteration with their work storage, and
// the power flow module run again and again. OPFMAIN keeps one instance for the life of
// the process and resets it at the start of every run.
namespace tarvex::engine {

struct OpfModule {
    OpfRunSettings set;
    OpfCostData cost;
    OpfDispatchState disp;
    OpfViolations viol;
    OpfJacobianWork jw;
    OpfProgram lp;
    OpfPriceState price;
    PowerFlowModule pf;
    EngineStatus status;
    // opfpass.out, one line per dispatch program (see OPFMAIN).
    EngineFile passes;

    // Empties every table but the power flow module's (each power flow run resets that).
    void reset();
    // Raises the error flag with `code`; the caller writes the explanation with log().
    void fail(int code);
    void log(const char* text);
};

} // namespace tarvex::engine
