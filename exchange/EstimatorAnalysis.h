#pragma once

#include "engine/estimation/EstimationLimits.h"
#include "exchange/AnalysisDescription.h"

#include <functional>

class CSkemtorDoc;
class CSkemtorApp;
class CResultFile;

// What the weighted least squares and the least absolute value estimators share in
// their descriptions: at most kEstimatorMaxBuses buses (error 101 otherwise), no current
// meter behind an open breaker (error 102), the case, the meters and
// parameter.dat in; Zhat.dat (status first), Vhat.dat and rn.dat out; the measured and estimated
// values and the state imported, then rn.dat by the estimator's own rule, and the estimates
// shown, with a warning when the estimate stopped at the iteration limit.
class CEstimatorAnalysis {
public:
    // This many buses or more: error 101 (the estimators hold kEstimatorMaxBuses).
    static constexpr int kMaxBuses = tarvex::engine::kEstimatorMaxBuses + 1;
    static constexpr int kTooManyBuses = 101;

    static CAnalysisDescription Describe(CSkemtorDoc& doc, CSkemtorApp& app,
                                         std::function<void()> engine,
                                         std::function<void(CResultFile& rn)> importResiduals,
                                         int resultState);
};
