/*
 * Holds the range and consistency rules of the analysis options dialog and the function that
 * applies them. Each rule ties a field id to a predicate over the edited settings and a message.
 * Check walks the rules in table order and returns the first failing rule whose field is shown, so
 * the table order decides which message the user sees first when several values are wrong.
 */
#include "dialogs/DialogAnalysisOptionsChecks.h"

#include "engine/estimation/EstimationLimits.h"
#include "model/SkemtorApp.h"

#include <vector>

namespace {

// A field id may appear in several rules, for example 1083 with a lower and an upper bound, each
// with its own message.
struct Rule {
    int fieldId;
    std::function<bool(const CSkemtorApp&)> accepted;
    const char* message;
};

const std::vector<Rule>& rules() {
    using App = CSkemtorApp;
    // Built once on first use. Rules that compare two fields are filed under the field their
    // message names. The Bus 2 rules only bind when m_faultKind is 1. The step-count rule caps
    // min(simulated time, 10 s) / step at one million: 5 s at 1e-6 s gives 5e6 and is refused,
    // while 100 s at 1e-5 s counts as 10 / 1e-5 = 1e6 and passes. Because the step-above-zero rule
    // comes earlier, a zero step is refused before that division is reached.
    static const std::vector<Rule> kRules = {
        {1082, [](const App& a) { return a.m_mvaBase > 0; },
         "MVA Base: the system base must be greater than zero; every per-unit value is "
         "divided by it."},
        {1083, [](const App& a) { return a.m_pfMaxIterations >= 1; },
         "Max. Iterations: the power flow needs at least one iteration."},
        // The engine reports every iteration in its report file and never stops early on
        // a case that does not converge, so a huge limit would freeze the program.
        {1083, [](const App& a) { return a.m_pfMaxIterations <= 1000; },
         "Max. Iterations: at most 1000; a power flow that has not converged by then will "
         "not converge at all."},
        {1084, [](const App& a) { return a.m_pfMaxPMismatch > 0; },
         "Max. P. mismatch: the tolerance must be greater than zero, or the power flow can "
         "never converge."},
        {1085, [](const App& a) { return a.m_pfMaxQMismatch > 0; },
         "Max. Q. mismatch: the tolerance must be greater than zero, or the power flow can "
         "never converge."},
        {1100, [](const App& a) { return a.m_vMax > 0; },
         "Vmax: the upper voltage limit must be greater than zero."},
        {1101, [](const App& a) { return a.m_vMin >= 0; },
         "Vmin: the lower voltage limit must not be negative."},
        {1101, [](const App& a) { return a.m_vMin <= a.m_vMax; },
         "Vmin: the lower voltage limit must not be above Vmax."},
        {1047, [](const App& a) { return a.m_residualCount >= 0; },
         "Display ... Residuals: the number of residuals to display must not be negative."},
        {1060, [](const App& a) { return a.m_residualThreshold >= 0; },
         "Residuals Larger Than: the threshold must not be negative."},
        {1052, [](const App& a) { return a.m_maxIterations >= 1; },
         "Max. Iterations: at least one iteration is needed."},
        // The estimators refuse more (parameter.dat): a huge limit with a tiny tolerance
        // would keep the program under the wait cursor for days.
        {1052,
         [](const App& a) { return a.m_maxIterations <= tarvex::engine::kMaxEstimatorIterations; },
         "Max. Iterations: at most 1000; an estimate that has not converged by then will not "
         "converge at all."},
        {1053, [](const App& a) { return a.m_tolerance > 0; },
         "Tolerance: the tolerance must be greater than zero, or the iterations can never "
         "stop."},
        {1054,
         [](const App& a) { return a.m_chiSquareConfidence > 0 && a.m_chiSquareConfidence < 1; },
         "χ² Confidence: the confidence of the chi-square test must lie above 0 and below 1 "
         "(0.95 is usual)."},
        {1055, [](const App& a) { return a.m_eliminationThreshold > 0; },
         "Eliminate Residuals Above: the threshold must be greater than zero (3 is usual)."},
        {1030, [](const App& a) { return a.m_sdCurrent > 0; },
         "Current S.D.: a standard deviation must be greater than zero; each measurement is "
         "weighted by the inverse of its variance."},
        {1058, [](const App& a) { return a.m_sdPowerFlow > 0; },
         "Power Flow S.D.: a standard deviation must be greater than zero; each measurement "
         "is weighted by the inverse of its variance."},
        {1056, [](const App& a) { return a.m_sdPowerInjection > 0; },
         "Power Injection S.D.: a standard deviation must be greater than zero; each "
         "measurement is weighted by the inverse of its variance."},
        {1034, [](const App& a) { return a.m_sdVoltage > 0; },
         "Voltage S.D.: a standard deviation must be greater than zero; each measurement is "
         "weighted by the inverse of its variance."},
        {1011, [](const App& a) { return a.m_defaultMvaLimit >= 0; },
         "MVA limit: a branch rating must not be negative."},
        {1010, [](const App& a) { return a.m_defaultTap >= 0; },
         "Tap: a turns ratio must not be negative."},
        {1128, [](const App& a) { return a.m_faultBus1 >= 1; }, "Bus 1: bus numbers start at 1."},
        {1127, [](const App& a) { return a.m_faultKind != 1 || a.m_faultBus2 >= 1; },
         "Bus 2: bus numbers start at 1."},
        {1127, [](const App& a) { return a.m_faultKind != 1 || a.m_faultBus2 != a.m_faultBus1; },
         "Bus 2: a faulted line joins two different buses."},
        {1122, [](const App& a) { return a.m_tsTolerance > 0; },
         "Tolerance: the integration tolerance must be above 0 (Newton's method never "
         "reaches a tolerance of 0)."},
        {1123, [](const App& a) { return a.m_timeStep > 0; },
         "T step: the time step must be above 0 s."},
        {1124, [](const App& a) { return a.m_simTime > 0; },
         "Sim. time: the simulated time must be above 0 s."},
        {1123, [](const App& a) { return std::min(a.m_simTime, 10.0) / a.m_timeStep <= 1.0e6; },
         "T step: at most a million steps are simulated; take a longer time step."},
        {1125, [](const App& a) { return a.m_faultStartTime >= 0; },
         "F. start: the fault cannot start before the simulation."},
        {1126, [](const App& a) { return a.m_faultClearTime >= a.m_faultStartTime; },
         "F. Clear: the fault cannot be cleared before it starts."},
    };
    return kRules;
}

} // namespace

// shown is asked per rule, so a rule on a field no page has is skipped even when its value is out
// of range. Example: with Vmin 1.1 and Vmax 1.05, both shown, the Vmax and Vmin-not-negative rules
// pass and the second 1101 rule returns Problem{1101, "...not be above Vmax."}.
std::optional<CDialogAnalysisOptionsChecks::Problem>
CDialogAnalysisOptionsChecks::Check(const CSkemtorApp& values,
                                    const std::function<bool(int)>& shown) {
    for (const Rule& rule : rules())
        if (shown(rule.fieldId) && !rule.accepted(values))
            return Problem{rule.fieldId, rule.message};
    // nullopt means every shown field passed every rule.
    return std::nullopt;
}
