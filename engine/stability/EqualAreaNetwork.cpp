/*
 * Builds the network as the stability run does (TSCASE, DYNRD, TSINIT), chooses which machine slot
 * is the machine and which is the infinite bus, and for each period forms a zero-based admittance
 * matrix of buses plus internal nodes, Kron-reduces it and turns the two-node admittances into a
 * PowerCurve. The periods are taken in order on one StabilityModule: the fault is applied and
 * cleared through FAULTSW, so each curve sees the network the previous switching left. Any refusal
 * returns early with `reduced` false and `refusal` set.
 */
#include "engine/stability/EqualAreaNetwork.h"

#include "engine/stability/Stability.h"
#include "engine/stability/StabilityModule.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace tarvex::engine::stability {

namespace {

using Matrix = std::vector<std::vector<Complex>>;

// The admittances between nodes a and b after every other node is eliminated: y11, y12.
bool kronReduce(Matrix y, std::size_t a, std::size_t b, Complex& y11, Complex& y12) {
    // Eliminates each other node k in turn; rows a and b keep being updated, so y[a][a] and
    // y[a][b] end as the reduced admittances. The matrix is a by-value copy, so the caller's is
    // untouched.
    const std::size_t n = y.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k == a || k == b) continue;
        const Complex pivot = y[k][k];
        // A zero pivot means node k is cut off from the rest; the reduction is refused.
        if (std::abs(pivot) == 0.0) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == k || std::abs(y[i][k]) == 0.0) continue;
            const Complex factor = y[i][k] / pivot;
            for (std::size_t j = 0; j < n; ++j)
                if (j != k) y[i][j] -= factor * y[k][j];
            // Column k is zeroed outright rather than computed, since the update would leave it
            // zero anyway.
            y[i][k] = Complex();
        }
    }
    y11 = y[a][a];
    y12 = y[a][b];
    return std::isfinite(std::abs(y11)) && std::isfinite(std::abs(y12));
}

} // namespace

EqualAreaNetwork reduceToInfiniteBus(StabilityModule& m, bool slackIsInfinite) {
    EqualAreaNetwork r;
    m.reset();
    StabilityCaseData& c = m.caseData;
    StabilityNetwork& n = m.network;
    const StabilityMachineData& g = m.machines;
    TSCASE(c, m.run);
    DYNRD(c, m.machines, m.exciters, n, m.run);
    TSINIT(c, m.machines, m.exciters, m.settings, n, m.state, m.newton, m.run);
    if (m.run.status.failed()) {
        r.refusal = "The stability input could not be read (see ERROR.LOG).";
        return r;
    }
    if (c.NMAC != 2) {
        r.refusal = "The network has " + std::to_string(c.NMAC) +
                    " machines; one machine against an infinite bus needs exactly two.";
        return r;
    }
    if (g.MODEL != kModelClassical) {
        r.refusal = "The machines are not all of the classical model.";
        return r;
    }
    // Machine slots are internal positions 1 and 2.
    int machine = 0, infinite = 0;
    if (slackIsInfinite) {
        // A slot whose bus type is 3 becomes the infinite bus and the other the machine; two or no
        // type-3 slots leave a slot at 0 and are refused.
        for (int i = 1; i <= 2; ++i) (c.BT[i] == 3 ? infinite : machine) = i;
        if (infinite == 0 || machine == 0) {
            r.refusal = "Neither machine is at the slack bus.";
            return r;
        }
    } else if (g.H[1] >= kInfiniteInertiaRatio * g.H[2]) {
        infinite = 1, machine = 2;
    } else if (g.H[2] >= kInfiniteInertiaRatio * g.H[1]) {
        infinite = 2, machine = 1;
    } else {
        r.refusal = "Neither machine has an inertia at least 100 times the other's, so "
                    "neither stands for an infinite bus.";
        return r;
    }
    // The infinite slot's X'd is needed only when its internal node is built.
    if (!(g.XDP[machine] > 0.0) || (!slackIsInfinite && !(g.XDP[infinite] > 0.0))) {
        r.refusal = "A machine has no transient reactance X'd.";
        return r;
    }
    r.machineBus = n.ORD[machine];
    r.infiniteBus = n.ORD[infinite];
    r.e1 = m.state.EQP[machine];
    double angle2 = m.state.DELTA[infinite];
    if (slackIsInfinite) {
        r.e2 = c.VM0[infinite];
        angle2 = c.VA0[infinite];
    } else {
        r.e2 = m.state.EQP[infinite];
    }
    r.initialAngle = m.state.DELTA[machine] - angle2;
    const StabilitySettings& s = m.settings;
    r.faultStart = s.TFAULT;
    r.faultClear = s.TCLEAR;

    // Nodes: the buses by position, then the machine's internal node, then the infinite
    // machine's (unless the slack bus itself is the infinite bus).
    const auto buses = static_cast<std::size_t>(c.NBUS);
    // Slot i sits at bus position i, which is row i - 1 here; with a slack infinite bus, node b is
    // that terminal row.
    const std::size_t a = buses,
                      b = slackIsInfinite ? static_cast<std::size_t>(infinite - 1) : buses + 1;
    auto period = [&](PowerCurve& curve) {
        Matrix y(buses + 2, std::vector<Complex>(buses + 2));
        for (std::size_t i = 0; i < buses; ++i) {
            for (std::size_t j = 0; j < buses; ++j) y[i][j] = n.YB[i + 1][j + 1];
            y[i][i] += n.YLOAD[i + 1];
        }
        auto behind = [&](int slot, std::size_t node) {
            const Complex ym = 1.0 / Complex(0.0, g.XDP[slot]);
            const auto t = static_cast<std::size_t>(slot - 1);
            y[t][t] += ym;
            y[node][node] += ym;
            y[t][node] -= ym;
            y[node][t] -= ym;
        };
        behind(machine, a);
        if (slackIsInfinite)
            y[buses + 1][buses + 1] = 1.0; // unused
        else
            behind(infinite, buses + 1);
        Complex y11, y12;
        if (!kronReduce(y, a, b, y11, y12)) return false;
        curve.pc = r.e1 * r.e1 * y11.real();
        curve.pmax = r.e1 * r.e2 * std::abs(y12);
        // For example a lossless Y12 = j2 gives theta12 = pi/2, so gamma = 0 and Pmax = 2 E1 E2.
        curve.gamma = std::arg(y12) - std::numbers::pi / 2.0;
        return true;
    };
    bool ok = period(r.curves.pre);
    // Setting the fault flag makes FAULTSW replace the faulted bus's diagonal by the fault
    // admittance.
    n.FANY = true;
    n.FAULT[s.FBUS] = true;
    FAULTSW(c, g, s, n, m.state, m.newton);
    ok = ok && period(r.curves.fault);
    // Clearing the flag restores the saved diagonal; with LTRIP set the same call also opens the
    // faulted line.
    n.FAULT[s.FBUS] = false;
    if (s.LFAULT) n.LTRIP = true;
    FAULTSW(c, g, s, n, m.state, m.newton);
    ok = ok && period(r.curves.post);
    if (!ok) {
        r.refusal = "The network cannot be reduced to the two nodes (a part is cut off).";
        return r;
    }
    r.curves.H = g.H[machine];
    r.curves.synchronousSpeed = kSynchronousSpeed;
    r.curves.pm = m.state.PM[machine];
    r.reduced = true;
    return r;
}

} // namespace tarvex::engine::stability
