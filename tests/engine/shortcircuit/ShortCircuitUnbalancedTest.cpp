#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Every fault type, bolted and through a fault impedance, against an independent
// symmetrical-component computation: the Thevenin impedances Z0, Z1 at the faulted bus
// from dense inverses of the sequence admittance matrices and the textbook connections of
// the sequence networks per fault type. The random networks hold lines (in the zero
// sequence with three times their impedance), transformers with a delta winding (no
// zero-sequence path through the branch) and grounded-wye windings (an impedance to
// ground in the zero sequence at that bus), so some faulted buses see no zero-sequence
// path at all.
namespace {

namespace sc = tarvex::engine::shortcircuit;
using Complex = std::complex<double>;
using Matrix = std::vector<std::vector<Complex>>;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

struct Element {
    int from, to;
    double r, x;
};

struct Fault {
    int bus, type;
    double r, x; // zero for a bolted fault
};

struct Network {
    int buses = 0;
    std::vector<Element> positive, zero;
    Fault fault{};
};

// The inverse of a dense matrix by Gauss-Jordan elimination with partial pivoting.
Matrix inverse(Matrix a) {
    const std::size_t n = a.size();
    Matrix b(n, std::vector<Complex>(n));
    for (std::size_t i = 0; i < n; ++i) b[i][i] = 1.0;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
        std::swap(a[p], a[c]);
        std::swap(b[p], b[c]);
        const Complex pivot = a[c][c];
        for (std::size_t j = 0; j < n; ++j) {
            a[c][j] /= pivot;
            b[c][j] /= pivot;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const Complex f = a[r][c];
            for (std::size_t j = 0; j < n; ++j) {
                a[r][j] -= f * a[c][j];
                b[r][j] -= f * b[c][j];
            }
        }
    }
    return b;
}

// Z-bus of a sequence network. A bus without a path to ground gets a 1e9 p.u. leak to
// ground, so an isolated zero-sequence island shows an impedance of about 1e9 p.u.
Matrix zbus(int n, const std::vector<Element>& elements) {
    Matrix y(n, std::vector<Complex>(n));
    for (int i = 0; i < n; ++i) y[i][i] = 1.0E-9;
    for (const Element& e : elements) {
        const Complex a = 1.0 / Complex(e.r, e.x);
        if (e.from > 0) y[e.from - 1][e.from - 1] += a;
        if (e.to > 0) y[e.to - 1][e.to - 1] += a;
        if (e.from > 0 && e.to > 0) {
            y[e.from - 1][e.to - 1] -= a;
            y[e.to - 1][e.from - 1] -= a;
        }
    }
    return inverse(y);
}

std::string shortFile(const Network& net) {
    std::string text;
    char line[96];
    const Fault& f = net.fault;
    if (f.r == 0.0 && f.x == 0.0)
        std::snprintf(line, sizeof line, "%3d %3d \n", f.bus, f.type);
    else
        std::snprintf(line, sizeof line, "%3d %3d %10.6f %10.6f 0 0 \n", f.bus, f.type, f.r, f.x);
    text += line;
    std::snprintf(line, sizeof line, "%3d %3d \n", net.buses,
                  static_cast<int>(net.positive.size()));
    text += line;
    for (const Element& e : net.positive) {
        std::snprintf(line, sizeof line, "%3d %3d %10.6f %10.6f \n", e.from, e.to, e.r, e.x);
        text += line;
    }
    std::snprintf(line, sizeof line, "%3d %3d \n", net.buses, static_cast<int>(net.zero.size()));
    text += line;
    for (const Element& e : net.zero) {
        std::snprintf(line, sizeof line, "%3d %3d %10.6f %10.6f 0 \n", e.from, e.to, e.r, e.x);
        text += line;
    }
    return text;
}

