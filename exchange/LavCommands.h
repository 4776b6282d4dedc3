#pragma once

#include "exchange/AnalysisCommand.h"

#include <functional>

// Run LAV estimation: writes the case, the measurements and the estimator settings,
// runs the least absolute value estimator, clears the results of the mode, brings the
// measured and estimated values (Zhat.dat) into the meters and the state (Vhat.dat)
// into the buses, and marks every meter listed in rn.dat as bad data (class 3, drawn
// red).
class CLavCommands : CAnalysisCommand {
public:
    static constexpr int kBadDataClass = 3;

    // `runEstimator` runs the engine in the working directory (LAVEST in the program).
    CLavCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                 const CErrorReporter& errors, std::function<void()> runEstimator);

    void RunLavEstimation();
};
