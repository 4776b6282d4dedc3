#include "exchange/LavCommands.h"

#include "exchange/EstimatorAnalysis.h"
#include "exchange/EstimatorResults.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

CLavCommands::CLavCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runEstimator)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runEstimator)) {}

void CLavCommands::RunLavEstimation() {
    // rn.dat lists the places of the measurements the estimate left out.
    auto markBadData = [this](CResultFile& rn) {
        CResultFile::MeasurementPlace place;
        while (rn.ReadPlace(place))
            CEstimatorResults::SetResidual(m_doc, place, 0, kBadDataClass, 1);
    };
    Run(CEstimatorAnalysis::Describe(m_doc, m_app, m_engine, markBadData,
                                     CSkemtorApp::kLavResults));
}
