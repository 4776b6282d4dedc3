#include "engine/stability/Stability.h"
#include "engine/stability/StabilityStatus.h"

#include <cmath>
#include <cstddef>
#include <vector>

// TSINIT: after the settings, the case tables move from bus numbers to internal
// positions, the admittance matrix is built from the listed entries, loads become
// constant admittances, and every machine starts in equilibrium with the solved power
// flow at its terminal.
namespace tarvex::engine::stability {

namespace {

template <typename T>
void permute(T& table, const StabilityCaseData& c, const StabilityNetwork& n) {
    T copy = table;
    for (int p = 1; p <= c.NBUS; ++p) table[p] = copy[n.ORD[p]];
}

// The machine frame: the q axis lies along the rotor angle, so a phasor X in the network
// frame is X e^(-j(delta - pi/2)) in the machine's d-q frame. The stator equations use
// sin and cos of the true angle difference, so this rotation takes the exact pi: with
// the single-precision value the currents land 8E-8 rad off the frame, Pm misses the
// electrical power by as much, and a run without a fault drifts.
constexpr double kHalfPi = 1.57079632679489661923;

Complex toMachineFrame(Complex x, double delta) {
    return x * std::polar(1.0, -(delta - kHalfPi));
}

double saturation(double efd) {
    return 0.0039 * std::exp(1.555 * efd);
}

// Reads the machine's reactance; writes its states in `st`.
void classical(const StabilityMachineData& g, StabilityState& st, int i, Complex vt,
               Complex current) {
    const Complex e = vt + Complex(0.0, g.XDP[i]) * current;
    st.DELTA[i] = std::atan2(e.imag(), e.real());
    st.EQP[i] = std::abs(e);
    const Complex idq = toMachineFrame(current, st.DELTA[i]);
    st.ID[i] = idq.real();
    st.IQ[i] = idq.imag();
    st.PM[i] = st.EQP[i] * st.IQ[i];
}

// Reads the machine and exciter data and the terminal voltage VM; writes the states.
void twoAxis(const StabilityMachineData& g, const StabilityExciterData& x, StabilityState& st,
             int i, Complex vt, Complex current) {
    const Complex eq = vt + Complex(g.RS[i], g.XQ[i]) * current;
    st.DELTA[i] = std::atan2(eq.imag(), eq.real());
    const Complex idq = toMachineFrame(current, st.DELTA[i]);
    const Complex vdq = toMachineFrame(vt, st.DELTA[i]);
    st.ID[i] = idq.real();
    st.IQ[i] = idq.imag();
    st.EDP[i] = vdq.real() + g.RS[i] * st.ID[i] - g.XQP[i] * st.IQ[i];
    st.EQP[i] = vdq.imag() + g.RS[i] * st.IQ[i] + g.XDP[i] * st.ID[i];
    st.EFD[i] = st.EQP[i] + (g.XD[i] - g.XDP[i]) * st.ID[i];
    st.VR[i] = (x.KE[i] + saturation(st.EFD[i])) * st.EFD[i];
    st.RF[i] = (x.KF[i] / x.TF[i]) * st.EFD[i];
    st.VREF[i] = st.VM[i] + st.VR[i] / x.KA[i];
    st.PM[i] =
        st.EDP[i] * st.ID[i] + st.EQP[i] * st.IQ[i] + (g.XQP[i] - g.XDP[i]) * st.ID[i] * st.IQ[i];
}

} // namespace

void TSINIT(StabilityCaseData& c, const StabilityMachineData& g, const StabilityExciterData& x,
            StabilitySettings& s, StabilityNetwork& n, StabilityState& st, StabilityNewton& w,
            StabilityLog& run) {
    if (run.status.failed()) return;
    TSPARM(c, s, run);
    if (run.status.failed()) return;
    w.NOFF = g.blockSize() * c.NMAC;
    w.NUNK = w.NOFF + 2 * c.NBUS;
    if (w.NUNK > kMaxUnknowns) {
        Record r;
        r.text(" CAPACITY : ").number(w.NUNK).text(" UNKNOWNS, AT MOST ").number(kMaxUnknowns);
        run.fail(kCapacity, r);
        return;
    }
    permute(c.VM0, c, n);
    permute(c.VA0, c, n);
    permute(c.PL, c, n);
    permute(c.QL, c, n);
    permute(c.PG, c, n);
    permute(c.QG, c, n);
    permute(c.QMN, c, n);
    permute(c.QMX, c, n);
    permute(c.BT, c, n);
    st.VM = c.VM0;
    st.VA = c.VA0;
    s.FBUS = n.POS[s.FBUS];
    if (s.LFAULT) s.TBUS = n.POS[s.TBUS];
    // The listing holds the diagonal of every bus and each branch card's two elements,
    // (to, from) and (from, to), so the elements of parallel branches add up. A pair
    // listed in one direction only stands for both.
    std::vector<unsigned char> listed(static_cast<std::size_t>((c.NBUS + 1) * (c.NBUS + 1)), 0);
    auto at = [&c](int i, int j) { return static_cast<std::size_t>(i * (c.NBUS + 1) + j); };
    for (int e = 1; e <= c.NY; ++e) {
        const int i = n.POS[c.IY[e]];
        const int j = n.POS[c.JY[e]];
        c.IY[e] = i;
        c.JY[e] = j;
        if (listed[at(i, j)])
            n.YB[i][j] += c.YV[e];
        else
            n.YB[i][j] = c.YV[e];
        listed[at(i, j)] = 1;
    }
    for (int i = 1; i <= c.NBUS; ++i)
        for (int j = 1; j <= c.NBUS; ++j)
            if (!listed[at(i, j)] && listed[at(j, i)]) n.YB[i][j] = n.YB[j][i];
    // A bus without any admittance to the rest of the network leaves its rows of the
    // Jacobian empty.
    for (int p = 1; p <= c.NBUS; ++p) {
        bool connected = false;
        for (int q = 1; q <= c.NBUS; ++q)
            connected = connected || (q != p && std::abs(n.YB[p][q]) > 0.0);
        if (!connected && c.NBUS > 1) {
            Record r;
            r.text(" NETWORK ERROR : BUS ")
                .number(n.ORD[p])
                .text(" HAS NO BRANCH TO THE REST OF THE NETWORK");
            run.fail(kSolutionFailed, r);
            return;
        }
    }
    for (int p = 1; p <= c.NBUS; ++p) {
        n.YLOAD[p] = Complex(c.PL[p], -c.QL[p]) / (st.VM[p] * st.VM[p]);
    }
    for (int i = 1; i <= c.NMAC; ++i) {
        st.OMEGA[i] = kSynchronousSpeed;
        const Complex vt = std::polar(st.VM[i], st.VA[i]);
        const Complex current = std::conj(Complex(c.PG[i], c.QG[i]) / vt);
        if (g.MODEL == kModelTwoAxis) {
            twoAxis(g, x, st, i, vt, current);
        } else {
            classical(g, st, i, vt, current);
        }
    }
}

} // namespace tarvex::engine::stability
