/*
 * Fills the CAnalysisDescription shared by the WLS and LAV estimators: the bus limit and its error
 * code, the open-breaker check, the estimation inputs, the caller's engine, the three outputs to
 * clear, and Zhat.dat as the status file. Its import stores the estimates, then the bus state,
 * then the residuals by the caller's rule, and switches the display to the voltage estimates.
 * After the import it warns when ERROR.LOG reports that the estimate did not converge.
 */
#include "exchange/EstimatorAnalysis.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/EstimationConvergence.h"
#include "exchange/EstimatorResults.h"
#include "exchange/OpenBreakerMeters.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorApp.h"

namespace files = tarvex::files;

CAnalysisDescription
CEstimatorAnalysis::Describe(CSkemtorDoc& doc, CSkemtorApp& app, std::function<void()> engine,
                             std::function<void(CResultFile& rn)> importResiduals,
                             int resultState) {
    CAnalysisDescription d;
    d.maxBuses = kMaxBuses;
    d.tooManyBusesCode = kTooManyBuses;
    // The document is captured by reference, so it must outlive the description.
    d.networkCheck = [&doc] { return COpenBreakerMeters::Check(doc); };
    d.inputs = CAnalysisInputs::Estimation(doc, app);
    d.engine = std::move(engine);
    d.staleOutputs = {files::kMeasurementEstimates, files::kVoltageEstimates,
                      files::kNormalizedResiduals};
    d.statusFile = files::kMeasurementEstimates;
    // The estimates come from the status file the caller opened; Vhat.dat and rn.dat are opened
    // here in that order, and the caller's importResiduals decides what rn.dat means.
    d.import = [&doc, &app, importResiduals = std::move(importResiduals)](CResultFile& estimates) {
        CEstimatorResults::ImportEstimates(doc, estimates);
        CResultFile state(files::kVoltageEstimates);
        CEstimatorResults::ImportState(doc, state);
        CResultFile residuals(files::kNormalizedResiduals);
        importResiduals(residuals);
        app.m_seDisplay = 1; // the voltage estimates
    };
    d.resultState = resultState;
    // ERROR.LOG is read from the working directory; any result state other than LAV results is
    // reported as WLS.
    d.warnAfterImport = [resultState](CUserInterface& ui) {
        if (const auto notConverged = CEstimationConvergence::ReadNotConverged())
            ui.ShowMessage(
                CEstimationConvergence::kTitle,
                notConverged->Message(resultState == CSkemtorApp::kLavResults ? "LAV" : "WLS"),
                CUserInterface::Icon::Exclamation);
    };
    return d;
}
