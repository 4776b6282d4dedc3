#include "exchange/StabilityCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/StabilityFileWriter.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <vector>

namespace files = tarvex::files;

CStabilityCommands::CStabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                       const CErrorReporter& errors,
                                       std::function<void()> runPowerFlow,
                                       std::function<void()> runStability)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runStability)),
      m_runPowerFlow(std::move(runPowerFlow)) {}

void CStabilityCommands::RunTransientStability() {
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
    if (Run(d) != CAnalysisRun::Outcome::Imported)
        // The power flow results are gone from the diagram even so.
        m_ui.RedrawAllViews();
}

void CStabilityCommands::PlotOptions() {
    std::vector<CUserInterface::PlotBranch> branches;
    for (const auto& line : m_doc.LineArray()) {
        if (static_cast<int>(branches.size()) == kMaxPlotBranches) break;
        branches.push_back({line->m_bus1, line->m_bus2});
    }
    m_ui.ShowPlotVariables(m_app, m_doc.GetBusCount(), branches);
}
