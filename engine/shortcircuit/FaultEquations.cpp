#include "engine/shortcircuit/ShortCircuit.h"
#include "engine/shortcircuit/ShortCircuitStatus.h"

#include <cmath>
#include <utility>

// FAULTS: the sequence currents I0, I1, I2 drawn from each faulted bus into its fault.
//
// With no load current and 1.0 p.u. before the fault everywhere, the sequence voltages
// during the faults are, at any bus i (the negative network equals the positive one),
//   V1_i = 1 - sum_g Z1(i, k_g) I1_g,   V2_i = - sum_g Z1(i, k_g) I2_g,
//   V0_i = - sum_g Z0(i, k_g) I0_g,
// over the faults g at buses k_g. Each fault f at bus k through the fault impedance Zf
// (zero when bolted) adds three equations:
//   three-phase (type 3), each phase through Zf to a common point:
//     V1_k = Zf I1_f, V2_k = Zf I2_f, I0_f = 0;
//   line to ground on phase a (type 1), through Zf:
//     I0_f = I1_f = I2_f and V0_k + V1_k + V2_k = 3 Zf I1_f;
//   line to line between phases b and c (type 2), through Zf:
//     I0_f = 0, I1_f + I2_f = 0 and V1_k - V2_k = Zf I1_f;
//   double line to ground, phases b and c joined and through Zf to ground (type 4):
//     I0_f + I1_f + I2_f = 0, V1_k = V2_k and V0_k - V1_k = 3 Zf I0_f.
// For one fault these give the textbook currents I1 = 1 / (Z1kk + Zf),
// 1 / (2 Z1kk + Z0kk + 3 Zf), 1 / (2 Z1kk + Zf) and
// 1 / (Z1kk + Z1kk (Z0kk + 3 Zf) / (Z1kk + Z0kk + 3 Zf)). A fault to ground in a
// zero-sequence island with no path to ground sees an infinite Z0kk: a line-to-ground
// fault there draws no current (I0_f = I1_f = I2_f = 0) and a double-line-to-ground
// fault is a line-to-line one (I0_f = 0, I1_f + I2_f = 0, V1_k = V2_k).
// Unknown 3(f-1) + s + 1 is the sequence-s current of fault f; the dense system is solved
// by Gaussian elimination with partial pivoting.
namespace tarvex::engine::shortcircuit {

namespace {

int unknown(int f, int s) {
    return 3 * (f - 1) + s + 1;
}

void clearRow(ShortCircuitModule& m, int row, int size) {
    for (int c = 1; c <= size; ++c) m.FA[row][c] = 0.0;
    m.FB[row] = 0.0;
}

// A row holds an equation "sum of sign * V_s at fault f's bus - impedance terms = 0" as
// coefficients of the currents: this adds sign times the sequence-s voltage, written as
// the pre-fault voltage less the impedance columns times the currents, with the
// pre-fault voltage moved to the right side (an impedance term Z I adds +Z).
void addVoltage(ShortCircuitModule& m, int row, int f, int s, double sign = 1.0) {
    const SequenceNetwork& net = s == kZero ? m.ZERO : m.POS;
    const int k = m.FBUS[f];
    for (int g = 1; g <= m.NFAULT; ++g) m.FA[row][unknown(g, s)] += sign * net.zcol[g][k];
    if (s == kPositive) m.FB[row] += sign;
}

bool solve(ShortCircuitModule& m, int size) {
    for (int c = 1; c <= size; ++c) {
        int pivot = c;
        for (int r = c + 1; r <= size; ++r)
            if (std::abs(m.FA[r][c]) > std::abs(m.FA[pivot][c])) pivot = r;
        if (!(std::abs(m.FA[pivot][c]) > 1.0E-12)) return false;
        std::swap(m.FA[pivot], m.FA[c]);
        std::swap(m.FB[pivot], m.FB[c]);
        for (int r = c + 1; r <= size; ++r) {
            const Complex factor = m.FA[r][c] / m.FA[c][c];
            if (factor == Complex(0.0, 0.0)) continue;
            for (int j = c; j <= size; ++j) m.FA[r][j] -= factor * m.FA[c][j];
            m.FB[r] -= factor * m.FB[c];
        }
    }
    for (int r = size; r >= 1; --r) {
        Complex sum = m.FB[r];
        for (int j = r + 1; j <= size; ++j) sum -= m.FA[r][j] * m.FB[j];
        m.FB[r] = sum / m.FA[r][r];
    }
    return true;
}

} // namespace

void FAULTS(ShortCircuitModule& m) {
    const int size = 3 * m.NFAULT;
    for (int s = 0; s < 3; ++s)
        for (int f = 0; f <= kMaxFaults; ++f) m.IFAULT[s][f] = 0.0;
    if (size == 0) return;
    for (int f = 1; f <= m.NFAULT; ++f) {
        const int r0 = unknown(f, kZero), r1 = unknown(f, kPositive), r2 = unknown(f, kNegative);
        clearRow(m, r0, size);
        clearRow(m, r1, size);
        clearRow(m, r2, size);
        const Complex zf = m.ZFAULT[f];
        const bool grounded = m.ZERO.isGrounded(m.FBUS[f]);
        switch (m.FTYPE[f]) {
        case kThreePhaseFault:
            addVoltage(m, r1, f, kPositive);
            m.FA[r1][r1] += zf;
            addVoltage(m, r2, f, kNegative);
            m.FA[r2][r2] += zf;
            m.FA[r0][r0] = 1.0;
            break;
        case kLineToGroundFault:
            if (!grounded) {
                m.FA[r0][r0] = 1.0;
                m.FA[r1][r1] = 1.0;
                m.FA[r2][r2] = 1.0;
                break;
            }
            m.FA[r0][r0] = 1.0;
            m.FA[r0][r1] = -1.0;
            m.FA[r2][r2] = 1.0;
            m.FA[r2][r1] = -1.0;
            addVoltage(m, r1, f, kZero);
            addVoltage(m, r1, f, kPositive);
            addVoltage(m, r1, f, kNegative);
            m.FA[r1][r1] += 3.0 * zf;
            break;
        case kLineToLineFault:
            m.FA[r0][r0] = 1.0;
            m.FA[r2][r1] = 1.0;
            m.FA[r2][r2] = 1.0;
            addVoltage(m, r1, f, kPositive);
            addVoltage(m, r1, f, kNegative, -1.0);
            m.FA[r1][r1] += zf;
            break;
        default: // kDoubleLineToGroundFault
            addVoltage(m, r2, f, kPositive);
            addVoltage(m, r2, f, kNegative, -1.0);
            if (!grounded) {
                m.FA[r0][r0] = 1.0;
                m.FA[r1][r1] = 1.0;
                m.FA[r1][r2] = 1.0;
                break;
            }
            m.FA[r0][r0] = 1.0;
            m.FA[r0][r1] = 1.0;
            m.FA[r0][r2] = 1.0;
            addVoltage(m, r1, f, kZero);
            addVoltage(m, r1, f, kPositive, -1.0);
            m.FA[r1][r0] += 3.0 * zf;
            break;
        }
    }
    if (!solve(m, size)) {
        Record r;
        r.text(" SHORT CIRCUIT: THE FAULT EQUATIONS ARE SINGULAR");
        m.fail(kSolutionFailed, r);
        return;
    }
    for (int f = 1; f <= m.NFAULT; ++f)
        for (int s = 0; s < 3; ++s) m.IFAULT[s][f] = m.FB[unknown(f, s)];
}

} // namespace tarvex::engine::shortcircuit
