#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/core/ResultFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace tarvex::test;
using tarvex::engine::PowerFlowModule;
namespace files = tarvex::files;

namespace {

using Complex = std::complex<double>;

// A swing bus and one generator bus with +-5 MVAr limits feeding a 50 MW / 40 MVAr load
// over a 0.01 + j0.1 p.u. line: the generator cannot hold 1.0 p.u. and is held at
// +5 MVAr, which makes bus 2 a load bus in a case that has none to start with.
std::string noLoadBusCase() {
    CaseBuilder c;
    c.bus({.number = 1, .type = 3, .voltage = 1.0});
    c.bus(
        {.number = 2, .type = 2, .voltage = 1.0, .loadP = 50, .loadQ = 40, .qMax = 5, .qMin = -5});
    c.branch({.from = 1, .to = 2, .r = 0.01, .x = 0.1});
    return c.text();
}

// Independent full Newton solution of the two-bus case with bus 2 as a load bus of net
// injection s2 (p.u.): the state (angle, voltage) of bus 2, the swing bus at 1.0 / 0.
Complex newtonBus2(Complex s2) {
    const Complex y = 1.0 / Complex(0.01, 0.1);
    auto mismatch = [&](double a, double v) {
        const Complex v2 = std::polar(v, a);
        const Complex i2 = y * (v2 - 1.0);
        return s2 - v2 * std::conj(i2);
    };
    double a = 0, v = 1;
    for (int it = 0; it < 30; ++it) {
        const Complex f = mismatch(a, v);
        const double h = 1e-7;
        const Complex fa = (mismatch(a + h, v) - f) / h, fv = (mismatch(a, v + h) - f) / h;
        // Solve [Re fa Re fv; Im fa Im fv] d = -[Re f; Im f].
        const double det = fa.real() * fv.imag() - fv.real() * fa.imag();
        a -= (f.real() * fv.imag() - fv.real() * f.imag()) / det;
        v -= (fa.real() * f.imag() - f.real() * fa.imag()) / det;
    }
    return {a, v};
}

TEST(EngineFaultTest, GeneratorHeldAtItsLimitInACaseWithoutLoadBusesIsSolved) {
    ScopedWorkDir dir;
    const PowerFlowModule& m = runPowerFlow(noLoadBusCase());
    ASSERT_FALSE(m.status.failed()) << readFileText(files::kErrorLog);
    EXPECT_TRUE(m.solution.CONVERGED);
    const Results r = readResults();
    ASSERT_EQ(r.status, 0);
    const BusResult& gen = *r.bus(2);
    EXPECT_DOUBLE_EQ(gen.genQ, 5.0);
    const Complex expected = newtonBus2(Complex(-0.5, -0.35));
    EXPECT_NEAR(gen.voltage, expected.imag(), 2e-3);
    EXPECT_NEAR(gen.angle, expected.real() * 180 / M_PI, 0.05);
    EXPECT_LT(gen.voltage, 0.99); // well below the set point it cannot hold
    EXPECT_LT(largestImbalance(r), 0.002);
}

// The engine takes the Analysis Options' limit, and refuses more: a zero tolerance
// with a huge limit would otherwise write hundreds of megabytes of report.
TEST(EngineFaultTest, IterationLimitAboveOneThousandIsRefused) {
    const struct {
        int maxit;
        int status;
    } cases[] = {{1000, 0}, {1001, 8}, {1000000000, 8}, {-1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxit);
        ScopedWorkDir dir;
        const PowerFlowModule& m = runPowerFlow(noLoadBusCase(), parameters(c.maxit, 0, 0, 1));
        EXPECT_EQ(readResults().status, c.status);
        if (c.status != 0) {
            EXPECT_EQ(m.solution.HALFIT, 0.0);
            EXPECT_NE(
                readFileText(files::kErrorLog).find("MAXIT IN pfparam.dat IS OUTSIDE 0 TO 1000"),
                std::string::npos);
        }
    }
}

// A state that runs off to infinity or NaN is no solution: std::fmax passes over a
// NaN, so such a run used to count as converged and wrote "-nan" as results.
TEST(EngineFaultTest, NonFiniteStateEndsTheRunAsDivergence) {
    for (double load : {5000.0, 1.0e12}) {
        SCOPED_TRACE(load);
        ScopedWorkDir dir;
        CaseBuilder c;
        c.bus({.number = 1, .type = 3, .voltage = 1.0});
        c.bus({.number = 2, .loadP = load, .loadQ = load});
        c.branch({.from = 1, .to = 2, .r = 0.01, .x = 0.1});
        const PowerFlowModule& m = runPowerFlow(c.text(), parameters(1000, 0.001, 0.001, 1));
        const std::string buses = readFileText(files::kBusResults);
        EXPECT_EQ(buses.find("nan"), std::string::npos) << buses;
        EXPECT_EQ(buses.find("inf"), std::string::npos) << buses;
        EXPECT_FALSE(m.solution.CONVERGED);
        EXPECT_EQ(readResults().status, 6);
    }
}

// Rows of an earlier, larger run must not survive behind a later run's rows.
TEST(EngineFaultTest, ResultFilesHoldOnlyThisRunsRows) {
    ScopedWorkDir dir;
    writeFileText(files::kBranchResults, std::string(100000, '9') + "\n");
    writeFileText(files::kPowerFlowReport, std::string(100000, '9') + "\n");
    runPowerFlow(noLoadBusCase());
    const Results r = readResults();
    EXPECT_EQ(r.branchEnds.size(), 2u);
    EXPECT_EQ(readFileText(files::kBranchResults).find('9' + std::string(20, '9')),
              std::string::npos);
    EXPECT_EQ(readFileText(files::kPowerFlowReport).find(std::string(20, '9')), std::string::npos);
}

} // namespace
