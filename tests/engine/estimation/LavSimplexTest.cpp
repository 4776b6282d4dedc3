// The LAV step's linear program checked against brute-force vertex enumeration: with H
// of full column rank an optimal weighted L1 fit interpolates N of the M rows, so the
// best of all N-row interpolations is the optimum.
#include "engine/estimation/LavSimplex.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace tarvex::engine {
namespace {

struct Program {
    int M, N;
    std::vector<std::vector<double>> H; // [m][j], 1-based
    std::vector<double> r, w;
};

Program randomProgram(std::mt19937& rng, int M, int N) {
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::uniform_real_distribution<double> weight(0.5, 3.0);
    std::uniform_int_distribution<int> coin(0, 3);
    Program p{M, N, std::vector<std::vector<double>>(M + 1, std::vector<double>(N + 1, 0.0)),
              std::vector<double>(M + 1), std::vector<double>(M + 1)};
    for (int m = 1; m <= M; ++m) {
        for (int j = 1; j <= N; ++j) p.H[m][j] = coin(rng) == 0 ? 0.0 : value(rng);
        p.r[m] = value(rng);
        p.w[m] = weight(rng);
    }
    return p;
}

double cost(const Program& p, const std::vector<double>& dx) {
    double sum = 0.0;
    for (int m = 1; m <= p.M; ++m) {
        double e = p.r[m];
        for (int j = 1; j <= p.N; ++j) e -= p.H[m][j] * dx[j];
        sum += p.w[m] * std::fabs(e);
    }
    return sum;
}

// Dense Gaussian elimination with partial pivoting on the chosen rows; false when singular.
bool interpolate(const Program& p, const std::vector<int>& rows, std::vector<double>& dx) {
    const int n = p.N;
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1));
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < n; ++j) a[k][j] = p.H[rows[k]][j + 1];
        a[k][n] = p.r[rows[k]];
    }
    for (int c = 0; c < n; ++c) {
        int best = c;
        for (int k = c + 1; k < n; ++k)
            if (std::fabs(a[k][c]) > std::fabs(a[best][c])) best = k;
        if (std::fabs(a[best][c]) < 1e-9) return false;
        std::swap(a[best], a[c]);
        for (int k = 0; k < n; ++k) {
            if (k == c) continue;
            const double f = a[k][c] / a[c][c];
            for (int j = c; j <= n; ++j) a[k][j] -= f * a[c][j];
        }
    }
    dx.assign(n + 1, 0.0);
    for (int c = 0; c < n; ++c) dx[c + 1] = a[c][n] / a[c][c];
    return true;
}

double bruteForceOptimum(const Program& p) {
    double best = -1.0;
    std::vector<int> rows(p.N);
    std::vector<double> dx;
    // Every N-subset of the M rows, by a bit mask.
    for (unsigned mask = 0; mask < (1u << p.M); ++mask) {
        if (__builtin_popcount(mask) != p.N) continue;
        int k = 0;
        for (int m = 1; m <= p.M; ++m) {
            if (mask & (1u << (m - 1))) rows[k++] = m;
        }
        if (!interpolate(p, rows, dx)) continue;
        const double c = cost(p, dx);
        if (best < 0.0 || c < best) best = c;
    }
    return best;
}

void load(CLavSimplex& lp, const Program& p) {
    ASSERT_TRUE(lp.begin(p.M, p.N));
    for (int m = 1; m <= p.M; ++m) {
        lp.setResidual(m, p.r[m]);
        lp.setWeight(m, p.w[m]);
        for (int j = 1; j <= p.N; ++j) {
            if (p.H[m][j] != 0.0) {
                ASSERT_TRUE(lp.addJacobian(m, j, p.H[m][j]));
            }
        }
    }
}

TEST(LavSimplexTest, OptimumEqualsVertexEnumerationOnRandomPrograms) {
    auto lp = std::make_unique<CLavSimplex>();
    std::mt19937 rng(1234);
    int solved = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int M = 3 + trial % 8;
        const int N = 1 + trial % std::min(4, M - 1);
        const Program p = randomProgram(rng, M, N);
        const double expected = bruteForceOptimum(p);
        if (expected < 0.0) continue; // H without full column rank
        load(*lp, p);
        std::ostringstream log, console;
        const CLavSimplex::Result result = lp->solve(true, log, console);
        if (result == CLavSimplex::Result::Failed) {
            // Full column rank exists, so the first phase must not fail.
            ADD_FAILURE() << "trial " << trial << ": " << log.str() << console.str();
            continue;
        }
        ASSERT_EQ(result, CLavSimplex::Result::Optimal) << "trial " << trial;
        std::vector<double> dx(N + 1);
        for (int j = 1; j <= N; ++j) dx[j] = lp->correction(j);
        EXPECT_NEAR(cost(p, dx), expected, 1e-9 * (1.0 + expected)) << "trial " << trial;
        EXPECT_NEAR(lp->objective(), expected, 1e-9 * (1.0 + expected)) << "trial " << trial;
        // Non-basic residuals are met exactly.
        for (int m = 1; m <= M; ++m) {
            if (lp->residualBasic(m)) continue;
            double e = p.r[m];
            for (int j = 1; j <= N; ++j) e -= p.H[m][j] * dx[j];
            EXPECT_NEAR(e, 0.0, 1e-9) << "trial " << trial << " row " << m;
        }
        ++solved;
    }
    EXPECT_GT(solved, 150);
}

