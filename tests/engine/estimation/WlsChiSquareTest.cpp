#include "engine/core/PowerFlow.h"
#include "engine/estimation/ChiSquareTest.h"
#include "engine/estimation/Wls.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/estimation/WlsHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace tarvex::test;
namespace engine = tarvex::engine;

// IEEE 14 with the full meter set of its power flow, each meter off by a fixed pattern
// of errors (in standard deviations), and one gross error. J of the estimate is
// recomputed here: the meters' functions evaluated at the estimated state with the
// harness's own complex-admittance model, sum of ((z - h) / sd)^2.
TEST(WlsChiSquare, ObjectiveOfTheIeee14EstimateMatchesAnIndependentSum) {
    ScopedWorkDir dir;
    const std::string caseText = readFileText(testDataPath("engine/estimation/ieee14cdf.txt"));
    engine::PowerFlowModule& pf = engine::powerFlowModule();
    runPowerFlow(caseText, parameters(100, 1.0E-7, 1.0E-7, 1));
    std::vector<Meter> meters = powerFlowMeters(pf);
    const double pattern[] = {0.6, -0.9, 0.3, 1.2, -0.5, -0.8, 0.2, 1.0, -1.3, 0.5};
    for (std::size_t k = 0; k < meters.size(); ++k) {
        meters[k].value += pattern[k % 10] * meters[k].sd;
        meters[k].value = std::round(meters[k].value * 1.0E7) / 1.0E7; // as written
    }
    for (const bool gross : {false, true}) {
        SCOPED_TRACE(gross);
        std::vector<Meter> z = meters;
        if (gross) z[5].value += 30.0 * z[5].sd;
        runWls(caseText, z);
        ASSERT_EQ(statusOf("Zhat.dat"), 0) << readFileText("ERROR.LOG");
        const engine::WlsModule& m = engine::wlsModule();
        ASSERT_TRUE(m.converged);

        for (int i = 1; i <= m.net.NB; ++i) {
            const int b = pf.network.INTIDX[m.net.EXTNUM[i]];
            pf.solution.VMAG[b] = m.V[i];
            pf.solution.VANG[b] = m.TH[i];
        }
        const std::vector<Meter> h = powerFlowMeters(pf);
        ASSERT_EQ(h.size(), z.size());
        double j = 0.0;
        for (std::size_t k = 0; k < z.size(); ++k) {
            const double r = (z[k].value - h[k].value) / z[k].sd;
            j += r * r;
        }
        EXPECT_NEAR(m.J, j, 1.0E-3 * j);

        const engine::ChiSquareTest test = engine::ChiSquareTest::ofRun(m);
        EXPECT_EQ(test.dof, static_cast<int>(z.size()) - (2 * 14 - 1));
        EXPECT_EQ(test.passed, !gross) << "J " << m.J << " threshold " << test.threshold;
    }
}

} // namespace
