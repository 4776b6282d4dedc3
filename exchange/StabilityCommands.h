#pragma once

#include "exchange/AnalysisCommand.h"

#include <functional>
#include <string>

// The transient stability commands: run the simulation, and choose the buses it
// records for the plot pane.
//
// The simulation starts from the solved power flow of the document held in the case
// file. So the run first solves the power flow (with its own checks and messages; a
// failure ends the command), writes the case file again from the solved buses, then the
// dynamic data and the settings, and runs the transient program. Its status (first
// record of tsstatus.dat) decides: 0 shows the swing curves of dyplot.dat in the plot
// pane (result state 6), any other code its catalogue message and no curves. A run
// whose Newton iterations stopped at their limit in some time steps (logged in
// ERROR.LOG, status 0) draws its curves and then warns that they are no solution.
class CStabilityCommands : CAnalysisCommand {
public:
    static constexpr int kMaxPlotBranches = 30;
    static constexpr const char* kNotConvergedTitle = "Transient Stability";

    // `runPowerFlow` and `runStability` run the engine in the working directory
    // (PFLINFLO and TSMAIN in the program).
    CStabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                       const CErrorReporter& errors, std::function<void()> runPowerFlow,
                       std::function<void()> runStability);

    void RunTransientStability();
    // Shows the Variables to Plot dialog with the bus count and the first 30 branches.
    void PlotOptions();

    // After a run: every machine stayed within 180 degrees of machine 1 (first swing).
    static bool MachinesInStep();
    // The warning after a run with `steps` time steps not converged.
    static std::string NotConvergedMessage(int steps);
    // What is wrong with a faulted line that no branch of the network joins; empty for a
    // bus fault or a line that is there.
    std::string MissingFaultedLine() const;

private:
    std::function<void()> m_runPowerFlow;
};
