#pragma once

#include "engine/core/PowerFlowLimits.h"

#include "exchange/AnalysisCommand.h"

#include <functional>
#include <optional>
#include <string>

struct CAnalysisDescription;

// The power flow family of document commands: run the power flow and bring its results
// into the buses and branches, show the losses, fill the state estimation meters from
// the latest power flow, clear results, reset or delete data sets, and save the case
// file or the report under a name the user chooses.
//
// Run power flow is one analysis run (CAnalysisRun) of the description below: at most
// 9999 buses (the engine's capacity) and a slack bus, pfinput.dat and pfparam.dat in, busotp.dat
// (status first) and branchotp.dat out, and a run that used up its iterations is no solution.
class CPowerFlowCommands : CAnalysisCommand {
public:
    // This many buses or more: error 101 (the engine's tables hold kMaxBuses).
    static constexpr int kMaxPowerFlowBuses = tarvex::engine::kMaxBuses + 1;
    static constexpr int kNoSlackBus = 100;
    static constexpr int kTooManyBuses = 101;

    // `runPowerFlow` runs the engine in the working directory (PFLINFLO in the program).
    CPowerFlowCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                       const CErrorReporter& errors, std::function<void()> runPowerFlow);

    void RunPowerFlow();
    // Whether the runs of this command ask the engine for the record of every step
    // (pfsteps.out, read by CPowerFlowSteps); off by default. A run removes the record of
    // an earlier run either way.
    void SetRecordSteps(bool on) { m_recordSteps = on; }
    bool RecordSteps() const { return m_recordSteps; }
    void DisplaySystemLosses();
    void UsePowerFlowResults();
    void ClearAnalysisResults();
    void DeleteAllMeasurements();
    // Asks the case name (Cancel keeps the document's) and writes the case file where
    // the user chooses.
    void CreateIeeeDataFile();
    // Copies the report of the power flow solved on the diagram where the user chooses;
    // without one it says so and writes nothing.
    void SavePowerFlowReport();
    static constexpr const char* kSaveReportTitle = "Save Power Flow Report";

    // The warning for a run that used up its iterations: "The power flow did not
    // converge in N iterations (largest mismatch ... p.u.); the results shown are not a
    // solution."
    static std::string NotConvergedMessage(const class CConvergenceSummary& summary);
    static constexpr const char* kNotConvergedTitle = "Warning: Power Flow Not Converged";

private:
    bool m_recordSteps = false;
    bool HasSlackBus() const;
    CAnalysisDescription Description();
    // For a run with status 0: whether its report's convergence summary says that it
    // converged. A report without a summary gives nothing.
    std::optional<bool> ReadConvergence(std::optional<class CConvergenceSummary>& summary) const;
    void ReportNotConverged(const class CConvergenceSummary& summary);
    void UpdateMeasurements(class CResultFile& branches, class CResultFile& buses);
};
