#include "exchange/BadDataElimination.h"

#include "engine/core/PowerFlow.h"
#include "engine/estimation/Wls.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/engine/estimation/WlsHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Meter places in failure messages.
void PrintTo(const CMeterPlace& place, std::ostream* os) {
    *os << place.Text();
}

namespace {

using namespace tarvex::test;
namespace engine = tarvex::engine;

CMeterPlace placeOf(const Meter& m) {
    return {m.kind, m.from, m.kind >= 4 ? m.to : 0};
}

// An independent weighted least squares estimator with the largest normalized residual
// test, on dense matrices: the meters' functions are the harness's complex-admittance
// model of the solved IEEE 14 power flow, their Jacobian is taken by central
// differences, Gauss-Newton steps solve the normal equations by Gaussian elimination,
// and the residual variances are sigma^2 - h G^-1 h^T from the explicit inverse.
class IndependentEstimator {
public:
    explicit IndependentEstimator(engine::PowerFlowModule& pf) : m_pf(pf) {
        const int nb = pf.network.NB;
        m_v.assign(pf.solution.VMAG.begin(), pf.solution.VMAG.begin() + nb + 1);
        m_a.assign(pf.solution.VANG.begin(), pf.solution.VANG.begin() + nb + 1);
        for (int i = 1; i <= nb; ++i)
            if (i != pf.network.SLACK) m_angleBuses.push_back(i);
    }
    ~IndependentEstimator() { setState(m_v, m_a); }

    // State: the angles of every bus but the swing bus, then every magnitude.
    int states() const { return static_cast<int>(m_angleBuses.size()) + m_pf.network.NB; }

    std::vector<double> h(const std::vector<double>& x, const std::vector<bool>& kept) {
        const int nb = m_pf.network.NB;
        std::vector<double> v(nb + 1), a(nb + 1, m_a[m_pf.network.SLACK]);
        for (std::size_t k = 0; k < m_angleBuses.size(); ++k) a[m_angleBuses[k]] = x[k];
        for (int i = 1; i <= nb; ++i) v[i] = x[m_angleBuses.size() + i - 1];
        setState(v, a);
        const std::vector<Meter> all = powerFlowMeters(m_pf);
        std::vector<double> values;
        for (std::size_t k = 0; k < all.size(); ++k)
            if (kept[k]) values.push_back(all[k].value);
        return values;
    }

    struct Estimate {
        std::vector<double> x;
        double j = 0;
        std::vector<double> rn; // per kept meter; NaN for a critical meter
    };

    Estimate estimate(const std::vector<Meter>& z, const std::vector<bool>& kept) {
        const int n = states();
        std::vector<double> zk, w;
        for (std::size_t k = 0; k < z.size(); ++k)
            if (kept[k]) {
                zk.push_back(z[k].value);
                w.push_back(1.0 / (z[k].sd * z[k].sd));
            }
        const int m = static_cast<int>(zk.size());
        Estimate e;
        e.x.assign(n, 0.0);
        for (int i = n - m_pf.network.NB; i < n; ++i) e.x[i] = 1.0;
        std::vector<std::vector<double>> H, G;
        std::vector<double> r;
        for (int it = 0; it < 30; ++it) {
            H = jacobian(e.x, kept, m);
            const std::vector<double> hx = h(e.x, kept);
            r.assign(m, 0.0);
            for (int i = 0; i < m; ++i) r[i] = zk[i] - hx[i];
            G.assign(n, std::vector<double>(n, 0.0));
            std::vector<double> rhs(n, 0.0);
            for (int i = 0; i < m; ++i)
                for (int a = 0; a < n; ++a) {
                    rhs[a] += H[i][a] * w[i] * r[i];
                    for (int b = 0; b < n; ++b) G[a][b] += H[i][a] * w[i] * H[i][b];
                }
            const std::vector<double> dx = solve(G, rhs);
            double largest = 0;
            for (int a = 0; a < n; ++a) {
                e.x[a] += dx[a];
                largest = std::max(largest, std::fabs(dx[a]));
            }
            if (largest < 1.0E-11) break;
        }
        const std::vector<double> hx = h(e.x, kept);
        H = jacobian(e.x, kept, m);
        G.assign(n, std::vector<double>(n, 0.0));
        for (int i = 0; i < m; ++i)
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) G[a][b] += H[i][a] * w[i] * H[i][b];
        std::vector<std::vector<double>> inverse(n);
        for (int c = 0; c < n; ++c) {
            std::vector<double> unit(n, 0.0);
            unit[c] = 1.0;
            inverse[c] = solve(G, unit); // G is symmetric: column c is row c
        }
        for (int i = 0; i < m; ++i) {
            const double ri = zk[i] - hx[i];
            e.j += ri * ri * w[i];
            double hgh = 0;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) hgh += H[i][a] * inverse[a][b] * H[i][b];
            const double omega = 1.0 / w[i] - hgh;
            e.rn.push_back(omega > 1.0E-9 / w[i] ? ri / std::sqrt(omega) : std::nan(""));
        }
        return e;
    }

    // Removes the meter with the largest |rN| above the threshold until there is none;
    // the places removed, in order.
    std::vector<CMeterPlace> eliminate(const std::vector<Meter>& z, double threshold) {
        std::vector<bool> kept(z.size(), true);
        std::vector<CMeterPlace> removed;
        for (;;) {
            const Estimate e = estimate(z, kept);
            int best = -1, position = 0;
            double largest = threshold;
            for (std::size_t k = 0; k < z.size(); ++k) {
                if (!kept[k]) continue;
                const double rn = e.rn[position++];
                if (!std::isnan(rn) && std::fabs(rn) > largest) {
                    largest = std::fabs(rn);
                    best = static_cast<int>(k);
                }
            }
            if (best < 0) return removed;
            kept[best] = false;
            removed.push_back(placeOf(z[best]));
        }
    }

