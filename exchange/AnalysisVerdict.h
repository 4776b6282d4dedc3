#pragma once

#include <string>

class CConvergenceSummary;
namespace tarvex::engine {
struct ChiSquareTest;
}

// The one sentence, with its units, that the analysis status bar shows after a
// successful run of each analysis.
class CAnalysisVerdict {
public:
    // "Power flow converged in 7 iterations (largest mismatch 0.00042 p.u.)"; after a
    // Newton-Raphson run "Power flow (Newton–Raphson) converged in 3 iterations (...)"
    static std::string PowerFlow(const CConvergenceSummary& summary);
    // "Network observable" / "3 branches unobservable"
    static std::string Observability(int unobservableBranches);
    // "WLS converged in 3 iterations, J = 8.64", or "WLS stopped at its limit of 20
    // iterations, J = 8.64" when it did not converge
    static std::string Wls(int iterations, double objective, bool converged);
    // The same with the chi-square test of the estimate appended: "WLS converged in 3
    // iterations, J = 8.64, χ² test passed (J ≤ 16.92, 9 degrees of freedom)", "...
    // χ² test failed (J > 16.92, ...)", or "..., no χ² test (no redundancy)".
    static std::string Wls(int iterations, bool converged,
                           const tarvex::engine::ChiSquareTest& test);
    // "LAV converged in 4 iterations, 1 measurement left out as bad data", or "LAV stopped at
    // its limit of 20 iterations, ..." when it did not converge
    static std::string Lav(int iterations, bool converged, int leftOut);
    // "4 meters proposed, cost 25"
    static std::string Placement(int meters, double cost);
    // "Fault at bus 5: 4.757 p.u." (the bus with the largest fault current)
    static std::string ShortCircuit(int bus, double current);
    // "Dispatch cost 5394.11 $/hr"
    static std::string Dispatch(double totalCost);
    // "In step, largest angle difference 88.6°" / "Out of step at 0.43 s"
    static std::string Stability(double largestAngleDifference, double outOfStepTime);

    // The faulted bus of shbus.out (`fileName`, status skipped): the row with the
    // largest fault current; empty when no row carries a current.
    static std::string ReadShortCircuit(const std::string& fileName);
    // The rows after the status of observe.out: one pair of buses per unobservable
    // branch.
    static std::string ReadObservability(const std::string& fileName);
};
