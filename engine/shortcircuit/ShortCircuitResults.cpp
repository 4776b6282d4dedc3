#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "engine/shortcircuit/ShortCircuitStatus.h"

#include <cmath>
#include <numbers>

// SCRESULT and SCOUT: phase quantities from the sequence ones (phase a = 0 + 1 + 2, b and
// c with the operator a = 1 at 120 degrees) and the two result files. Conventions: per
// unit and degrees; a fault current is the current drawn from the bus into the fault; a
// branch current flows from the record's first bus towards its second. The files carry
// one phase (REPORTPHASE): phase a, or phase b when a fault is line to line or double
// line to ground; a bus's fault current is its fault's phase a (types 3 and 1) or b
// (types 2 and 4).
namespace tarvex::engine::shortcircuit {

namespace {

Complex branchCurrent(const SequenceNetwork& net, const std::array<Complex, kMaxBuses + 1>& v,
                      int k) {
    return (v[net.from[k]] - v[net.to[k]]) / Complex(net.r[k], net.x[k]);
}

// Magnitude and angle in degrees; a magnitude that is zero to rounding shows as 0 at 0.
void polar(Complex value, double& magnitude, double& degrees) {
    magnitude = std::abs(value);
    degrees = magnitude < 1.0E-12 ? 0.0 : std::arg(value) * 180.0 / std::numbers::pi;
    if (magnitude < 1.0E-12) magnitude = 0.0;
    // An angle that rounds to zero in the files prints as 0.0000, not -0.0000.
    if (std::fabs(degrees) < 5.0E-5) degrees = 0.0;
}

// The phases (a, b, c) of the sequence values (0, 1, 2).
std::array<Complex, 3> phases(Complex zero, Complex positive, Complex negative) {
    const Complex a = std::polar(1.0, 2.0 * std::numbers::pi / 3.0);
    const Complex a2 = a * a;
    return {zero + positive + negative, zero + a2 * positive + a * negative,
            zero + a * positive + a2 * negative};
}

bool representable(Complex value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag()) &&
           std::abs(value) <= kMaxResultMagnitude;
}

// shfault.out, one line per fault in short.dat order, every value in per unit and degrees:
//   columns  1-5   faulted bus
//            7-8   fault type (3 three-phase, 1 line to ground, 2 line to line,
//                  4 double line to ground)
//   then six pairs "magnitude (14.6) angle (10.4)", each after one blank: the sequence
//   currents I0, I1, I2 drawn into the fault, then the phase currents Ia, Ib, Ic
//   (phase a the reference, Ia = I0 + I1 + I2);
//   then, each after one blank, the Thevenin impedances seen from the faulted bus before
//   the fault: a flag (1, or 0 when the bus's zero-sequence network has no path to
//   ground and Z0 is infinite), Z0 as R X (12.6 each, 0 0 when infinite), Z1 as R X and
//   Z2 as R X (the negative-sequence network equals the positive one).
void writeFaults(ShortCircuitModule& m) {
    double magnitude = 0, angle = 0;
    for (int f = 1; f <= m.NFAULT; ++f) {
        const int k = m.FBUS[f];
        Record r;
        r.integer(k, 5).blanks(1).integer(m.FTYPE[f], 2);
        auto pair = [&](Complex value) {
            polar(value, magnitude, angle);
            r.blanks(1).real(magnitude, 14, 6).blanks(1).real(angle, 10, 4);
        };
        for (int s = 0; s < 3; ++s) pair(m.IFAULT[s][f]);
        for (int p = 0; p < 3; ++p) pair(m.IFAULTPH[p][f]);
        const bool grounded = m.ZERO.isGrounded(k);
        const Complex z0 = grounded ? m.ZERO.zcol[f][k] : Complex(0.0, 0.0);
        const Complex z1 = m.POS.zcol[f][k];
        r.blanks(1).integer(grounded ? 1 : 0, 1);
        for (const Complex z : {z0, z1, z1})
            r.blanks(1).real(z.real(), 12, 6).blanks(1).real(z.imag(), 12, 6);
        m.faultFile.write(r);
    }
}

} // namespace