// A later Gauss-Newton step starts from the previous optimal basis with new data and
// must reach the same optimum as a cold start.
TEST(LavSimplexTest, WarmStartReachesTheColdOptimum) {
    auto lp = std::make_unique<CLavSimplex>();
    std::mt19937 rng(99);
    for (int trial = 0; trial < 30; ++trial) {
        const Program first = randomProgram(rng, 9, 3);
        Program second = randomProgram(rng, 9, 3);
        const double expected = bruteForceOptimum(second);
        if (bruteForceOptimum(first) < 0.0 || expected < 0.0) continue;
        std::ostringstream log, console;
        load(*lp, first);
        ASSERT_EQ(lp->solve(true, log, console), CLavSimplex::Result::Optimal);
        load(*lp, second);
        ASSERT_EQ(lp->solve(false, log, console), CLavSimplex::Result::Optimal) << log.str();
        EXPECT_NEAR(lp->objective(), expected, 1e-9 * (1.0 + expected)) << "trial " << trial;
    }
}

// Exact data: the residuals vanish and the correction is the exact solution.
TEST(LavSimplexTest, ConsistentDataGivesZeroObjective) {
    auto lp = std::make_unique<CLavSimplex>();
    std::mt19937 rng(5);
    Program p = randomProgram(rng, 10, 4);
    const std::vector<double> truth = {0.0, 0.3, -1.2, 0.7, 2.0};
    for (int m = 1; m <= p.M; ++m) {
        p.r[m] = 0.0;
        for (int j = 1; j <= p.N; ++j) p.r[m] += p.H[m][j] * truth[j];
    }
    // One gross error: the L1 fit ignores it while enough rows remain.
    p.r[4] += 25.0;
    load(*lp, p);
    std::ostringstream log, console;
    ASSERT_EQ(lp->solve(true, log, console), CLavSimplex::Result::Optimal);
    for (int j = 1; j <= p.N; ++j) EXPECT_NEAR(lp->correction(j), truth[j], 1e-9);
    EXPECT_NEAR(lp->objective(), 25.0 * p.w[4], 1e-8);
    EXPECT_TRUE(lp->residualBasic(4));
}

// Parallel branches give two Jacobian entries at one position: they act as their sum.
TEST(LavSimplexTest, RepeatedJacobianEntriesAddUp) {
    auto lp = std::make_unique<CLavSimplex>();
    ASSERT_TRUE(lp->begin(2, 1));
    lp->addJacobian(1, 1, 1.0);
    lp->addJacobian(1, 1, 1.0);
    lp->addJacobian(2, 1, 1.0);
    lp->setResidual(1, 4.0);
    lp->setResidual(2, 2.0);
    lp->setWeight(1, 10.0);
    std::ostringstream log, console;
    ASSERT_EQ(lp->solve(true, log, console), CLavSimplex::Result::Optimal);
    EXPECT_NEAR(lp->correction(1), 2.0, 1e-12);
    EXPECT_NEAR(lp->objective(), 0.0, 1e-12);
}

// A program that needs more pivots than allowed ends with its own result and log line,
// never with a basis passed off as optimal.
TEST(LavSimplexTest, IterationLimitIsReported) {
    auto lp = std::make_unique<CLavSimplex>();
    std::mt19937 rng(8);
    const Program p = randomProgram(rng, 10, 2);
    load(*lp, p);
    std::ostringstream log, console;
    ASSERT_EQ(lp->solve(true, log, console), CLavSimplex::Result::Optimal);
    const int needed = lp->iterations();
    ASSERT_GT(needed, 0);
    load(*lp, p);
    lp->setIterationLimit(needed - 1);
    EXPECT_EQ(lp->solve(true, log, console), CLavSimplex::Result::IterationLimit);
    EXPECT_NE(
        log.str().find("NO OPTIMUM AFTER " + std::to_string(needed - 1) + " SIMPLEX ITERATIONS"),
        std::string::npos);
    lp->setIterationLimit(kLavMaxSimplexIterations);
}

TEST(LavSimplexTest, StateWithoutInformationFails) {
    auto lp = std::make_unique<CLavSimplex>();
    ASSERT_TRUE(lp->begin(3, 2));
    for (int m = 1; m <= 3; ++m) {
        lp->addJacobian(m, 1, 1.0 * m);
        lp->addJacobian(m, 2, 2.0 * m); // column 2 = 2 x column 1
        lp->setResidual(m, 1.0);
    }
    std::ostringstream log, console;
    EXPECT_EQ(lp->solve(true, log, console), CLavSimplex::Result::Dependent);
    EXPECT_NE(log.str().find("MINRATIO RETURNED A NEGATIVE IMIN"), std::string::npos);
}

} // namespace
} // namespace tarvex::engine
