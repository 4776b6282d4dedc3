#include "engine/core/ExchangeFiles.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/core/ResultFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex::test;
namespace files = tarvex::files;

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

struct Published {
    int number, type;
    double voltage, angle, loadP, genP, genQ, shunt;
};

// The published solution on the bus cards of the IEEE case (columns 28-33 final
// voltage, 34-40 final angle), read here by plain column slicing.
std::vector<Published> publishedSolution(const std::string& text) {
    std::vector<Published> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line.rfind("BUS DATA", 0) != 0) {
    }
    while (std::getline(in, line) && line.rfind("-999", 0) != 0) {
        auto field = [&line](int first, int last) {
            return std::atof(line.substr(first - 1, last - first + 1).c_str());
        };
        out.push_back({std::atoi(line.substr(0, 4).c_str()), std::atoi(line.substr(24, 2).c_str()),
                       field(28, 33), field(34, 40), field(41, 49), field(60, 67), field(68, 75),
                       field(115, 122)});
    }
    return out;
}

// Limits enforced, tolerances 0.001 p.u.: every voltage within 0.002 p.u. and every
// angle within 0.05 degrees of the published solution, the swing generation within
// 1 MW / 2 MVAR of the published figure and the active loss within 1 MW of published
// total generation minus total load.
TEST(PowerFlowSolutionTest, Ieee14MatchesThePublishedSolution) {
    ScopedWorkDir dir;
    const std::string text = readFileText(casePath("ieee14cdf.txt"));
    const auto& m = runPowerFlow(text, parameters(100, 0.001, 0.001, 1));
    ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
    const std::vector<Published> published = publishedSolution(text);
    ASSERT_EQ(published.size(), 14u);
    double totalGen = 0, totalLoad = 0;
    const Published* swing = nullptr;
    for (const Published& p : published) {
        if (p.type == 3) swing = &p;
        const int i = m.network.INTIDX[p.number];
        EXPECT_NEAR(m.solution.VMAG[i], p.voltage, 0.002) << "bus " << p.number;
        EXPECT_NEAR(m.solution.VANG[i] * kDegrees, p.angle, 0.05) << "bus " << p.number;
        totalGen += p.genP;
        totalLoad += p.loadP;
    }
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(m.network.EXTNUM[m.network.SLACK], swing->number);
    EXPECT_NEAR(m.solution.PGEN[m.network.SLACK] * m.network.BASEMVA, swing->genP, 1.0);
    EXPECT_NEAR(m.solution.QGEN[m.network.SLACK] * m.network.BASEMVA, swing->genQ, 2.0);
    EXPECT_NEAR(m.solution.PLOSS, totalGen - totalLoad, 1.0);

    // The same figures as the editor reads them from the result files.
    const Results r = readResults();
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.buses.size(), published.size());
    ASSERT_EQ(r.branchEnds.size(), 2u * 20u);
    std::map<int, double> shunts;
    for (std::size_t k = 0; k < published.size(); ++k) {
        const Published& p = published[k];
        EXPECT_EQ(r.buses[k].number, p.number);
        EXPECT_NEAR(r.buses[k].voltage, p.voltage, 0.002) << "bus " << p.number;
        EXPECT_NEAR(r.buses[k].angle, p.angle, 0.05) << "bus " << p.number;
        if (p.shunt != 0.0) shunts[p.number] = p.shunt;
    }
    EXPECT_NEAR(r.bus(swing->number)->genP, swing->genP, 1.0);
    EXPECT_NEAR(r.bus(swing->number)->genQ, swing->genQ, 2.0);
    // Flows and injections written agree: at every bus the flows leaving it (and its
    // shunt) add up to its net injection, within the mismatch tolerance.
    EXPECT_LT(largestImbalance(r, shunts), 0.002);
}

} // namespace

