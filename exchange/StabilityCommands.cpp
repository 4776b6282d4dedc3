#include "exchange/StabilityCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "exchange/StabilityFileWriter.h"
#include "exchange/UserInterface.h"
#include "exchange/WaitCursor.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>
#include <string>
#include <vector>

namespace files = tarvex::files;

CStabilityCommands::CStabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                       const CErrorReporter& errors,
                                       std::function<void()> runPowerFlow,
                                       std::function<void()> runStability)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors), m_runPowerFlow(std::move(runPowerFlow)),
      m_runStability(std::move(runStability)) {}

bool CStabilityCommands::WriteEngineInput() {
    const char* failed = nullptr;
    const CCaseFileWriter::Result caseFile =
        CCaseFileWriter::WriteCaseFile(m_doc, m_app, files::kCaseFile);
    if (caseFile.Refused()) {
        CPowerFlowCommands::ShowRefusal(m_ui, caseFile);
        return false;
    }
    if (!caseFile)
        failed = files::kCaseFile;
    else if (!CStabilityFileWriter::WriteDynamicData(m_doc, m_app, files::kDynamicData))
        failed = files::kDynamicData;
    else if (!CStabilityFileWriter::WriteStabilityParameters(m_app, files::kTransientParameters))
        failed = files::kTransientParameters;
    if (!failed) return true;
    m_ui.ShowMessage(CErrorReporter::kTitle,
                     std::string("Cannot write ") + failed +
                         " in the working folder.  The analysis was not run.",
                     CUserInterface::Icon::Exclamation);
    return false;
}

void CStabilityCommands::RunTransientStability() {
    // The machines start from the solved power flow: solve it now, so the case file
    // the transient program reads belongs to this document and holds its solution.
    m_app.m_resultState = CSkemtorApp::kNoResults;
    CPowerFlowCommands powerFlow(m_doc, m_app, m_ui, m_errors, m_runPowerFlow);
    powerFlow.RunPowerFlow();
    if (m_app.m_resultState != CSkemtorApp::kPowerFlowResults) return;
    m_app.m_resultState = CSkemtorApp::kNoResults;

    if (!WriteEngineInput()) {
        m_ui.RedrawAllViews();
        return;
    }
    {
        // Only while the engine runs: no message box may appear under the wait cursor.
        CWaitCursor wait(m_ui);
        // Curves of an earlier run must never pass for this run's.
        std::error_code ignored;
        for (const char* name : {files::kTransientPlot, files::kTransientStatus, files::kErrorLog})
            std::filesystem::remove(name, ignored);
        m_runStability();
    }

    CResultFile status(files::kTransientStatus);
    const std::optional<int> code = status.ReadErrorCode(0);
    if (!code) {
        m_ui.ShowMessage(CErrorReporter::kTitle,
                         CPowerFlowCommands::MissingFileMessage(files::kTransientStatus),
                         CUserInterface::Icon::Exclamation);
    } else if (*code != 0) {
        m_errors.ReportEngineError(m_ui, *code);
    } else {
        m_app.m_resultState = CSkemtorApp::kTransientResults;
    }
    m_app.m_usePowerFlowResults = false;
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
