#pragma once

#include "engine/estimation/WlsModule.h"

// The chi-square test of a weighted least squares estimate: with Gaussian meter errors,
// J(x) of the estimate follows a chi-square distribution of m - n degrees of freedom
// (m measurements, n states), so a J above its quantile at the confidence points to bad
// data.
namespace tarvex::engine {

struct ChiSquareTest {
    double j = 0.0;         // J(x) of the estimate
    int dof = 0;            // m - n; no test below 1
    double threshold = 0.0; // the chi-square quantile of dof at the confidence
    bool passed = false;    // J <= threshold

    static constexpr double kDefaultConfidence = 0.95;

    // The test of an objective j with m measurements and n states.
    static ChiSquareTest of(double j, int m, int n, double confidence = kDefaultConfidence);
    // The test of the last WLS run (J, M and N of the module).
    static ChiSquareTest ofRun(const WlsModule& run, double confidence = kDefaultConfidence);
    // False when m - n < 1: there is no redundancy to test.
    bool applies() const { return dof >= 1; }
};

} // namespace tarvex::engine