private:
    void setState(const std::vector<double>& v, const std::vector<double>& a) {
        for (int i = 1; i <= m_pf.network.NB; ++i) {
            m_pf.solution.VMAG[i] = v[i];
            m_pf.solution.VANG[i] = a[i];
        }
    }

    std::vector<std::vector<double>> jacobian(std::vector<double> x, const std::vector<bool>& kept,
                                              int m) {
        const int n = states();
        std::vector<std::vector<double>> H(m, std::vector<double>(n));
        const double step = 1.0E-6;
        for (int c = 0; c < n; ++c) {
            const double keep = x[c];
            x[c] = keep + step;
            const std::vector<double> up = h(x, kept);
            x[c] = keep - step;
            const std::vector<double> down = h(x, kept);
            x[c] = keep;
            for (int i = 0; i < m; ++i) H[i][c] = (up[i] - down[i]) / (2 * step);
        }
        return H;
    }

    // Gaussian elimination with partial pivoting.
    static std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
        const int n = static_cast<int>(b.size());
        for (int c = 0; c < n; ++c) {
            int p = c;
            for (int r = c + 1; r < n; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
            std::swap(a[c], a[p]);
            std::swap(b[c], b[p]);
            for (int r = c + 1; r < n; ++r) {
                const double f = a[r][c] / a[c][c];
                for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
                b[r] -= f * b[c];
            }
        }
        std::vector<double> x(n);
        for (int r = n - 1; r >= 0; --r) {
            double s = b[r];
            for (int k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
            x[r] = s / a[r][r];
        }
        return x;
    }

    engine::PowerFlowModule& m_pf;
    std::vector<double> m_v, m_a;
    std::vector<int> m_angleBuses;
};

class BadDataEliminationTest : public ::testing::Test {
protected:
    void SetUp() override {
        caseText = readFileText(testDataPath("engine/estimation/ieee14cdf.txt"));
        runPowerFlow(caseText, parameters(100, 1.0E-10, 1.0E-10, 1));
        exact = powerFlowMeters(engine::powerFlowModule());
        for (Meter& m : exact) m.value = std::round(m.value * 1.0E7) / 1.0E7; // as written
    }

    // Writes the inputs and runs the elimination with the real estimator.
    CBadDataElimination::Result run(const std::vector<Meter>& meters) {
        writeFileText("pfinput.dat", caseText);
        writeFileText("measure.dat", measureText(meters));
        writeFileText("parameter.dat", wlsParameters(0, 30, 1.0E-8));
        return CBadDataElimination::Run({}, [] { engine::WLSEST(); });
    }

