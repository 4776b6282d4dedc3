#pragma once

// The chi-square distribution through the regularized incomplete gamma function: for k
// degrees of freedom, P(X <= x) = P(k / 2, x / 2).
namespace tarvex::engine {

// The regularized lower incomplete gamma function P(a, x) = gamma(a, x) / Gamma(a), for
// a > 0 and x >= 0: its series below x = a + 1, one minus the continued fraction of
// Q(a, x) above, each to full double precision.
double regularizedGammaP(double a, double x);

// The x >= 0 with P(a, x) = p, for a > 0 and 0 <= p < 1 (infinity at p = 1): Halley steps
// from the Wilson-Hilferty estimate, kept inside a shrinking bracket (bisection when a
// step would leave it), to a relative 1e-14.
double inverseRegularizedGammaP(double a, double p);

// The value a chi-square variable of `dof` degrees of freedom stays below with
// probability `confidence` (0 <= confidence < 1); dof >= 1.
double chiSquareQuantile(int dof, double confidence);

} // namespace tarvex::engine
