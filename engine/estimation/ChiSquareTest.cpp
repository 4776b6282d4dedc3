/*
 * Tests J against the chi-square quantile of m - n degrees of freedom; when m - n < 1 it returns
 * early with threshold 0 and passed false.
 */
#include "engine/estimation/ChiSquareTest.h"

#include "engine/estimation/ChiSquare.h"

namespace tarvex::engine {

ChiSquareTest ChiSquareTest::of(double j, int m, int n, double confidence) {
    ChiSquareTest t;
    t.j = j;
    t.dof = m - n;
    if (!t.applies()) return t;
    t.threshold = chiSquareQuantile(t.dof, confidence);
    t.passed = j <= t.threshold;
    return t;
}

ChiSquareTest ChiSquareTest::ofRun(const WlsModule& run, double confidence) {
    return of(run.J, run.M, run.N, confidence);
}

} // namespace tarvex::engine
