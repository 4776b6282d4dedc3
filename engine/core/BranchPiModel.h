#pragma once

#include <complex>

// The pi model of one branch of the IEEE common data format: a series impedance R + jX,
// the line charging split into two equal legs, and an ideal transformer of turns ratio t
// and phase shift phi on the from (tap) side. A turns ratio of 0 or 1 means a line
// (t = 1). With y = 1/(R + jX), c = 1/t and the complex ratio a = t e^(j phi) (the common
// data format's convention: a positive angle makes the from-bus voltage lead, the ideal
// transformer's secondary sits at V_from / a), the currents leaving the branch are
//   I_from = Yff V_from + Yft V_to,   I_to = Ytf V_from + Ytt V_to
//   Yff = c^2 y + j Bh        Yft = -y / conj(a) = (G + jB) e^(j phi)
//   Ytf = -y / a = (G + jB) e^(-j phi)         Ytt = y + j Bh
// where Bh is half the total charging and G + jB = -c y is the off-diagonal element of the
// bus admittance matrix after tap scaling. The same branch as a symmetric pi (the phase
// shift aside) is G + jB between the buses with a shunt leg at each end:
//   from leg = j Bh + (1 - c)(G + jB),   to leg = j Bh + (1 - t)(G + jB)
// so that Yff = from leg - (G + jB) and Ytt = to leg - (G + jB).
//
// The values are computed in a fixed order of operations, the order the power flow and
// the estimators have always used, so that every result file built from them stays the
// same to the last bit.
namespace tarvex::engine {

struct BranchPiModel {
    double G = 0.0, B = 0.0; // off-diagonal element G_ij + jB_ij = -c y
    double legFromG = 0.0;   // shunt leg at the from end: conductance ...
    double legFromB = 0.0;   // ... and susceptance (half the charging included)
    double legToG = 0.0;     // shunt leg at the to end
    double legToB = 0.0;
    double halfCharging = 0.0;
    double tap = 1.0;         // effective turns ratio t (1 for a line)
    double phase = 0.0;       // phase shift phi, rad
    bool transformer = false; // turns ratio on the card neither 0 nor 1

    // What the branch adds to the bus admittance matrix diagonals G_ii, B_ii at its two
    // ends in the network tables: Re and Im of Yff and Ytt, the charging of lines and
    // transformers alike. The phase shift never enters them.
    double diagonalFromG = 0.0, diagonalFromB = 0.0;
    double diagonalToG = 0.0, diagonalToB = 0.0;

    // The off-diagonal elements of the two rows, Yft (row of the from bus) and Ytf (row of
    // the to bus): G + jB turned by +phi and -phi; both are G + jB without a phase shift.
    double fromG = 0.0, fromB = 0.0;
    double toG = 0.0, toB = 0.0;

    // The model of a branch card: series resistance r and reactance x (not both 0), half
    // the total line charging, the turns ratio as on the card (0 or 1: a line) and the
    // phase shift in radians.
    static BranchPiModel of(double r, double x, double halfCharging, double tapOnCard,
                            double phase);

    // The four admittance terms of the full model (shunt-leg conductance, charging at both
    // ends and phase shift included).
    std::complex<double> Yff() const;
    std::complex<double> Yft() const;
    std::complex<double> Ytf() const;
    std::complex<double> Ytt() const;

private:
    void rotate(); // fromG .. toB from G, B and the phase shift
};

} // namespace tarvex::engine
