#include "exchange/StabilityCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "exchange/StabilityFileWriter.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include "engine/stability/Stability.h"
#include "engine/stability/StabilityModule.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace files = tarvex::files;

namespace {

// The steps whose Newton iterations stopped at their limit: the engine logs each in
// ERROR.LOG and carries on.
int nonConvergedSteps() {
    std::ifstream log(files::kErrorLog);
    int steps = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find("THE NETWORK IS NOT CONVERGENCE!") != std::string::npos) ++steps;
    return steps;
}

} // namespace

CStabilityCommands::CStabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                       const CErrorReporter& errors,
                                       std::function<void()> runPowerFlow,
                                       std::function<void()> runStability)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runStability)),
      m_runPowerFlow(std::move(runPowerFlow)) {}

void CStabilityCommands::RunTransientStability() {
    // A faulted line the network does not have would be run as a fault at its first bus
    // alone, without a word: refused before anything runs.
    if (const std::string missing = MissingFaultedLine(); !missing.empty()) {
        m_app.m_statusText.clear();
        m_ui.ShowMessage(CAnalysisSteps::kErrorTitle, missing, CUserInterface::Icon::Exclamation);
        return;
    }
    // The machines start from the solved power flow: solve it now, so the case file
    // the transient program reads belongs to this document and holds its solution.
    m_app.m_resultState = CSkemtorApp::kNoResults;
    CPowerFlowCommands powerFlow(m_doc, m_app, m_ui, m_errors, m_runPowerFlow);
    powerFlow.RunPowerFlow();
    if (m_app.m_resultState != CSkemtorApp::kPowerFlowResults) return;
    m_app.m_resultState = CSkemtorApp::kNoResults;

    CAnalysisDescription d;
    d.inputs = {CAnalysisInputs::CaseFile(m_doc, m_app),
                {files::kDynamicData,
                 [this] {
                     return CAnalysisInput::Written(
                         CStabilityFileWriter::WriteDynamicData(m_doc, m_app, files::kDynamicData));
                 }},
                {files::kTransientParameters, [this] {
                     return CAnalysisInput::Written(CStabilityFileWriter::WriteStabilityParameters(
                         m_app, files::kTransientParameters));
                 }}};
    d.engine = m_engine;
    d.staleOutputs = {files::kTransientPlot, files::kTransientStatus};
    // The curves of dyplot.dat are read by the plot pane.
    d.statusFile = files::kTransientStatus;
    d.statusRule = CAnalysisDescription::StatusRule::AlwaysRead;
    d.resultState = CSkemtorApp::kTransientResults;
    // The first-swing criterion: every machine within 180 degrees of machine 1.
    d.verdict = [] {
        const auto& m = tarvex::engine::stability::stabilityModule();
        double largest = 0;
        for (int i = 2; i <= m.caseData.NMAC; ++i)
            largest = std::max(largest, m.records.MAXANGLE[i]);
        return CAnalysisVerdict::Stability(largest, m.records.outOfStepTime);
    };
    if (Run(d) != CAnalysisRun::Outcome::Imported) {
        // The power flow results are gone from the diagram even so.
        m_ui.RedrawAllViews();
        return;
    }
    if (const int steps = nonConvergedSteps(); steps > 0)
        m_ui.ShowMessage(kNotConvergedTitle, NotConvergedMessage(steps),
                         CUserInterface::Icon::Exclamation);
}

std::string CStabilityCommands::MissingFaultedLine() const {
    if (m_app.m_faultKind != 1) return {};
    const int from = m_app.m_faultBus1, to = m_app.m_faultBus2;
    for (const auto& line : m_doc.LineArray())
        if ((line->m_bus1 == from && line->m_bus2 == to) ||
            (line->m_bus1 == to && line->m_bus2 == from))
            return {};
    return "Faulted line " + std::to_string(from) + "-" + std::to_string(to) +
           ": no branch joins bus " + std::to_string(from) + " and bus " + std::to_string(to) +
           ".  Choose the two end buses of a branch for the faulted line in Analysis Options.";
}

bool CStabilityCommands::MachinesInStep() {
    const auto& m = tarvex::engine::stability::stabilityModule();
    for (int i = 2; i <= m.caseData.NMAC; ++i)
        if (!(m.records.MAXANGLE[i] < 180.0)) return false;
    return true;
}

std::string CStabilityCommands::NotConvergedMessage(int steps) {
    return "Newton's method stopped at its iteration limit in " + std::to_string(steps) +
           (steps == 1 ? " time step" : " time steps") +
           " with the network equations not solved, so the curves from there on are not "
           "a solution.  A shorter integration time step usually lets every step "
           "converge.";
}

void CStabilityCommands::PlotOptions() {
    std::vector<CUserInterface::PlotBranch> branches;
    for (const auto& line : m_doc.LineArray()) {
        if (static_cast<int>(branches.size()) == kMaxPlotBranches) break;
        branches.push_back({line->m_bus1, line->m_bus2});
    }
    m_ui.ShowPlotVariables(m_app, m_doc.GetBusCount(), branches);
}
