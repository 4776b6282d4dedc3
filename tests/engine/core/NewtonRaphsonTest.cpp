#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlowLimits.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex::test;
namespace files = tarvex::files;
namespace engine = tarvex::engine;

namespace {

// An independent reading of the IEEE common data format by column slicing: bus cards
// (number 1-4, type 25-26, load 41-59, generation 60-75, desired voltage 85-90, maximum
// and minimum MVAR 91-106, shunt G and B 107-122) and branch cards (tap bus 1-4, Z bus
// 6-9, R 20-29, X 30-40, B 41-50, turns ratio 77-82, phase shift 84-90 degrees).
struct Bus {
    int number = 0, type = 0;
    double pLoad = 0, qLoad = 0, pGen = 0, qGen = 0, vSet = 1, g = 0, b = 0;
};
struct Branch {
    int from = 0, to = 0;
    double r = 0, x = 0, charging = 0, ratio = 0, shift = 0;
};
struct Case {
    double base = 100;
    std::vector<Bus> buses;
    std::vector<Branch> branches;
};

double field(const std::string& line, int first, int last) {
    if (static_cast<int>(line.size()) < first) return 0.0;
    return std::atof(line.substr(first - 1, last - first + 1).c_str());
}

Case readCase(const std::string& text) {
    Case c;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    c.base = field(line, 32, 37);
    while (std::getline(in, line) && line.rfind("BUS DATA", 0) != 0) {
    }
    while (std::getline(in, line) && line.rfind("-999", 0) != 0) {
        Bus b;
        b.number = std::atoi(line.substr(0, 4).c_str());
        b.type = static_cast<int>(field(line, 25, 26));
        b.pLoad = field(line, 41, 49) / c.base;
        b.qLoad = field(line, 50, 59) / c.base;
        b.pGen = field(line, 60, 67) / c.base;
        b.qGen = field(line, 68, 75) / c.base;
        // The set point of a voltage-controlled bus is its desired voltage (columns 85-90,
        // 1.0 when blank); a generator whose limits are equal cannot control its voltage
        // and is a load bus.
        b.vSet = field(line, 85, 90) == 0.0 ? 1.0 : field(line, 85, 90);
        if (b.type == 2 && field(line, 91, 98) == field(line, 99, 106)) b.type = 0;
        b.g = field(line, 107, 114);
        b.b = field(line, 115, 122);
        c.buses.push_back(b);
    }
    while (std::getline(in, line) && line.rfind("BRANCH DATA", 0) != 0) {
    }
    while (std::getline(in, line) && line.rfind("-999", 0) != 0) {
        Branch br;
        br.from = std::atoi(line.substr(0, 4).c_str());
        br.to = std::atoi(line.substr(5, 4).c_str());
        br.r = field(line, 20, 29);
        br.x = field(line, 30, 40);
        br.charging = field(line, 41, 50);
        br.ratio = field(line, 77, 82);
        // Degrees to radians with the case reader's single-precision factor.
        br.shift = field(line, 84, 90) * 0.0174532;
        c.branches.push_back(br);
    }
    return c;
}

using Complex = std::complex<double>;
using Matrix = std::vector<std::vector<double>>;

// Dense solve with partial pivoting; b becomes the solution.
void solveDense(Matrix a, std::vector<double>& b) {
    const std::size_t n = b.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t r = k + 1; r < n; ++r)
            if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        for (std::size_t r = k + 1; r < n; ++r) {
            const double f = a[r][k] / a[k][k];
            for (std::size_t col = k; col < n; ++col) a[r][col] -= f * a[k][col];
            b[r] -= f * b[k];
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        for (std::size_t col = k + 1; col < n; ++col) b[k] -= a[k][col] * b[col];
        b[k] /= a[k][k];
    }
}

struct Reference {
    std::vector<double> v, angle; // by bus, in card order
    int iterations = 0;
    bool converged = false;
};