void SCRESULT(ShortCircuitModule& m) {
    const int n = m.NBUS;
    // Ground (node 0) stays at zero in every sequence.
    for (int s = 0; s < 3; ++s) m.V[s][0] = 0.0;
    for (int i = 1; i <= n; ++i) {
        Complex v1 = 1.0, v2 = 0.0, v0 = 0.0;
        for (int g = 1; g <= m.NFAULT; ++g) {
            v1 -= m.POS.zcol[g][i] * m.IFAULT[kPositive][g];
            v2 -= m.POS.zcol[g][i] * m.IFAULT[kNegative][g];
            v0 -= m.ZERO.zcol[g][i] * m.IFAULT[kZero][g];
        }
        m.V[kPositive][i] = v1;
        m.V[kNegative][i] = v2;
        m.V[kZero][i] = v0;
        const std::array<Complex, 3> v = phases(v0, v1, v2);
        for (int p = 0; p < 3; ++p) m.VPH[p][i] = v[p];
        m.IA[i] = 0.0;
    }
    m.REPORTPHASE = kPhaseA;
    for (int f = 1; f <= m.NFAULT; ++f) {
        const std::array<Complex, 3> current =
            phases(m.IFAULT[kZero][f], m.IFAULT[kPositive][f], m.IFAULT[kNegative][f]);
        for (int p = 0; p < 3; ++p) m.IFAULTPH[p][f] = current[p];
        const bool phaseB =
            m.FTYPE[f] == kLineToLineFault || m.FTYPE[f] == kDoubleLineToGroundFault;
        if (phaseB) m.REPORTPHASE = kPhaseB;
        m.IA[m.FBUS[f]] = current[phaseB ? kPhaseB : kPhaseA];
    }
    for (int k = 1; k <= m.POS.count; ++k) {
        for (int p = 0; p < 3; ++p) m.IBRANCHPH[p][k] = 0.0;
        if (m.POS.from[k] == 0 || m.POS.to[k] == 0) continue;
        const Complex i1 = branchCurrent(m.POS, m.V[kPositive], k);
        const Complex i2 = branchCurrent(m.POS, m.V[kNegative], k);
        Complex i0 = 0.0;
        if (const int z = m.ZMATCH[k]; z != 0) {
            // The zero-sequence record may name the pair the other way round.
            const Complex current = branchCurrent(m.ZERO, m.V[kZero], z);
            i0 = m.ZERO.from[z] == m.POS.from[k] ? current : -current;
        }
        const std::array<Complex, 3> current = phases(i0, i1, i2);
        for (int p = 0; p < 3; ++p) m.IBRANCHPH[p][k] = current[p];
        // Phase a summed in the order the result files have always been computed in.
        m.IBRANCHPH[kPhaseA][k] = m.ZMATCH[k] != 0 ? i1 + i2 + i0 : i1 + i2;
    }
    for (int i = 1; i <= n; ++i) m.VA[i] = m.VPH[m.REPORTPHASE][i];
    for (int k = 1; k <= m.POS.count; ++k) m.IBRANCH[k] = m.IBRANCHPH[m.REPORTPHASE][k];
    bool ok = true;
    for (int p = 0; p < 3; ++p) {
        for (int i = 1; i <= n; ++i) ok = ok && representable(m.VPH[p][i]);
        for (int f = 1; f <= m.NFAULT; ++f) ok = ok && representable(m.IFAULTPH[p][f]);
        for (int k = 1; k <= m.POS.count; ++k) ok = ok && representable(m.IBRANCHPH[p][k]);
    }
    if (!ok) {
        Record r;
        r.text(" SHORT CIRCUIT: A VOLTAGE OR CURRENT IS BEYOND THE RANGE OF THE RESULT FILES");
        m.fail(kSolutionFailed, r);
    }
}

void SCOUT(ShortCircuitModule& m) {
    double magnitude = 0, angle = 0, current = 0, currentAngle = 0;
    for (int i = 1; i <= m.NBUS; ++i) {
        polar(m.VA[i], magnitude, angle);
        polar(m.IA[i], current, currentAngle);
        Record r;
        r.integer(i, 5).blanks(1).real(magnitude, 12, 6).blanks(1).real(angle, 10, 4);
        r.blanks(1).real(current, 14, 6).blanks(1).real(currentAngle, 10, 4);
        m.busFile.write(r);
    }
    for (int k = 1; k <= m.POS.count; ++k) {
        if (m.POS.from[k] == 0 || m.POS.to[k] == 0) continue;
        polar(m.IBRANCH[k], current, currentAngle);
        Record r;
        r.integer(m.POS.from[k], 5).blanks(1).integer(m.POS.to[k], 5).blanks(1);
        r.real(current, 14, 6).blanks(1).real(currentAngle, 10, 4);
        m.lineFile.write(r);
    }
    writeFaults(m);
}

} // namespace tarvex::engine::shortcircuit
