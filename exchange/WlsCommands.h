#pragma once

#include "exchange/AnalysisCommand.h"

#include <functional>

// The weighted least squares commands of the state estimation mode: write the case,
// the measurements and the estimator settings, run the estimator, clear the results of
// the mode and bring the estimates, measured values and normalized residuals into the
// buses and meters; and Create measurement file, which writes the measurement file
// under a name the user chooses.
class CWlsCommands : CAnalysisCommand {
public:
    // `runEstimator` runs the engine in the working directory; WLSEST when left empty.
    CWlsCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                 const CErrorReporter& errors, std::function<void()> runEstimator = {});

    void RunWlsEstimation();
    void CreateMeasurementFile();
};
