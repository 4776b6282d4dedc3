#pragma once

#include "exchange/AnalysisCommand.h"

#include <functional>

// Run observability analysis: writes the case and measurement files, runs the engine,
// clears the state estimation results and marks every branch listed in observe.out as
// unobservable (drawn red).
class CObservabilityCommands : CAnalysisCommand {
public:
    // `runObservability` runs the engine in the working directory (OBSERV in the program).
    CObservabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runObservability);

    void RunObservability();
};
