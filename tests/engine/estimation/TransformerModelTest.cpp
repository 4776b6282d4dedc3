// The estimators on the power flow's own branch model: exact meters of a solved power
// flow on networks with an off-nominal transformer of non-zero resistance (its shunt legs
// carry a conductance) and with a phase shifter are met by the estimate. Before the
// estimators took the leg conductance and the phase shift into their flows and currents,
// such meters looked like bad data (normalized residuals up to 8 and 30) and the estimate
// was off by 0.16 degrees.
#include "engine/core/BranchFlows.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Wls.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/estimation/WlsHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

using namespace tarvex::test;
namespace engine = tarvex::engine;

// Every meter of the solved state, taken from the power flow's own flow function: the
// voltage and both injections (the sum of the branch flows leaving the bus) at every bus,
// both flows and the current at both ends of every branch.
std::vector<Meter> exactMeters(const engine::PowerFlowModule& pf) {
    std::vector<double> p(pf.network.NB + 1, 0.0), q(pf.network.NB + 1, 0.0);
    std::vector<Meter> branchMeters;
    for (int l = 1; l <= pf.branches.NBR; ++l) {
        for (bool fromEnd : {true, false}) {
            const engine::BranchEndFlow f = engine::branchEndFlow(pf, l, fromEnd);
            p[f.bus] += f.p;
            q[f.bus] += f.q;
            const int from = pf.network.EXTNUM[f.bus], to = pf.network.EXTNUM[f.other];
            branchMeters.push_back({4, from, to, f.p, 0.008});
            branchMeters.push_back({5, from, to, f.q, 0.008});
            branchMeters.push_back({6, from, to, f.current, 0.008});
        }
    }
    std::vector<Meter> meters;
    for (int i = 1; i <= pf.network.NB; ++i) {
        meters.push_back({1, pf.network.EXTNUM[i], 0, pf.solution.VMAG[i], 0.004});
        meters.push_back({2, pf.network.EXTNUM[i], 0, p[i], 0.01});
        meters.push_back({3, pf.network.EXTNUM[i], 0, q[i], 0.01});
    }
    meters.insert(meters.end(), branchMeters.begin(), branchMeters.end());
    return meters;
}

// Slack bus 1 and two loads; line 1-2, line 1-3 and the transformer given between 2 and 3.
std::string threeBusWithTransformer(const BranchSpec& transformer) {
    return CaseBuilder()
        .bus({.number = 1, .type = 3, .voltage = 1.02})
        .bus({.number = 2, .loadP = 50, .loadQ = 20})
        .bus({.number = 3, .loadP = 30, .loadQ = 10})
        .branch({.from = 1, .to = 2, .r = 0.01, .x = 0.1, .charging = 0.02})
        .branch({.from = 1, .to = 3, .r = 0.02, .x = 0.2})
        .branch(transformer)
        .text();
}

std::vector<double> normalizedResiduals() {
    std::vector<double> values;
    std::istringstream in(readFileText(tarvex::files::kNormalizedResiduals));
    int kind = 0;
    while (in >> kind) {
        int from = 0, to = 0, flag = 0;
        double rn = 0.0;
        in >> from;
        if (kind >= 4) in >> to;
        in >> rn >> flag;
        values.push_back(rn);
    }
    return values;
}

TEST(TransformerModel, ExactMetersOfThePowerFlowAreMetByBothEstimators) {
    const struct {
        const char* name;
        std::string caseText;
    } cases[] = {
        {"off-nominal transformer with resistance",
         threeBusWithTransformer({.from = 2, .to = 3, .r = 0.02, .x = 0.1, .tap = 0.95})},
        {"phase shifter of 5 degrees",
         threeBusWithTransformer({.from = 2, .to = 3, .r = 0.02, .x = 0.1, .phase = 5.0})},
        {"off-nominal phase shifter drawn from the far bus",
         threeBusWithTransformer(
             {.from = 3, .to = 2, .r = 0.02, .x = 0.1, .tap = 1.05, .phase = -5.0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        const engine::PowerFlowModule& pf = runPowerFlow(c.caseText, parameters(100, 1e-9, 1e-9));
        ASSERT_EQ(statusOf(tarvex::files::kBusResults), 0);
        const std::vector<Meter> meters = exactMeters(pf);

        runWls(c.caseText, meters);
        ASSERT_EQ(statusOf(tarvex::files::kMeasurementEstimates), 0) << readFileText("ERROR.LOG");
        const engine::WlsModule& wls = engine::wlsModule();
        EXPECT_TRUE(wls.converged);
        for (int i = 1; i <= pf.network.NB; ++i) {
            EXPECT_NEAR(wls.V[i], pf.solution.VMAG[i], 1e-5) << "bus " << pf.network.EXTNUM[i];
            EXPECT_NEAR(wls.TH[i], pf.solution.VANG[i], 1e-5) << "bus " << pf.network.EXTNUM[i];
        }
        const std::vector<double> rn = normalizedResiduals();
        ASSERT_EQ(rn.size(), meters.size());
        for (double value : rn) EXPECT_LT(value, 0.05);

        tarvex::engine::LAVEST();
        ASSERT_EQ(statusOf(tarvex::files::kMeasurementEstimates), 0) << readFileText("ERROR.LOG");
        EXPECT_EQ(readFileText(tarvex::files::kNormalizedResiduals), "    \n"); // none is bad
        std::istringstream vhat(readFileText(tarvex::files::kVoltageEstimates));
        int bus = 0;
        double v = 0.0, degrees = 0.0;
        for (int i = 1; vhat >> bus >> v >> degrees; ++i) {
            EXPECT_NEAR(v, pf.solution.VMAG[i], 1e-4) << "bus " << bus;
            EXPECT_NEAR(degrees * M_PI / 180.0, pf.solution.VANG[i], 1e-4) << "bus " << bus;
        }
    }
}

} // namespace
