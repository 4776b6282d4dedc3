#pragma once

#include "exchange/AnalysisCommand.h"

#include <functional>
#include <string>
#include <vector>

// The optimal power flow commands: run the optimal power flow and bring its dispatch into
// the buses, branches and generators (each generator takes the operating cost of its
// bus's real generation), and show the dispatch table of the last run.
class COptimalPowerFlowCommands : CAnalysisCommand {
public:
    struct DispatchRow {
        int bus = 0;
        double p = 0, q = 0, lambda = 0; // MW, MVAr, $/MWh
    };
    // One dispatch program of the run (a line of opfpass.out): the losses loop of the
    // economic dispatch (phase 1), then the programs with violated limits (phase 2).
    struct Pass {
        int pass = 0, phase = 0;
        double cost = 0, losses = 0, lambda = 0; // $/hr, MW, $/MWh
        int marginalBus = 0;                     // 0 when no generator is marginal
        int violations = 0;
    };
    struct Dispatch {
        std::vector<DispatchRow> rows;
        double totalCost = 0; // $/hr
        bool complete = false;
        std::vector<Pass> passes;
    };

    // `runOptimalPowerFlow` runs the engine in the working directory (OPFMAIN).
    COptimalPowerFlowCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                              const CErrorReporter& errors,
                              std::function<void()> runOptimalPowerFlow);

    void RunOptimalPowerFlow();
    // Shows the dispatch table of the last run's report in a message box.
    void ShowDispatch();

    // The dispatch table at the end of an optimal power flow report, and the programs of
    // the run from `passesFileName` when given.
    static Dispatch ReadDispatch(const std::string& reportFileName,
                                 const std::string& passesFileName = {});
    // The dispatch as a table with aligned columns (for a terminal) and as the text of
    // the dispatch message.
    static std::string FormatDispatch(const Dispatch& dispatch);
    static std::string FormatDispatchMessage(const Dispatch& dispatch);
};
