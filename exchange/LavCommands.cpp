/*
 * Wires the LAV estimator into the shared analysis command. Describe supplies the generic
 * estimator steps, with a handler that marks every meter listed in rn.dat as bad data. A verdict
 * function is attached afterwards. Run executes the description.
 */
#include "exchange/LavCommands.h"

#include "engine/estimation/Lav.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/EstimatorAnalysis.h"
#include "exchange/EstimatorResults.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <memory>

CLavCommands::CLavCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runEstimator)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runEstimator)) {}

void CLavCommands::RunLavEstimation() {
    // rn.dat lists the places of the measurements the estimate left out.
    auto leftOut = std::make_shared<int>(0);
    auto markBadData = [this, leftOut](CResultFile& rn) {
        CResultFile::MeasurementPlace place;
        while (rn.ReadPlace(place)) {
            // A left-out meter gets residual 0 and the bad data class, so it is marked bad rather
            // than given a residual.
            CEstimatorResults::SetResidual(m_doc, place, 0, kBadDataClass, 1);
            ++*leftOut;
        }
    };
    CAnalysisDescription d =
        CEstimatorAnalysis::Describe(m_doc, m_app, m_engine, markBadData, CSkemtorApp::kLavResults);
    // The steps of the estimator run just ended.
    d.verdict = [leftOut] {
        const tarvex::engine::LavOutcome outcome = tarvex::engine::lavOutcome();
        // When the estimator made no iteration, the verdict is empty.
        if (outcome.iterations < 1) return std::string();
        return CAnalysisVerdict::Lav(outcome.iterations, outcome.converged, *leftOut);
    };
    Run(d);
}
