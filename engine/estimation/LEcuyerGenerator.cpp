#include "engine/estimation/LEcuyerGenerator.h"

#include <cmath>

namespace tarvex::engine {

namespace {

// Schrage's decomposition m = a*q + r keeps a*s mod m within 32 bits.
constexpr int kM1 = 2147483563, kA1 = 40014, kQ1 = 53668, kR1 = 12211;
constexpr int kM2 = 2147483399, kA2 = 40692, kQ2 = 52774, kR2 = 3791;
constexpr double kScale = 1.0 / kM1;

} // namespace

float LEcuyerGenerator::uniform() {
    int k = m_s1 / kQ1;
    m_s1 = kA1 * (m_s1 - k * kQ1) - k * kR1;
    if (m_s1 < 0) m_s1 += kM1;
    k = m_s2 / kQ2;
    m_s2 = kA2 * (m_s2 - k * kQ2) - k * kR2;
    if (m_s2 < 0) m_s2 += kM2;
    int z = m_s1 - m_s2;
    if (z < 1) z += kM1 - 1;
    // z lies in 1..kM1-1; in single precision the quotient could round to 1.0, which is
    // kept just below it so the value stays inside the open interval.
    float u = static_cast<float>(z * kScale);
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    return u;
}

double LEcuyerGenerator::gaussian() {
    // Marsaglia's polar form: a pair of uniforms is a point of the square (-1, 1)^2,
    // kept only inside the unit circle (and off its centre). The trigonometric form
    // would turn a uniform near 0 into an error of many deviations: the first uniform
    // after seeding is 3.9e-7, which it made +5.36 sigma on the first meter of every
    // first noisy run, flagged as the largest residual each time. Here that pair falls
    // outside the circle and is drawn again.
    for (;;) {
        const double v1 = 2.0 * uniform() - 1.0;
        const double v2 = 2.0 * uniform() - 1.0;
        const double s = v1 * v1 + v2 * v2;
        if (s > 0.0 && s < 1.0) return v1 * std::sqrt(-2.0 * std::log(s) / s);
    }
}

LEcuyerGenerator& estimationRandomGenerator() {
    static LEcuyerGenerator generator;
    return generator;
}

} // namespace tarvex::engine
