/*
 * Builds the pi-model admittance terms of one branch from its card values. of() sets the
 * tap-scaled off-diagonal element, the diagonal contributions and the shunt legs, then calls
 * rotate(), which derives the phase-shifted off-diagonals, so G, B and phase must be set before
 * it. The four Y accessors only read these fields.
 */
#include "engine/core/BranchPiModel.h"

#include <cmath>

namespace tarvex::engine {

BranchPiModel BranchPiModel::of(double r, double x, double halfCharging, double tapOnCard,
                                double phase) {
    BranchPiModel m;
    m.halfCharging = halfCharging;
    m.phase = phase;
    // Series admittance y = 1/(R + jX); its off-diagonal element -y = g + jb.
    const double den = r * r + x * x;
    const double g = -r / den;
    const double b = x / den;
    m.legFromB = m.legToB = halfCharging;
    m.legFromG = m.legToG = 0.0;
    // A turns ratio of 0 or 1 takes the line path: no tap scaling, and each leg is just half the
    // charging.
    if (tapOnCard == 0.0 || tapOnCard == 1.0) {
        m.G = g;
        m.B = b;
        m.diagonalFromG = m.diagonalToG = -g;
        m.diagonalFromB = m.diagonalToB = -b + halfCharging;
        m.rotate();
        return m;
    }
    const double t = tapOnCard;
    const double c = 1.0 / t;
    m.transformer = true;
    m.tap = t;
    m.G = c * g;
    m.B = c * b;
    // Only the from side is scaled by c squared; for t = 0.5, c = 2, so the from diagonal is -4g
    // while G = 2g.
    m.diagonalFromG = -(c * c * g);
    m.diagonalFromB = -(c * c * b);
    m.diagonalToG = -g;
    m.diagonalToB = -b;
    if (halfCharging != 0.0) {
        m.diagonalFromB += halfCharging;
        m.diagonalToB += halfCharging;
    }
    // The legs use the tap-scaled G and B, so each leg minus (G + jB) reproduces Yff and Ytt.
    m.legFromB += (1.0 - c) * m.B;
    m.legToB += (1.0 - t) * m.B;
    m.legFromG += (1.0 - c) * m.G;
    m.legToG += (1.0 - t) * m.G;
    m.rotate();
    return m;
}

void BranchPiModel::rotate() {
    fromG = toG = G;
    fromB = toB = B;
    // Without a phase shift, both rows keep G + jB unchanged.
    if (phase == 0.0) return;
    const double c = std::cos(phase);
    const double s = std::sin(phase);
    fromG = G * c - B * s;
    fromB = G * s + B * c;
    toG = G * c + B * s;
    toB = B * c - G * s;
}

std::complex<double> BranchPiModel::Yff() const {
    return std::complex<double>(legFromG, legFromB) - std::complex<double>(G, B);
}

std::complex<double> BranchPiModel::Yft() const {
    return {fromG, fromB};
}

std::complex<double> BranchPiModel::Ytf() const {
    return {toG, toB};
}

std::complex<double> BranchPiModel::Ytt() const {
    return std::complex<double>(legToG, legToB) - std::complex<double>(G, B);
}

} // namespace tarvex::engine
