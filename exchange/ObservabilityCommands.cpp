#include "exchange/ObservabilityCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ErrorReporter.h"
#include "exchange/MeasurementFileWriter.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "exchange/WaitCursor.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>
#include <string>

namespace files = tarvex::files;

CObservabilityCommands::CObservabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app,
                                               CUserInterface& ui, const CErrorReporter& errors,
                                               std::function<void()> runObservability)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors),
      m_runObservability(std::move(runObservability)) {}

void CObservabilityCommands::RunObservability() {
    if (m_doc.GetBusCount() >= kMaxObservabilityBuses)
        return m_errors.ReportError(m_ui, CPowerFlowCommands::kTooManyBuses);
    const char* failed = nullptr;
    const CCaseFileWriter::Result caseFile =
        CCaseFileWriter::WriteCaseFile(m_doc, m_app, files::kCaseFile);
    if (caseFile.Refused()) return CPowerFlowCommands::ShowRefusal(m_ui, caseFile);
    if (!caseFile)
        failed = files::kCaseFile;
    else if (!CMeasurementFileWriter::WriteMeasurementFile(m_doc, files::kMeasurements))
        failed = files::kMeasurements;
    if (failed) {
        m_ui.ShowMessage(CErrorReporter::kTitle,
                         std::string("Cannot write ") + failed +
                             " in the working folder.  The analysis was not run.",
                         CUserInterface::Icon::Exclamation);
        return;
    }
    {
        // Only while the engine runs: no message box may appear under the wait cursor.
        CWaitCursor wait(m_ui);
        // An answer left by an earlier run must never pass for this run's.
        std::error_code ignored;
        std::filesystem::remove(files::kObservability, ignored);
        std::filesystem::remove(files::kErrorLog, ignored);
        m_runObservability();
    }

    CResultFile result(files::kObservability);
    const std::optional<int> code = result.ReadErrorCode(m_app.m_resultFileSwitch);
    if (!code) {
        m_ui.ShowMessage(CErrorReporter::kTitle,
                         CPowerFlowCommands::MissingFileMessage(files::kObservability),
                         CUserInterface::Icon::Exclamation);
        return;
    }
    // The clear of the current mode (every branch observable, residuals cleared).
    CPowerFlowCommands(m_doc, m_app, m_ui, m_errors, {}).ClearAnalysisResults();
    if (*code != 0) return m_errors.ReportEngineError(m_ui, *code);
    int from = 0, to = 0;
    while (result.ReadInt(from) && result.ReadInt(to)) {
        for (const auto& line : m_doc.LineArray())
            if (line->m_bus1 == from && line->m_bus2 == to) line->SetObservable(0);
    }
    m_app.m_resultState = CSkemtorApp::kObservabilityResults;
    m_ui.RedrawAllViews();
}
