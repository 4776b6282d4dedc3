#pragma once

#include "engine/core/EngineFile.h"

// The estimator settings of parameter.dat, free format: INOISE (1 adds random errors to
// the measurements), MAXITW (iteration limit), TOLW (tolerance on the largest state
// correction). Shared by both estimators.
namespace tarvex::engine {

struct EstimatorParameters {
    int INOISE = 0;
    int MAXITW = 0;
    double TOLW = 0.0;
};

// False when the file is missing or does not hold the three items.
bool readEstimatorParameters(const char* fileName, EstimatorParameters& parameters);

// False, with one ERROR.LOG line, for settings the estimators refuse: an iteration limit
// outside 0..kMaxEstimatorIterations (0: only the final step, at the flat start) or a tolerance
// that is not a positive number.
bool checkEstimatorParameters(const EstimatorParameters& parameters, EngineFile& log);

} // namespace tarvex::engine
