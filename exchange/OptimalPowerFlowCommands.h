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
    struct Dispatch {
        std::vector<DispatchRow> rows;
        double totalCost = 0; // $/hr
        bool complete = false;
    };

    // `runOptimalPowerFlow` runs the engine in the working directory (OPFMAIN).
    COptimalPowerFlowCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                              const CErrorReporter& errors,
                              std::function<void()> runOptimalPowerFlow);

    void RunOptimalPowerFlow();
    // Shows the dispatch table of the last run's report in a message box.
    void ShowDispatch();

    // The dispatch table at the end of an optimal power flow report.
    static Dispatch ReadDispatch(const std::string& reportFileName);
    // The dispatch as a table with aligned columns (for a terminal) and as the text of
    // the dispatch message.
    static std::string FormatDispatch(const Dispatch& dispatch);
    static std::string FormatDispatchMessage(const Dispatch& dispatch);
};
