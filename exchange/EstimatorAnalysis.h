#pragma once

#include "exchange/AnalysisDescription.h"

#include <functional>

class CSkemtorDoc;
class CSkemtorApp;
class CResultFile;

// What the weighted least squares and the least absolute value estimators share in
// their descriptions: fewer than 50 buses (error 101 otherwise), the case, the meters and
// parameter.dat in; Zhat.dat (status first), Vhat.dat and rn.dat out; the measured and estimated
// values and the state imported, then rn.dat by the estimator's own rule, and the estimates shown.
class CEstimatorAnalysis {
public:
    static constexpr int kMaxBuses = 50; // 50 or more buses: error 101
    static constexpr int kTooManyBuses = 101;

    static CAnalysisDescription Describe(CSkemtorDoc& doc, CSkemtorApp& app,
                                         std::function<void()> engine,
                                         std::function<void(CResultFile& rn)> importResiduals,
                                         int resultState);
};