namespace {

// The tutorial network (examples/three-bus.tvx): swing bus 1 at 1.02 p.u., a load of
// 100 MW and 40 MVAR at bus 2, a 60 MW generator holding 1.01 p.u. at bus 3 (within its
// reactive limits), and the lines 1-2 and 2-3 of R 0.02, X 0.08 and B 0.04 p.u.
const char* const kTutorialCase =
    "FIRST NETWORK                  100.0\n"
    "BUS DATA FOLLOWS\n"
    "   1 WEST          0000  3 1.0200   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0200     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   2 TOWN          0000  0 1.0000   0.00   100.00     40.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   3 HILL          0000  2 1.0100   0.00     0.00      0.00   60.00    0.00     0.0 "
    "1.0100   50.00  -20.00     0.0  0.0000 0000 0000\n"
    "-999\n"
    "BRANCH DATA FOLLOWS\n"
    "   1    2  0000 0 0  0.020000   0.080000  0.04000   100 00000 00000 0000 0  0.0000    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "   2    3  0000 0 0  0.020000   0.080000  0.04000   100 00000 00000 0000 0  0.0000    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "-999\n"
    "LOSS ZONES FOLLOWS\n-99\nINTERCHANGE DATA FOLLOWS\n-9\nTIE LINES FOLLOWS\n-999\n"
    "END OF DATA\n";

// Full Newton on the same network, written here from the pi model: unknowns angle 2,
// angle 3 and |V2|, Jacobian by central differences, solved to 1e-12 p.u.
struct TutorialSolution {
    std::complex<double> v[4];
    std::complex<double> power(int i) const { // net injection of bus i, p.u.
        const std::complex<double> series = 1.0 / std::complex<double>(0.02, 0.08);
        const std::complex<double> half(0, 0.02);
        std::complex<double> current = 0;
        if (i != 3) current += (v[i] - v[i == 1 ? 2 : 1]) * series + v[i] * half;
        if (i != 1) current += (v[i] - v[i == 2 ? 3 : 2]) * series + v[i] * half;
        return v[i] * std::conj(current);
    }
};

TutorialSolution solveTutorialByNewton() {
    double x[3] = {0, 0, 1}; // angle 2, angle 3, |V2|
    auto state = [](const double* u) {
        TutorialSolution s;
        s.v[1] = 1.02;
        s.v[2] = std::polar(u[2], u[0]);
        s.v[3] = std::polar(1.01, u[1]);
        return s;
    };
    auto mismatch = [&](const double* u, double* f) {
        const TutorialSolution s = state(u);
        f[0] = s.power(2).real() + 1.0;
        f[1] = s.power(3).real() - 0.6;
        f[2] = s.power(2).imag() + 0.4;
    };
    for (int iteration = 0; iteration < 30; ++iteration) {
        double f[3];
        mismatch(x, f);
        if (std::max({std::fabs(f[0]), std::fabs(f[1]), std::fabs(f[2])}) < 1e-12) break;
        double j[3][4];
        for (int c = 0; c < 3; ++c) {
            double up[3] = {x[0], x[1], x[2]}, down[3] = {x[0], x[1], x[2]};
            up[c] += 1e-7;
            down[c] -= 1e-7;
            double fu[3], fd[3];
            mismatch(up, fu);
            mismatch(down, fd);
            for (int r = 0; r < 3; ++r) j[r][c] = (fu[r] - fd[r]) / 2e-7;
        }
        for (int r = 0; r < 3; ++r) j[r][3] = -f[r];
        for (int p = 0; p < 3; ++p) // Gauss-Jordan, the matrix is well conditioned
            for (int r = 0; r < 3; ++r) {
                if (r == p) continue;
                const double factor = j[r][p] / j[p][p];
                for (int c = p; c < 4; ++c) j[r][c] -= factor * j[p][c];
            }
        for (int r = 0; r < 3; ++r) x[r] += j[r][3] / j[r][r];
    }
    return state(x);
}

} // namespace

// The swing output and the losses come from the final state, so they agree with the
// flows drawn and with an exact solution: taken before the last angle correction, the
// tutorial network showed 1.2990 MW of loss against 1.222 MW in its flows.
TEST(PowerFlowSolutionTest, SwingOutputAndLossesAreThoseOfTheFinalState) {
    ScopedWorkDir dir;
    const auto& m = runPowerFlow(kTutorialCase, parameters(100, 0.001, 0.001, 1));
    ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
    const TutorialSolution exact = solveTutorialByNewton();
    const double swingP = exact.power(1).real() * 100;
    const double swingQ = exact.power(1).imag() * 100;
    const double generatorQ = exact.power(3).imag() * 100;
    const int slack = m.network.SLACK;
    EXPECT_NEAR(m.solution.PGEN[slack] * 100, swingP, 0.02);
    EXPECT_NEAR(m.solution.QGEN[slack] * 100, swingQ, 0.05);
    EXPECT_NEAR(m.solution.QGEN[m.network.INTIDX[3]] * 100, generatorQ, 0.05);
    EXPECT_NEAR(m.solution.PLOSS, swingP + 60 - 100, 0.02);

    // What the editor shows agrees: the swing row of busotp.dat, the losses in
    // lossotp.dat and the active power the branches lose in branchotp.dat.
    const Results r = readResults();
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.bus(1)->genP, swingP, 0.02);
    double branchLoss = 0;
    for (const BranchEndResult& end : r.branchEnds) branchLoss += end.p * 100;
    EXPECT_NEAR(branchLoss, swingP + 60 - 100, 0.02);
    std::istringstream losses(readFileText(files::kLossResults));
    double activeLoss = 0;
    losses >> activeLoss;
    EXPECT_NEAR(activeLoss, branchLoss, 0.02);
}
