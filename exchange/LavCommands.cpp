#include "exchange/LavCommands.h"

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

CLavCommands::CLavCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runEstimator)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors), m_runEstimator(std::move(runEstimator)) {}

bool CLavCommands::WriteEngineInput() {
    const char* failed = nullptr;
    const CCaseFileWriter::Result caseFile =
        CCaseFileWriter::WriteCaseFile(m_doc, m_app, files::kCaseFile);
    if (caseFile.Refused()) {
        CPowerFlowCommands::ShowRefusal(m_ui, caseFile);
        return false;
    }
    if (!caseFile)
        failed = files::kCaseFile;
    else if (!CMeasurementFileWriter::WriteMeasurementFile(m_doc, files::kMeasurements))
        failed = files::kMeasurements;
    else if (!CMeasurementFileWriter::WriteEstimatorParameters(m_app, files::kEstimatorParameters))
        failed = files::kEstimatorParameters;
    if (!failed) return true;
    m_ui.ShowMessage(CErrorReporter::kTitle,
                     std::string("Cannot write ") + failed +
                         " in the working folder.  The analysis was not run.",
                     CUserInterface::Icon::Exclamation);
    return false;
}

void CLavCommands::RunLavEstimation() {
    if (m_doc.GetBusCount() >= kMaxEstimationBuses)
        return m_errors.ReportError(m_ui, CPowerFlowCommands::kTooManyBuses);
    if (!WriteEngineInput()) return;
    {
        // Only while the engine runs: no message box may appear under the wait cursor.
        CWaitCursor wait(m_ui);
        // Results of an earlier run must never pass for this run's.
        std::error_code ignored;
        for (const char* name : {files::kMeasurementEstimates, files::kVoltageEstimates,
                                 files::kNormalizedResiduals, files::kErrorLog})
            std::filesystem::remove(name, ignored);
        m_runEstimator();
    }

    CResultFile estimates(files::kMeasurementEstimates);
    const std::optional<int> code = estimates.ReadErrorCode(m_app.m_resultFileSwitch);
    if (!code) {
        m_ui.ShowMessage(CErrorReporter::kTitle,
                         CPowerFlowCommands::MissingFileMessage(files::kMeasurementEstimates),
                         CUserInterface::Icon::Exclamation);
        return;
    }
    CPowerFlowCommands(m_doc, m_app, m_ui, m_errors, {}).ClearAnalysisResults();
    if (*code != 0) return m_errors.ReportEngineError(m_ui, *code);
    ReadMeasurementEstimates(estimates);
    CResultFile voltages(files::kVoltageEstimates);
    ReadVoltageEstimates(voltages);
    CResultFile flagged(files::kNormalizedResiduals);
    ReadFlaggedMeters(flagged);
    m_app.m_resultState = CSkemtorApp::kLavResults;
    m_app.m_seDisplay = 1;
    m_ui.RedrawAllViews();
}

// Per entry: kind, then from, to (flows and currents) or bus, then measured and
// estimated; every meter at that place takes them.
void CLavCommands::ReadMeasurementEstimates(CResultFile& file) {
    int kind = 0;
    while (file.ReadInt(kind)) {
        int from = 0, to = 0;
        double measured = 0, estimated = 0;
        if (!file.ReadInt(from)) return;
        if (kind >= 4 && !file.ReadInt(to)) return;
        if (!file.ReadReal(measured) || !file.ReadReal(estimated)) return;
        switch (kind) {
        case 1:
            for (const auto& m : m_doc.VoltageArray())
                if (m->m_bus == from) m->SetEstimateResult(measured, estimated, 1);
            break;
        case 2:
        case 3:
            for (const auto& m : m_doc.PowerInjectionArray()) {
                if (m->m_bus != from) continue;
                if (kind == 2)
                    m->SetRealEstimate(measured, estimated, 1);
                else
                    m->SetReactiveEstimate(measured, estimated, 1);
            }
            break;
        case 4:
        case 5:
            for (const auto& m : m_doc.PowerFlowArray()) {
                if (m->m_bus1 != from || m->m_bus2 != to) continue;
                if (kind == 4)
                    m->SetRealEstimate(measured, estimated, 1);
                else
                    m->SetReactiveEstimate(measured, estimated, 1);
            }
            break;
        case 6:
            for (const auto& m : m_doc.CurrentArray())
                if (m->m_bus1 == from && m->m_bus2 == to)
                    m->SetEstimateResult(measured, estimated, 1);
            break;
        default:
            break;
        }
    }
}

void CLavCommands::ReadVoltageEstimates(CResultFile& file) {
    int bus = 0;
    double voltage = 0, angle = 0;
    while (file.ReadInt(bus) && file.ReadReal(voltage) && file.ReadReal(angle)) {
        for (const auto& b : m_doc.BusArray())
            if (b->m_number == bus) b->SetEstimate(voltage, angle, 1);
    }
}

// Per entry: kind, then from, to or bus; every meter there becomes bad data.
void CLavCommands::ReadFlaggedMeters(CResultFile& file) {
    int kind = 0;
    while (file.ReadInt(kind)) {
        int from = 0, to = 0;
        if (!file.ReadInt(from)) return;
        if (kind >= 4 && !file.ReadInt(to)) return;
        switch (kind) {
        case 1:
            for (const auto& m : m_doc.VoltageArray())
                if (m->m_bus == from) m->SetResidualResult(0, kBadDataClass, 1, 1);
            break;
        case 2:
        case 3:
            for (const auto& m : m_doc.PowerInjectionArray()) {
                if (m->m_bus != from) continue;
                if (kind == 2)
                    m->SetRealResidual(0, kBadDataClass, 1, 1);
                else
                    m->SetReactiveResidual(0, kBadDataClass, 1, 1);
            }
            break;
        case 4:
        case 5:
            for (const auto& m : m_doc.PowerFlowArray()) {
                if (m->m_bus1 != from || m->m_bus2 != to) continue;
                if (kind == 4)
                    m->SetRealResidual(0, kBadDataClass, 1, 1);
                else
                    m->SetReactiveResidual(0, kBadDataClass, 1, 1);
            }
            break;
        case 6:
            for (const auto& m : m_doc.CurrentArray())
                if (m->m_bus1 == from && m->m_bus2 == to)
                    m->SetResidualResult(0, kBadDataClass, 1, 1);
            break;
        default:
            break;
        }
    }
}
