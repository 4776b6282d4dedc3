/*
 * Composes the one-sentence verdicts shown on the analysis status bar. The values come either from
 * the caller or, for short circuit and observability runs, straight from their result files.
 * Numbers are formatted with snprintf into fixed buffers, so text that is too long is truncated
 * rather than overrunning. Counts go through plural, which picks the singular word only for
 * exactly one.
 */
#include "exchange/AnalysisVerdict.h"

#include "engine/estimation/ChiSquareTest.h"

#include "exchange/ConvergenceSummary.h"
#include "exchange/ResultFile.h"

#include <cmath>
#include <cstdio>

namespace {

// plural(1, "branch", "branches") gives "1 branch". Both 0 and 2 take the plural, for example "0
// branches".
std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string CAnalysisVerdict::PowerFlow(const CConvergenceSummary& summary) {
    std::string text = (summary.NewtonRaphson() ? "Power flow (Newton–Raphson) converged in "
                                                : "Power flow converged in ") +
                       plural(summary.Iterations(), "iteration", "iterations");
    // The mismatch is appended only when the summary has one and it is finite, so a NaN or an
    // infinity never appears in the text.
    if (const std::optional<double> largest = summary.LargestMismatch();
        largest && std::isfinite(*largest)) {
        char mismatch[64];
        // %.2g keeps two significant digits: 0.000123 prints as 0.00012, and 123.4 prints as
        // 1.2e+02.
        std::snprintf(mismatch, sizeof mismatch, " (largest mismatch %.2g p.u.)", *largest);
        text += mismatch;
    }
    return text;
}

std::string CAnalysisVerdict::Observability(int unobservableBranches) {
    if (unobservableBranches == 0) return "Network observable";
    return plural(unobservableBranches, "branch", "branches") + " unobservable";
}

std::string CAnalysisVerdict::Wls(int iterations, double objective, bool converged) {
    char text[128];
    // converged picks one of two format strings, and both take the same two arguments.
    std::snprintf(text, sizeof text,
                  converged ? "WLS converged in %s, J = %.3g"
                            : "WLS stopped at its limit of %s, J = %.3g",
                  plural(iterations, "iteration", "iterations").c_str(), objective);
    return text;
}

std::string CAnalysisVerdict::Wls(int iterations, bool converged,
                                  const tarvex::engine::ChiSquareTest& test) {
    std::string text = Wls(iterations, test.j, converged);
    // When the test does not apply, the WLS part is returned with the reason, and no threshold or
    // degrees of freedom are shown.
    if (!test.applies()) return text + ", no χ² test (no redundancy)";
    char chi[128];
    // For example, a pass with threshold 9.5 and 4 degrees of freedom appends ", χ² test passed (J
    // ≤ 9.5, 4 degrees of freedom)".
    std::snprintf(chi, sizeof chi, ", χ² test %s (J %s %.4g, %s)",
                  test.passed ? "passed" : "failed", test.passed ? "≤" : ">", test.threshold,
                  plural(test.dof, "degree of freedom", "degrees of freedom").c_str());
    return text + chi;
}

std::string CAnalysisVerdict::Lav(int iterations, bool converged, int leftOut) {
    return (converged ? "LAV converged in " : "LAV stopped at its limit of ") +
           plural(iterations, "iteration", "iterations") + ", " +
           (leftOut == 0 ? std::string("no measurement")
                         : plural(leftOut, "measurement", "measurements")) +
           " left out as bad data";
}

std::string CAnalysisVerdict::Placement(int meters, double cost) {
    char text[128];
    std::snprintf(text, sizeof text, "%s proposed, cost %g",
                  plural(meters, "meter", "meters").c_str(), cost);
    return text;
}

std::string CAnalysisVerdict::ShortCircuit(int bus, double current) {
    char text[96];
    std::snprintf(text, sizeof text, "Fault at bus %d: %.3f p.u.", bus, current);
    return text;
}

std::string CAnalysisVerdict::Dispatch(double totalCost) {
    char text[64];
    std::snprintf(text, sizeof text, "Dispatch cost %.2f $/hr", totalCost);
    return text;
}

std::string CAnalysisVerdict::Stability(double largestAngleDifference, double outOfStepTime) {
    char text[96];
    // A non-negative time means a machine went out of step. The records use -1 for a run in which
    // all machines stayed in step, and that case shows the largest angle difference instead.
    if (outOfStepTime >= 0)
        std::snprintf(text, sizeof text, "Out of step at %.2f s", outOfStepTime);
    else
        std::snprintf(text, sizeof text, "In step, largest angle difference %.1f\u00b0",
                      largestAngleDifference);
    return text;
}

std::string CAnalysisVerdict::ReadShortCircuit(const std::string& fileName) {
    CResultFile file(fileName);
    // Passing 0 reads the status whatever the result-file switch is set to. Only a missing or
    // unreadable status gives an empty verdict; a non-zero status still goes on to read the rows.
    if (!file.ReadErrorCode(0)) return {};
    CResultFile::FaultBusRow row, faulted;
    // The row with the largest current is kept. Because the comparison is strict, a tie keeps the
    // earlier row.
    while (file.ReadFaultBusRow(row))
        if (row.current > faulted.current) faulted = row;
    // When no row has a current above the starting row's, faulted keeps its initial values, and a
    // current of zero or less gives no verdict.
    if (faulted.current <= 0) return {};
    return ShortCircuit(faulted.bus, faulted.current);
}

std::string CAnalysisVerdict::ReadObservability(const std::string& fileName) {
    CResultFile file(fileName);
    if (!file.ReadErrorCode(0)) return {};
    int from = 0, to = 0, branches = 0;
    while (file.ReadInt(from) && file.ReadInt(to)) ++branches;
    return Observability(branches);
}