// The textbook Newton-Raphson power flow in polar form (Grainger & Stevenson, Power
// System Analysis, ch. 9): Y from the pi models (an off-nominal tap a e^{j phi} at the
// tap bus, the line charging of a transformer at its terminals as the power flow's
// branch model has it: Yff = y / a^2 + j B/2), a flat start (desired voltage at the swing and
// voltage-controlled buses, 1.0 elsewhere, all angles 0), a dense Jacobian of dP/d(delta), dP/d|V|,
// dQ/d(delta), dQ/d|V| over the angles of all buses but the swing bus and the magnitudes of the
// load buses, and the stop test on the largest |dP| and |dQ| before each update. Reactive limits
// are not enforced.
Reference textbookNewton(const Case& c, double tolerance, int maxIterations) {
    const std::size_t n = c.buses.size();
    std::vector<std::size_t> index(10000, 0);
    for (std::size_t k = 0; k < n; ++k) index[c.buses[k].number] = k;
    std::vector<std::vector<Complex>> y(n, std::vector<Complex>(n));
    for (std::size_t k = 0; k < n; ++k) y[k][k] += Complex(c.buses[k].g, c.buses[k].b);
    for (const Branch& br : c.branches) {
        const std::size_t f = index[br.from], t = index[br.to];
        const Complex series = 1.0 / Complex(br.r, br.x);
        const double a = br.ratio == 0.0 ? 1.0 : br.ratio;
        const Complex tap = std::polar(a, br.shift);
        const Complex half(0.0, br.charging / 2.0);
        y[f][f] += series / (a * a) + half;
        y[t][t] += series + half;
        y[f][t] -= series / std::conj(tap);
        y[t][f] -= series / tap;
    }
    Reference ref;
    ref.v.assign(n, 1.0);
    ref.angle.assign(n, 0.0);
    std::vector<int> angleVar(n, -1), voltVar(n, -1);
    int vars = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const int type = c.buses[k].type;
        if (type == 2 || type == 3) ref.v[k] = c.buses[k].vSet;
        if (type != 3) angleVar[k] = vars++;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (c.buses[k].type < 2) voltVar[k] = vars++;

    for (;;) {
        std::vector<double> p(n, 0.0), q(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const double d = ref.angle[i] - ref.angle[j];
                const double g = y[i][j].real(), b = y[i][j].imag();
                p[i] += ref.v[i] * ref.v[j] * (g * std::cos(d) + b * std::sin(d));
                q[i] += ref.v[i] * ref.v[j] * (g * std::sin(d) - b * std::cos(d));
            }
        std::vector<double> rhs(static_cast<std::size_t>(vars), 0.0);
        double largest = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const Bus& b = c.buses[i];
            if (angleVar[i] >= 0) {
                rhs[angleVar[i]] = b.pGen - b.pLoad - p[i];
                largest = std::max(largest, std::fabs(rhs[angleVar[i]]));
            }
            if (voltVar[i] >= 0) {
                rhs[voltVar[i]] = b.qGen - b.qLoad - q[i];
                largest = std::max(largest, std::fabs(rhs[voltVar[i]]));
            }
        }
        if (largest < tolerance) {
            ref.converged = true;
            return ref;
        }
        if (ref.iterations == maxIterations) return ref;
        Matrix jac(vars, std::vector<double>(vars, 0.0));
        for (std::size_t i = 0; i < n; ++i) {
            const double gii = y[i][i].real(), bii = y[i][i].imag(), vi = ref.v[i];
            for (std::size_t j = 0; j < n; ++j) {
                const double g = y[i][j].real(), b = y[i][j].imag();
                const double d = ref.angle[i] - ref.angle[j];
                double dpda, dpdv, dqda, dqdv;
                if (i == j) {
                    dpda = -q[i] - bii * vi * vi;
                    dpdv = p[i] / vi + gii * vi;
                    dqda = p[i] - gii * vi * vi;
                    dqdv = q[i] / vi - bii * vi;
                } else {
                    dpda = vi * ref.v[j] * (g * std::sin(d) - b * std::cos(d));
                    dpdv = vi * (g * std::cos(d) + b * std::sin(d));
                    dqda = -vi * ref.v[j] * (g * std::cos(d) + b * std::sin(d));
                    dqdv = vi * (g * std::sin(d) - b * std::cos(d));
                }
                if (angleVar[i] >= 0 && angleVar[j] >= 0) jac[angleVar[i]][angleVar[j]] = dpda;
                if (angleVar[i] >= 0 && voltVar[j] >= 0) jac[angleVar[i]][voltVar[j]] = dpdv;
                if (voltVar[i] >= 0 && angleVar[j] >= 0) jac[voltVar[i]][angleVar[j]] = dqda;
                if (voltVar[i] >= 0 && voltVar[j] >= 0) jac[voltVar[i]][voltVar[j]] = dqdv;
            }
        }
        solveDense(jac, rhs);
        for (std::size_t i = 0; i < n; ++i) {
            if (angleVar[i] >= 0) ref.angle[i] += rhs[angleVar[i]];
            if (voltVar[i] >= 0) ref.v[i] += rhs[voltVar[i]];
        }
        ++ref.iterations;
    }
}