// A connected network with a source at bus 1 (grounded in the zero sequence) and maybe
// others. Each branch is a line, a delta-delta transformer (no zero-sequence record) or
// a delta-wye transformer grounded on its second bus (a zero-sequence impedance to
// ground there instead of the branch).
Network randomNetwork(std::mt19937& rng, int buses, int type, bool withImpedance) {
    auto value = [&](double lo, double hi) {
        const double v = std::uniform_real_distribution<double>(lo, hi)(rng);
        return std::round(v * 1.0E6) / 1.0E6;
    };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Network net;
    net.buses = buses;
    std::vector<Element> branches;
    for (int b = 2; b <= buses; ++b)
        branches.push_back({pick(1, b - 1), b, value(0.0, 0.05), value(0.05, 0.4)});
    for (int extra = 0; extra < buses / 2; ++extra) {
        const int a = pick(1, buses), b = pick(1, buses);
        if (a != b) branches.push_back({a, b, value(0.0, 0.05), value(0.05, 0.4)});
    }
    for (int b = 1; b <= buses; ++b) {
        if (b != 1 && pick(0, 2) != 0) continue;
        net.positive.push_back({0, b, value(0.0, 0.01), value(0.1, 0.3)});
        if (b == 1 || pick(0, 1) == 0) net.zero.push_back({0, b, 0.0, value(0.02, 0.1)});
    }
    for (const Element& e : branches) {
        net.positive.push_back(e);
        switch (pick(0, 2)) {
        case 0:
            net.zero.push_back({e.from, e.to, 3 * e.r, 3 * e.x});
            break;
        case 1:
            break; // delta winding: the branch carries no zero-sequence current
        default:
            net.zero.push_back({0, e.to, e.r, e.x});
            break; // grounded wye at `to`
        }
    }
    net.fault = {pick(1, buses), type, 0.0, 0.0};
    if (withImpedance) net.fault = {net.fault.bus, type, value(0.0, 0.1), value(0.0, 0.2)};
    return net;
}

using Triple = std::array<Complex, 3>;

// Sequence currents (0, 1, 2) drawn into the fault, from its Thevenin impedances.
Triple sequenceCurrents(const Network& net) {
    const int k = net.fault.bus - 1;
    const Complex z1 = zbus(net.buses, net.positive)[k][k];
    const Complex z0 = zbus(net.buses, net.zero)[k][k];
    const Complex z2 = z1;
    const Complex zf(net.fault.r, net.fault.x);
    switch (net.fault.type) {
    case 3:
        return {0.0, 1.0 / (z1 + zf), 0.0};
    case 1: {
        const Complex i = 1.0 / (z0 + z1 + z2 + 3.0 * zf);
        return {i, i, i};
    }
    case 2: {
        const Complex i = 1.0 / (z1 + z2 + zf);
        return {0.0, i, -i};
    }
    default: {
        const Complex z0f = z0 + 3.0 * zf;
        const Complex i1 = 1.0 / (z1 + z2 * z0f / (z2 + z0f));
        return {-i1 * z2 / (z2 + z0f), i1, -i1 * z0f / (z2 + z0f)};
    }
    }
}

Triple toPhases(const Triple& s) {
    const Complex a = std::polar(1.0, 2.0 * std::numbers::pi / 3.0);
    return {s[0] + s[1] + s[2], s[0] + a * a * s[1] + a * s[2], s[0] + a * s[1] + a * a * s[2]};
}

double largest(const Triple& t) {
    return std::max({std::abs(t[0]), std::abs(t[1]), std::abs(t[2])});
}

