// The LAV step's linear program against GLPK's simplex method, an independent solver, on
// programs of the size of a full meter set (up to 150 rows, 30 states, sparse rows of a
// few entries): long enough that the basis factors fill their update file and are
// factorized again within one solve, and that a warm start with new data takes many
// pivots. Both must reach the same objective; the correction must cost that objective
// and meet every measurement whose residual is not basic.
#include "engine/estimation/LavSimplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#ifdef TARVEX_HAVE_GLPK
#include <glpk.h>
#endif

namespace tarvex::engine {
namespace {

#ifdef TARVEX_HAVE_GLPK
struct SparseProgram {
    int M = 0, N = 0;
    std::vector<std::vector<std::pair<int, double>>> rows; // [m]: (state, value), 1-based
    std::vector<double> r, w;
};

// Each row sees one to four states (a meter sees the buses of a branch or a bus and its
// neighbours); every state is seen by several rows, so H has full column rank.
SparseProgram randomSparseProgram(std::mt19937& rng, int M, int N) {
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    std::uniform_real_distribution<double> weight(0.5, 100.0);
    std::uniform_int_distribution<int> state(1, N), width(1, 4);
    SparseProgram p;
    p.M = M;
    p.N = N;
    p.rows.resize(M + 1);
    p.r.assign(M + 1, 0.0);
    p.w.assign(M + 1, 1.0);
    for (int m = 1; m <= M; ++m) {
        // The first rows cover every state at least twice.
        if (m <= 2 * N) p.rows[m].push_back({1 + (m - 1) % N, 2.0 + value(rng)});
        for (int k = width(rng); k > 0; --k) p.rows[m].push_back({state(rng), value(rng)});
        p.r[m] = 0.01 * value(rng);
        p.w[m] = weight(rng);
    }
    return p;
}

double residual(const SparseProgram& p, int m, const std::vector<double>& dx) {
    double e = p.r[m];
    for (const auto& [j, h] : p.rows[m]) e -= h * dx[j];
    return e;
}

// minimize sum w (plus + minus) subject to H dx + plus - minus = r, dx free.
double glpkOptimum(const SparseProgram& p) {
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_rows(lp, p.M);
    glp_add_cols(lp, p.N + 2 * p.M);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    for (int j = 1; j <= p.N; ++j) glp_set_col_bnds(lp, j, GLP_FR, 0.0, 0.0);
    for (int m = 1; m <= p.M; ++m) {
        glp_set_row_bnds(lp, m, GLP_FX, p.r[m], p.r[m]);
        for (const auto& [j, h] : p.rows[m]) { // repeated states add up
            ia.push_back(m);
            ja.push_back(j);
            ar.push_back(h);
        }
        for (int side = 0; side < 2; ++side) {
            const int column = p.N + 2 * (m - 1) + side + 1;
            glp_set_col_bnds(lp, column, GLP_LO, 0.0, 0.0);
            glp_set_obj_coef(lp, column, p.w[m]);
            ia.push_back(m);
            ja.push_back(column);
            ar.push_back(side == 0 ? 1.0 : -1.0);
        }
    }
    // GLPK refuses repeated (row, column) pairs: merge them first.
    std::vector<int> mi{0}, mj{0};
    std::vector<double> mv{0.0};
    for (std::size_t e = 1; e < ia.size(); ++e) {
        bool merged = false;
        for (std::size_t f = mi.size() - 1; f >= 1 && mi[f] == ia[e]; --f) {
            if (mj[f] != ja[e]) continue;
            mv[f] += ar[e];
            merged = true;
            break;
        }
        if (merged) continue;
        mi.push_back(ia[e]);
        mj.push_back(ja[e]);
        mv.push_back(ar[e]);
    }
    glp_load_matrix(lp, static_cast<int>(mi.size()) - 1, mi.data(), mj.data(), mv.data());
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    double optimum = -1.0;
    if (glp_simplex(lp, &parm) == 0 && glp_get_status(lp) == GLP_OPT) optimum = glp_get_obj_val(lp);
    glp_delete_prob(lp);
    return optimum;
}

void load(CLavSimplex& lp, const SparseProgram& p) {
    ASSERT_TRUE(lp.begin(p.M, p.N));
    for (int m = 1; m <= p.M; ++m) {
        lp.setResidual(m, p.r[m]);
        lp.setWeight(m, p.w[m]);
        for (const auto& [j, h] : p.rows[m]) ASSERT_TRUE(lp.addJacobian(m, j, h));
    }
}

void expectOptimal(const CLavSimplex& lp, const SparseProgram& p, double expected, const char* what,
                   int trial) {
    const double scale = 1e-9 * (1.0 + expected);
    EXPECT_NEAR(lp.objective(), expected, scale) << what << " trial " << trial;
    std::vector<double> dx(p.N + 1);
    for (int j = 1; j <= p.N; ++j) dx[j] = lp.correction(j);
    double cost = 0.0;
    for (int m = 1; m <= p.M; ++m) {
        const double e = residual(p, m, dx);
        cost += p.w[m] * std::fabs(e);
        if (!lp.residualBasic(m)) {
            EXPECT_NEAR(e, 0.0, 1e-9) << what << " row " << m;
        }
    }
    EXPECT_NEAR(cost, expected, scale) << what << " trial " << trial;
}
#endif

TEST(LavSimplexGlpkTest, LongSolvesReachGlpksOptimumColdAndWarm) {
#ifndef TARVEX_HAVE_GLPK
    GTEST_SKIP() << "GLPK (libglpk-dev) is not installed";
#else
    auto lp = std::make_unique<CLavSimplex>();
    std::mt19937 rng(27);
    int refactored = 0;
    for (int trial = 0; trial < 12; ++trial) {
        const int N = 18 + 4 * (trial % 6);
        const int M = 4 * N + 10 * (trial % 3);
        const SparseProgram first = randomSparseProgram(rng, M, N);
        SparseProgram second = first; // the next step: the same meters, new residuals
        std::normal_distribution<double> shift(0.0, 0.01);
        for (int m = 1; m <= M; ++m) second.r[m] += shift(rng);
        for (auto& row : second.rows)
            for (auto& entry : row) entry.second *= 1.0 + shift(rng);
        const double firstOptimum = glpkOptimum(first), secondOptimum = glpkOptimum(second);
        ASSERT_GE(firstOptimum, 0.0) << "trial " << trial;
        ASSERT_GE(secondOptimum, 0.0) << "trial " << trial;

        std::ostringstream log, console;
        load(*lp, first);
        ASSERT_EQ(lp->solve(true, log, console), CLavSimplex::Result::Optimal)
            << "trial " << trial << log.str() << console.str();
        expectOptimal(*lp, first, firstOptimum, "cold", trial);
        // The first phase's N updates and the pivots after them overflow the update file.
        if (N + lp->iterations() > CBasisFactor::kMaxUpdates) ++refactored;

        load(*lp, second);
        ASSERT_EQ(lp->solve(false, log, console), CLavSimplex::Result::Optimal)
            << "trial " << trial << log.str() << console.str();
        expectOptimal(*lp, second, secondOptimum, "warm", trial);
    }
    EXPECT_GT(refactored, 0); // the factorization within a solve was exercised
#endif
}

} // namespace
} // namespace tarvex::engine