std::string newtonParameters(int maxit, double tol, int iqlim) {
    std::string text = parameters(maxit, tol, tol, iqlim);
    text.insert(text.size() - 1, "  1");
    return text;
}

// The engine's tables hold the case, or the capacity of this build is too small.
bool fitsTheEngine(const Case& c) {
    return static_cast<int>(c.buses.size()) <= engine::kMaxBuses &&
           static_cast<int>(c.branches.size()) <= engine::kMaxBranches;
}

struct Solution {
    std::vector<double> v, angle;
};

Solution stateOf(const engine::PowerFlowModule& m, const Case& c) {
    Solution s;
    for (const Bus& b : c.buses) {
        const int i = m.network.INTIDX[b.number];
        s.v.push_back(m.solution.VMAG[i]);
        s.angle.push_back(m.solution.VANG[i]);
    }
    return s;
}

class NewtonRaphsonIeeeTest : public ::testing::TestWithParam<const char*> {};

// From a flat start with reactive limits ignored, the engine's Newton-Raphson run takes
// as many iterations as the textbook method and reaches its state; with the tolerance
// tightened the fast decoupled run reaches the same state, limits ignored and enforced.
TEST_P(NewtonRaphsonIeeeTest, MatchesTheTextbookMethodAndTheFastDecoupledSolution) {
    const std::string text = readFileText(casePath(GetParam()));
    const Case c = readCase(text);
    ASSERT_FALSE(c.buses.empty());
    if (!fitsTheEngine(c))
        GTEST_SKIP() << GetParam() << " has " << c.buses.size() << " buses, over the "
                     << engine::kMaxBuses << " this build's power flow holds";
    ScopedWorkDir dir;
    for (const double tolerance : {1.0E-3, 1.0E-6}) {
        SCOPED_TRACE(tolerance);
        const Reference ref = textbookNewton(c, tolerance, 20);
        ASSERT_TRUE(ref.converged);
        const auto& m = runPowerFlow(text, newtonParameters(20, tolerance, 0));
        ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
        ASSERT_TRUE(m.solution.CONVERGED);
        EXPECT_EQ(m.solution.ITERATIONS, ref.iterations);
        const Solution s = stateOf(m, c);
        for (std::size_t k = 0; k < c.buses.size(); ++k) {
            EXPECT_NEAR(s.v[k], ref.v[k], tolerance) << "bus " << c.buses[k].number;
            EXPECT_NEAR(s.angle[k], ref.angle[k], tolerance) << "bus " << c.buses[k].number;
        }
        EXPECT_NE(readFileText(files::kPowerFlowReport)
                      .find("METHOD : NEWTON-RAPHSON, " + std::to_string(ref.iterations) +
                            " ITERATIONS\n"),
                  std::string::npos);
    }
    for (const int iqlim : {0, 1}) {
        SCOPED_TRACE(iqlim);
        constexpr double kTolerance = 1.0E-6;
        const auto& nr = runPowerFlow(text, newtonParameters(50, kTolerance, iqlim));
        ASSERT_TRUE(nr.solution.CONVERGED);
        const Solution newton = stateOf(nr, c);
        const auto types = nr.solution.BTYPE;
        const auto& fd = runPowerFlow(text, parameters(200, kTolerance, kTolerance, iqlim));
        ASSERT_TRUE(fd.solution.CONVERGED);
        // The same generators end held at their reactive limits.
        EXPECT_EQ(fd.solution.BTYPE, types);
        const Solution fast = stateOf(fd, c);
        for (std::size_t k = 0; k < c.buses.size(); ++k) {
            EXPECT_NEAR(newton.v[k], fast.v[k], 1.0E-5) << "bus " << c.buses[k].number;
            EXPECT_NEAR(newton.angle[k], fast.angle[k], 1.0E-5) << "bus " << c.buses[k].number;
        }
    }
}

