#include "exchange/WlsCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Wls.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/EstimatorResults.h"
#include "exchange/MeasurementFileWriter.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "exchange/WlsResults.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>

namespace files = tarvex::files;

CWlsCommands::CWlsCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runEstimator)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors),
      m_runEstimator(runEstimator ? std::move(runEstimator) : [] { tarvex::engine::WLSEST(); }) {}

void CWlsCommands::RunWlsEstimation() {
    CAnalysisDescription d;
    d.maxBuses = kMaxEstimationBuses;
    d.tooManyBusesCode = kTooManyBuses;
    d.inputs = CAnalysisInputs::Estimation(m_doc, m_app);
    d.engine = m_runEstimator;
    d.staleOutputs = {files::kMeasurementEstimates, files::kVoltageEstimates,
                      files::kNormalizedResiduals};
    d.statusFile = files::kMeasurementEstimates;
    d.import = [this](CResultFile& estimates) {
        CEstimatorResults::ImportEstimates(m_doc, estimates);
        CResultFile state(files::kVoltageEstimates);
        CEstimatorResults::ImportState(m_doc, state);
        CResultFile residuals(files::kNormalizedResiduals);
        CWlsResults::ImportNormalizedResiduals(m_doc, m_app, residuals);
        m_app.m_seDisplay = 1; // the voltage estimates
    };
    d.resultState = CSkemtorApp::kWlsResults;
    CAnalysisRun(m_doc, m_app, m_ui, m_errors).Run(d);
}

void CWlsCommands::CreateMeasurementFile() {
    const std::optional<std::string> chosen =
        m_ui.AskSaveFileName({"measure.dat", ".dat", "Data Files (*.dat)", "*.dat"});
    if (!chosen) return;
    // Exchange files live in the working directory: a chosen path keeps only its name.
    const std::string target = std::filesystem::path(*chosen).filename().string();
    if (!CMeasurementFileWriter::WriteMeasurementFile(m_doc, target))
        m_ui.ShowMessage(CAnalysisSteps::kErrorTitle, "Cannot write " + target + ".",
                         CUserInterface::Icon::Exclamation);
}