TEST(ShortCircuitUnbalanced, EveryFaultTypeMatchesTheSymmetricalComponentsOnRandomNetworks) {
    std::mt19937 rng(20261213);
    for (int trial = 0; trial < 64; ++trial) {
        const int type = std::array{3, 1, 2, 4}[trial % 4];
        const bool withImpedance = trial % 8 >= 4;
        const Network net = randomNetwork(rng, 2 + trial % 7, type, withImpedance);
        SCOPED_TRACE("trial " + std::to_string(trial) + "\n" + shortFile(net));
        ScopedWorkDir dir;
        writeFileText(tarvex::files::kShortCircuitInput, shortFile(net));
        sc::SHORTCKT();
        const sc::ShortCircuitModule& m = sc::shortCircuitModule();
        ASSERT_FALSE(m.status.failed());
        ASSERT_EQ(m.NFAULT, 1);

        const Triple sequence = sequenceCurrents(net);
        const Triple phase = toPhases(sequence);
        // Within 0.1 % of the largest current of the fault (a line-to-ground fault
        // without a zero-sequence path draws about 1e-9 p.u. through the leak above).
        const double tolerance = std::max(1.0E-3 * largest(phase), 1.0E-6);
        for (int s = 0; s < 3; ++s)
            EXPECT_LT(std::abs(m.IFAULT[s][1] - sequence[s]), tolerance) << "sequence " << s;
        for (int p = 0; p < 3; ++p)
            EXPECT_LT(std::abs(m.IFAULTPH[p][1] - phase[p]), tolerance) << "phase " << p;

        // The phase voltages at the fault meet its connection; the files carry phase b
        // for the faults between phases b and c. Where the zero sequence has no path to
        // ground its voltage is reported as zero (the neutral's shift is not determined
        // by the network), so only the connections without ground are checked there.
        const int k = net.fault.bus;
        const bool grounded = std::abs(zbus(net.buses, net.zero)[k - 1][k - 1]) < 1.0E6;
        const Complex zf(net.fault.r, net.fault.x);
        const Complex va = m.VPH[0][k], vb = m.VPH[1][k], vc = m.VPH[2][k];
        const Complex ia = m.IFAULTPH[0][1], ib = m.IFAULTPH[1][1], ic = m.IFAULTPH[2][1];
        const double scale = std::max(1.0, largest(phase));
        switch (type) {
        case 3:
            EXPECT_LT(std::abs(va - zf * ia), 1.0E-9 * scale);
            EXPECT_LT(std::abs(vb - zf * ib), 1.0E-9 * scale);
            break;
        case 1:
            if (grounded) {
                EXPECT_LT(std::abs(va - zf * ia), 1.0E-9 * scale);
            }
            break;
        case 2:
            EXPECT_LT(std::abs(ia), 1.0E-9 * scale);
            EXPECT_LT(std::abs(vb - vc - zf * ib), 1.0E-9 * scale);
            break;
        default:
            EXPECT_LT(std::abs(ia), 1.0E-9 * scale);
            EXPECT_LT(std::abs(vb - vc), 1.0E-9 * scale);
            if (grounded) {
                EXPECT_LT(std::abs(vb - zf * (ib + ic)), 1.0E-9 * scale);
            }
            break;
        }
        // shfault.out carries the same currents (magnitude, angle: sequence then phase)
        // and the Thevenin impedances seen from the fault, to its printed digits.
        {
            std::istringstream line(tarvex::test::readFileText(tarvex::files::kShortCircuitFaults));
            int bus = 0, faultType = 0, hasZero = 0;
            line >> bus >> faultType;
            EXPECT_EQ(bus, k);
            EXPECT_EQ(faultType, type);
            for (const Triple* t : {&sequence, &phase})
                for (const Complex expected : *t) {
                    double magnitude = 0, angle = 0;
                    line >> magnitude >> angle;
                    EXPECT_NEAR(magnitude, std::abs(expected), 1.0E-3 * largest(phase) + 1.0E-6);
                }
            line >> hasZero;
            const Complex z1 = zbus(net.buses, net.positive)[k - 1][k - 1];
            const Complex z0 = grounded ? zbus(net.buses, net.zero)[k - 1][k - 1] : Complex(0.0);
            EXPECT_EQ(hasZero, grounded ? 1 : 0);
            for (const Complex expected : {z0, z1, z1}) {
                double r = 0, x = 0;
                line >> r >> x;
                EXPECT_NEAR(r, expected.real(), 1.0E-6 * std::max(1.0, std::abs(expected)));
                EXPECT_NEAR(x, expected.imag(), 1.0E-6 * std::max(1.0, std::abs(expected)));
            }
            EXPECT_TRUE(line) << "shfault.out ends early";
        }

        const int reported = type == 2 || type == 4 ? 1 : 0;
        EXPECT_EQ(m.REPORTPHASE, reported);
        EXPECT_EQ(m.IA[k], m.IFAULTPH[reported][1]);
        for (int i = 1; i <= net.buses; ++i) EXPECT_EQ(m.VA[i], m.VPH[reported][i]);

        // Per phase, the branch currents leaving a bus without any element to ground
        // add up to minus the fault current drawn there (zero at an unfaulted bus).
        for (int bus = 1; bus <= net.buses; ++bus) {
            auto toGround = [bus](const Element& e) { return e.from == 0 && e.to == bus; };
            if (std::any_of(net.positive.begin(), net.positive.end(), toGround) ||
                std::any_of(net.zero.begin(), net.zero.end(), toGround))
                continue;
            for (int p = 0; p < 3; ++p) {
                Complex sum = bus == k ? m.IFAULTPH[p][1] : Complex(0.0);
                for (int r = 1; r <= m.POS.count; ++r) {
                    if (m.POS.from[r] == bus) sum += m.IBRANCHPH[p][r];
                    if (m.POS.to[r] == bus) sum -= m.IBRANCHPH[p][r];
                }
                EXPECT_LT(std::abs(sum), 1.0E-9 * scale) << "bus " << bus << " phase " << p;
            }
        }
    }
}

} // namespace
