#include "exchange/LavCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/EstimatorResults.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

namespace files = tarvex::files;

CLavCommands::CLavCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runEstimator)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors), m_runEstimator(std::move(runEstimator)) {}

void CLavCommands::RunLavEstimation() {
    CAnalysisDescription d;
    d.maxBuses = kMaxEstimationBuses;
    d.tooManyBusesCode = CPowerFlowCommands::kTooManyBuses;
    d.inputs = CAnalysisInputs::Estimation(m_doc, m_app);
    d.engine = m_runEstimator;
    d.staleOutputs = {files::kMeasurementEstimates, files::kVoltageEstimates,
                      files::kNormalizedResiduals};
    d.statusFile = files::kMeasurementEstimates;
    d.import = [this](CResultFile& estimates) {
        CEstimatorResults::ImportEstimates(m_doc, estimates);
        CResultFile state(files::kVoltageEstimates);
        CEstimatorResults::ImportState(m_doc, state);
        // rn.dat lists the places of the measurements the estimate left out.
        CResultFile flagged(files::kNormalizedResiduals);
        CResultFile::MeasurementPlace place;
        while (flagged.ReadPlace(place))
            CEstimatorResults::SetResidual(m_doc, place, 0, kBadDataClass, 1);
        m_app.m_seDisplay = 1;
    };
    d.resultState = CSkemtorApp::kLavResults;
    CAnalysisRun(m_doc, m_app, m_ui, m_errors).Run(d);
}