// A run cut short by its iteration limit writes its results with status 0, is not
// converged, and says so on its method line.
TEST(NewtonRaphsonTest, IterationLimitEndsTheRunUnconverged) {
    ScopedWorkDir dir;
    const auto& m =
        runPowerFlow(readFileText(casePath("ieee14cdf.txt")), newtonParameters(1, 1.0E-6, 1));
    ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
    EXPECT_FALSE(m.solution.CONVERGED);
    EXPECT_EQ(m.solution.ITERATIONS, 1);
    const std::string report = readFileText(files::kPowerFlowReport);
    EXPECT_NE(report.find("\n\n  METHOD : NEWTON-RAPHSON, 1 ITERATION, NOT CONVERGED\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(readFileText(files::kBusResults).substr(0, 8), "      0\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, NewtonRaphsonIeeeTest,
                         ::testing::Values("ieee14cdf.txt", "ieee30cdf.txt", "ieee57cdf.txt",
                                           "ieee118cdf.txt", "ieee300cdf.txt"));

struct SmallNetwork {
    const char* name;
    std::vector<BusSpec> buses;
    std::vector<BranchSpec> branches;
};

// Bus 2 is fed by a line (R 0.02, X 0.1) and feeds bus 3 through a series capacitor
// whose susceptance -1/0.104 cancels the line's X/(R^2 + X^2): at a flat start
// dP2/dtheta2, the sum of the bus's branch susceptances, is zero while the Jacobian is
// regular (the line's conductance couples the angle and voltage of bus 2). A shunt
// capacitor keeps the bus's admittance diagonal from vanishing too.
const SmallNetwork kSeriesCapacitor{
    "SeriesCapacitor",
    {{.number = 1, .type = 3},
     {.number = 2, .loadP = 20, .loadQ = 5, .shunt = 0.1},
     {.number = 3, .loadP = 10, .loadQ = 3}},
    {{.from = 1, .to = 2, .r = 0.02, .x = 0.1}, {.from = 2, .to = 3, .r = 0.0, .x = -0.104}}};

// A loop closed by a lossy phase-shifting transformer: its Jacobian terms need the
// conductance and the susceptance of both its admittance elements turned, each its way.
const SmallNetwork kPhaseShifterLoop{
    "PhaseShifterLoop",
    {{.number = 1, .type = 3, .voltage = 1.02},
     {.number = 2, .loadP = 60, .loadQ = 20},
     {.number = 3, .type = 2, .voltage = 1.01, .loadP = 40, .loadQ = 15, .qMax = 90, .qMin = -90}},
    {{.from = 1, .to = 2, .r = 0.02, .x = 0.08},
     {.from = 2, .to = 3, .r = 0.01, .x = 0.06},
     {.from = 1, .to = 3, .r = 0.03, .x = 0.05, .tap = 1.02, .phase = -20.0}}};

void PrintTo(const SmallNetwork& network, std::ostream* out) {
    *out << network.name;
}

class NewtonRaphsonSmallNetworkTest : public ::testing::TestWithParam<SmallNetwork> {};

// The textbook method's iteration count and state on small networks that a Newton run
// with a wrong Jacobian, or with a factorization that stops at a zero pivot of a regular
// Jacobian, does not reach in as many iterations.
TEST_P(NewtonRaphsonSmallNetworkTest, MatchesTheTextbookMethod) {
    const SmallNetwork& n = GetParam();
    CaseBuilder builder;
    for (const BusSpec& b : n.buses) builder.bus(b);
    for (const BranchSpec& b : n.branches) builder.branch(b);
    const std::string text = builder.text();
    const Case c = readCase(text);
    ScopedWorkDir dir;
    constexpr double kTolerance = 1.0E-6;
    const Reference ref = textbookNewton(c, kTolerance, 20);
    ASSERT_TRUE(ref.converged);
    const auto& m = runPowerFlow(text, newtonParameters(20, kTolerance, 0));
    ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
    ASSERT_TRUE(m.solution.CONVERGED);
    EXPECT_EQ(m.solution.ITERATIONS, ref.iterations);
    const Solution s = stateOf(m, c);
    for (std::size_t k = 0; k < c.buses.size(); ++k) {
        EXPECT_NEAR(s.v[k], ref.v[k], kTolerance) << "bus " << c.buses[k].number;
        EXPECT_NEAR(s.angle[k], ref.angle[k], kTolerance) << "bus " << c.buses[k].number;
    }
}

// The series capacitor network has the zero diagonal it is meant to have.
TEST(NewtonRaphsonTest, SeriesCapacitorCancelsTheBusSusceptance) {
    double diagonal = 0.0; // dP2/dtheta2 at a flat start
    for (const BranchSpec& b : kSeriesCapacitor.branches)
        if (b.from == 2 || b.to == 2) diagonal += b.x / (b.r * b.r + b.x * b.x);
    EXPECT_LT(std::fabs(diagonal), 1.0E-10);
}

INSTANTIATE_TEST_SUITE_P(Networks, NewtonRaphsonSmallNetworkTest,
                         ::testing::Values(kSeriesCapacitor, kPhaseShifterLoop),
                         [](const ::testing::TestParamInfo<SmallNetwork>& network) {
                             return std::string(network.param.name);
                         });

} // namespace
