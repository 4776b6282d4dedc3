#pragma once

// LAVEST, the least absolute value state estimator the editor calls: the state of
// pfinput.dat from measure.dat with the settings of parameter.dat, minimizing the
// weighted sum of absolute residuals, so that a gross error among redundant meters is
// left out of the estimate instead of being spread over it. Writes Zhat.dat (status
// first), Vhat.dat and rn.dat (the meters whose residual is not zero). Never throws.
namespace tarvex::engine {

inline constexpr int kLavTooManyBranchesAtBus = 30;
inline constexpr int kLavProgramFailed = 40;
inline constexpr int kLavOpenLine = 41;
inline constexpr int kLavIterationLimit = 42;
inline constexpr int kLavMeasurementsUnreadable = 43;
inline constexpr int kLavUnknownMeter = 44;
inline constexpr int kLavBadDeviation = 45;
inline constexpr int kLavParametersUnreadable = 46;
inline constexpr int kLavCaseUnreadable = 47;
inline constexpr int kLavMeterCount = 48;

void LAVEST();

// The Gauss-Newton steps of the last LAVEST run, and whether the last state correction
// was below the tolerance (no steps after a run that failed before estimating).
struct LavOutcome {
    int iterations = 0;
    bool converged = false;
};
LavOutcome lavOutcome();

} // namespace tarvex::engine