    std::size_t find(int kind, int from, int to) const {
        for (std::size_t k = 0; k < exact.size(); ++k)
            if (exact[k].kind == kind && exact[k].from == from && exact[k].to == to) return k;
        ADD_FAILURE() << "no meter " << kind << " " << from << "-" << to;
        return 0;
    }

    ScopedWorkDir dir;
    std::string caseText;
    std::vector<Meter> exact;
};

// Exact meters with two gross errors far apart (an active flow near the swing bus, a
// reactive injection at the far end of the network): the elimination removes exactly
// those two, in the order of the independent loop, and the last estimate is the power
// flow state. J of the first estimate agrees with the independent estimator's.
TEST_F(BadDataEliminationTest, RemovesTwoGrossErrorsInTheOrderOfAnIndependentLoop) {
    std::vector<Meter> z = exact;
    const std::size_t flow = find(4, 1, 2), injection = find(3, 13, 0);
    z[flow].value += 25.0 * z[flow].sd;
    z[injection].value -= 40.0 * z[injection].sd;

    const CBadDataElimination::Result result = run(z);
    ASSERT_EQ(result.stop, CBadDataElimination::Stop::Passed) << result.Outcome();

    engine::PowerFlowModule& pf = engine::powerFlowModule();
    IndependentEstimator independent(pf);
    const std::vector<CMeterPlace> order = independent.eliminate(z, 3.0);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(),
                                    std::vector{placeOf(z[flow]), placeOf(z[injection])}.begin()));
    EXPECT_EQ(result.eliminated, order);

    // The last estimate is the solved power flow state.
    const engine::WlsModule& m = engine::wlsModule();
    for (int i = 1; i <= m.net.NB; ++i) {
        const int b = pf.network.INTIDX[m.net.EXTNUM[i]];
        EXPECT_NEAR(m.V[i], pf.solution.VMAG[b], 1.0E-4) << "bus " << m.net.EXTNUM[i];
        EXPECT_NEAR(m.TH[i], pf.solution.VANG[b], 1.0E-4) << "bus " << m.net.EXTNUM[i];
    }
    ASSERT_EQ(result.steps.size(), 3u);
    EXPECT_EQ(result.steps.back().meters, static_cast<int>(z.size()) - 2);
    EXPECT_TRUE(result.steps.back().chiSquare.passed);

    // J of the estimate from all meters.
    const double j = independent.estimate(z, std::vector<bool>(z.size(), true)).j;
    EXPECT_NEAR(result.steps.front().chiSquare.j, j, 1.0E-3 * j);
    EXPECT_FALSE(result.steps.front().chiSquare.passed);
}

// Bus 8 hangs on bus 7 alone: with the injections at 7 and 8, the reactive flows of
// branch 7-8 and the active flow from its end at 8 gone, its voltage meter and the
// active flow 7-8 are the only meters of its magnitude and angle, so both are critical.
// A gross error on the flow leaves every residual as it was: nothing is removed, and
// the meter is named among the critical ones. The same error on the flow 8-7 of the
// full meter set, which is redundant, is found and removed.
TEST_F(BadDataEliminationTest, NeverRemovesACriticalMeter) {
    std::vector<Meter> z;
    for (const Meter& m : exact) {
        const bool gone = ((m.kind == 2 || m.kind == 3) && (m.from == 7 || m.from == 8)) ||
                          (m.kind == 5 && (m.from == 8 || m.to == 8)) ||
                          (m.kind == 4 && m.from == 8);
        if (!gone) z.push_back(m);
    }
    for (Meter& m : z)
        if (m.kind == 4 && m.from == 7 && m.to == 8) m.value += 30.0 * m.sd;
    const CBadDataElimination::Result result = run(z);
    EXPECT_EQ(result.stop, CBadDataElimination::Stop::Passed) << result.Outcome();
    EXPECT_TRUE(result.eliminated.empty());
    EXPECT_NE(std::find(result.critical.begin(), result.critical.end(), CMeterPlace{4, 7, 8}),
              result.critical.end());
    EXPECT_NE(result.CriticalNote().find("P flow 7-8"), std::string::npos);

    std::vector<Meter> redundant = exact;
    redundant[find(4, 8, 7)].value += 30.0 * redundant[find(4, 8, 7)].sd;
    const CBadDataElimination::Result found = run(redundant);
    EXPECT_EQ(found.eliminated, (std::vector<CMeterPlace>{{4, 8, 7}}));
}

} // namespace
