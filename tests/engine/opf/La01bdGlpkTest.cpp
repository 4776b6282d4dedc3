/*
 * Each random program comes from randomProgram and is solved twice, once by solveLa01bd and once
 * by solveGlpk. Each solver's outcome is mapped onto one Verdict so that the two can be compared.
 * Both solvers read the same Program: minimise c·x over x ≥ 0, where the first k rows are
 * constraints ≤ b and the remaining m − k rows are equalities = b. The random test counts GLPK's
 * verdicts for each kind and prints them with the number of disagreements. Beale's fixed case
 * checks that la01bd ends at the known optimum, and it checks GLPK too when it is built in.
 */
#include "engine/opf/la01bd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef TARVEX_HAVE_GLPK
#include <glpk.h>
#endif

// la01bd against GLPK's simplex method, an independent solver, on random programs of up
// to 40 variables and 25 rows: general dense ones, degenerate ones (small integer
// coefficients, a vertex where many inequalities are tight and many variables zero) and
// equality-heavy ones. Both must reach the same verdict and, when optimal, the same
// objective.
namespace tarvex::engine {
namespace {

// Other covers every IFAIL or GLPK status outside the three mapped ones, including a failed
// glp_simplex call, which is why a Result starts as Other.
enum class Verdict { Optimal, Infeasible, Unbounded, Other };

const char* name(Verdict v) {
    switch (v) {
    case Verdict::Optimal:
        return "optimal";
    case Verdict::Infeasible:
        return "infeasible";
    case Verdict::Unbounded:
        return "unbounded";
    case Verdict::Other:
        break;
    }
    return "other";
}

// The first k of the m rows are inequalities. a holds m*n coefficients column after column, so
// with m = 3, at(2, 1) is a[2 + 1*3] = a[5].
struct Program {
    int n = 0, m = 0, k = 0;
    std::vector<double> a; // by columns, leading dimension m
    std::vector<double> b, c;
    double& at(int i, int j) { return a[i + std::size_t(j) * m]; }
    double at(int i, int j) const { return a[i + std::size_t(j) * m]; }
};

// ifail stays -1 for GLPK results. f is compared only when both verdicts are Optimal.
struct Result {
    Verdict verdict = Verdict::Other;
    double f = 0.0;
    int ifail = -1;
};

// m is passed as the leading dimension of a, and the workspace is sized by la01bdWorkspaceSize(m).
// x and ind are sized n and m and are not read afterwards; only f and ifail decide the Result.
Result solveLa01bd(const Program& p) {
    std::vector<double> x(p.n), w(la01bdWorkspaceSize(p.m));
    std::vector<int> ind(p.m);
    Result r;
    la01bd(p.n, p.m, p.k, p.a, p.b, p.c, x, r.f, p.m, 0, ind, w, r.ifail);
    if (r.ifail == kLpOptimal) r.verdict = Verdict::Optimal;
    if (r.ifail == kLpInfeasible) r.verdict = Verdict::Infeasible;
    if (r.ifail == kLpUnbounded) r.verdict = Verdict::Unbounded;
    return r;
}

#ifdef TARVEX_HAVE_GLPK
// GLPK numbers rows and columns from 1, hence the +1 offsets. The triplet arrays start with a
// dummy entry at index 0, which glp_load_matrix skips, so the count passed is size − 1. Only
// nonzero coefficients are loaded.
Result solveGlpk(const Program& p) {
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_rows(lp, p.m);
    glp_add_cols(lp, p.n);
    for (int i = 0; i < p.m; ++i)
        glp_set_row_bnds(lp, i + 1, i < p.k ? GLP_UP : GLP_FX, p.b[i], p.b[i]);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    for (int j = 0; j < p.n; ++j) {
        glp_set_col_bnds(lp, j + 1, GLP_LO, 0.0, 0.0);
        glp_set_obj_coef(lp, j + 1, p.c[j]);
        for (int i = 0; i < p.m; ++i)
            if (p.at(i, j) != 0.0) {
                ia.push_back(i + 1);
                ja.push_back(j + 1);
                ar.push_back(p.at(i, j));
            }
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    // With presolve on, an infeasible or unbounded program can make glp_simplex return an error
    // code instead of setting a status. That would leave the verdict Other and fail the assertion
    // in the random test.
    parm.presolve = GLP_OFF;
    Result r;
    if (glp_simplex(lp, &parm) == 0) {
        const int status = glp_get_status(lp);
        if (status == GLP_OPT) r.verdict = Verdict::Optimal;
        if (status == GLP_NOFEAS) r.verdict = Verdict::Infeasible;
        if (status == GLP_UNBND) r.verdict = Verdict::Unbounded;
        r.f = glp_get_obj_val(lp);
    }
    glp_delete_prob(lp);
    return r;
}
#endif

// Rank of the equality rows by elimination: la01bd refuses linearly dependent equality
// rows (IFAIL 4), so the generator avoids them.
bool equalitiesIndependent(const Program& p) {
    // Only rows k..m−1, the equalities, are copied. With no equality rows the loop below does
    // nothing and the result is true.
    std::vector<std::vector<double>> rows;
    for (int i = p.k; i < p.m; ++i) {
        std::vector<double> r(p.n);
        for (int j = 0; j < p.n; ++j) r[j] = p.at(i, j);
        rows.push_back(r);
    }
    const int count = static_cast<int>(rows.size());
    // This is elimination without row swaps. Each row takes its largest entry above 1e-8 as pivot
    // and is subtracted from every later row. For example, with rows (1, 2) and (2, 4) the pivot
    // is column 1, value 2; the factor 4/2 = 2 turns the second row into (0, 0), which has no
    // pivot, so the result is false.
    for (int r = 0; r < count; ++r) {
        int col = -1;
        double best = 1e-8;
        for (int j = 0; j < p.n; ++j)
            if (std::fabs(rows[r][j]) > best) {
                best = std::fabs(rows[r][j]);
                col = j;
            }
        if (col < 0) return false;
        for (int s = r + 1; s < count; ++s) {
            const double f = rows[s][col] / rows[r][col];
            for (int j = 0; j < p.n; ++j) rows[s][j] -= f * rows[r][j];
        }
    }
    return true;
}

enum class Kind { General, Degenerate, EqualityHeavy };

// The loop redraws the whole program until the equality rows are independent. minK = max(0, m − n)
// keeps the equalities at most n. EqualityHeavy raises the equality count to at least three
// quarters of the maximum: with maxEqualities = 10 it is at least 10 − 10/4 = 8.
Program randomProgram(std::mt19937& rng, Kind kind) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0), positive(0.0, 1.0);
    std::uniform_int_distribution<int> small(-2, 2);
    for (;;) {
        Program p;
        p.n = std::uniform_int_distribution<int>(2, 40)(rng);
        p.m = std::uniform_int_distribution<int>(1, 25)(rng);
        const int minK = std::max(0, p.m - p.n);
        const int maxEqualities = p.m - minK;
        int equalities = std::uniform_int_distribution<int>(0, maxEqualities)(rng);
        if (kind == Kind::EqualityHeavy)
            equalities = std::max(equalities, maxEqualities - maxEqualities / 4);
        p.k = p.m - equalities;
        p.a.assign(std::size_t(p.m) * p.n, 0.0);
        // In degenerate programs a coefficient is zero with probability 0.4; otherwise it is an
        // integer in −2..2, which can itself be zero.
        for (int j = 0; j < p.n; ++j)
            for (int i = 0; i < p.m; ++i)
                p.at(i, j) =
                    kind == Kind::Degenerate ? (positive(rng) < 0.4 ? 0.0 : small(rng)) : unit(rng);
        if (!equalitiesIndependent(p)) continue;
        // Right-hand side: from a non-negative point (feasible), with the inequality
        // rows tight at it in the degenerate programs, or random (often infeasible).
        const bool fromPoint = positive(rng) < 0.7;
        // In degenerate programs 60% of the entries of x0 are zero and the rest are floor(3u),
        // that is 0, 1 or 2. Otherwise 20% are zero and the rest lie in [0, 2).
        std::vector<double> x0(p.n);
        for (double& v : x0)
            v = positive(rng) < (kind == Kind::Degenerate ? 0.6 : 0.2)
                    ? 0.0
                    : (kind == Kind::Degenerate ? std::floor(3.0 * positive(rng))
                                                : 2.0 * positive(rng));
        p.b.resize(p.m);
        for (int i = 0; i < p.m; ++i) {
            if (!fromPoint) {
                p.b[i] = kind == Kind::Degenerate ? small(rng) : unit(rng);
                continue;
            }
            // b = a·x0 makes x0 satisfy every row. Only an inequality row that is not tight gets a
            // positive slack added, so equality rows and every degenerate row pass through x0
            // exactly.
            double sum = 0.0;
            for (int j = 0; j < p.n; ++j) sum += p.at(i, j) * x0[j];
            const bool tight = kind == Kind::Degenerate || positive(rng) < 0.3;
            p.b[i] = sum + (i < p.k && !tight ? positive(rng) : 0.0);
        }
        // Costs of either sign make some feasible programs unbounded.
        const bool positiveCosts = positive(rng) < 0.5;
        p.c.resize(p.n);
        // For degenerate programs with positive costs, 1 + small + 2 lies in 1..5. Each
        // positive-cost draw, degenerate or not (0.1 + u), therefore keeps the objective bounded
        // below over x ≥ 0.
        for (double& v : p.c)
            v = kind == Kind::Degenerate ? (positiveCosts ? 1 + small(rng) + 2 : small(rng))
                                         : (positiveCosts ? 0.1 + positive(rng) : unit(rng));
        return p;
    }
}

TEST(La01bdGlpk, SameVerdictAndOptimumAsGlpkOnRandomPrograms) {
#ifndef TARVEX_HAVE_GLPK
    GTEST_SKIP() << "GLPK (libglpk-dev) is not installed";
#else
    // The fixed seed draws the same 2400 programs on every run, so a failing trial number
    // reproduces.
    std::mt19937 rng(20261213);
    // Rows are Kind and columns are Verdict in declaration order; Other has no column.
    int counts[3][3] = {}; // kind x verdict
    int disagreements = 0;
    for (int trial = 0; trial < 2400; ++trial) {
        // The kinds cycle General, Degenerate, EqualityHeavy, so each kind gets 800 trials.
        const Kind kind = static_cast<Kind>(trial % 3);
        const Program p = randomProgram(rng, kind);
        const Result ours = solveLa01bd(p);
        const Result glpk = solveGlpk(p);
        SCOPED_TRACE("trial " + std::to_string(trial) + " N=" + std::to_string(p.n) +
                     " M=" + std::to_string(p.m) + " K=" + std::to_string(p.k) +
                     " IFAIL=" + std::to_string(ours.ifail));
        ASSERT_NE(glpk.verdict, Verdict::Other);
        // Optimal objectives must agree within 1e-7 times max(1, |f|). For example, a GLPK
        // objective of −1250 allows a difference of 1.25e-4.
        const bool agree = ours.verdict == glpk.verdict &&
                           (ours.verdict != Verdict::Optimal ||
                            std::fabs(ours.f - glpk.f) <= 1e-7 * std::max(1.0, std::fabs(glpk.f)));
        EXPECT_TRUE(agree) << "la01bd " << name(ours.verdict) << " " << ours.f << ", GLPK "
                           << name(glpk.verdict) << " " << glpk.f;
        if (!agree) ++disagreements;
        if (glpk.verdict != Verdict::Other)
            ++counts[static_cast<int>(kind)][static_cast<int>(glpk.verdict)];
    }
    // The counts are printed rather than asserted, to show how the programs spread over the
    // verdicts of each kind.
    std::printf("la01bd against GLPK, 2400 programs (optimal/infeasible/unbounded): general "
                "%d/%d/%d, degenerate %d/%d/%d, equality-heavy %d/%d/%d; %d disagreements\n",
                counts[0][0], counts[0][1], counts[0][2], counts[1][0], counts[1][1], counts[1][2],
                counts[2][0], counts[2][1], counts[2][2], disagreements);
#endif
}

// Beale's example cycles under the largest-coefficient rule with ties to the first row:
// minimise -0.75 x4 + 20 x5 - 0.5 x6 + 6 x7 subject to 0.25 x4 - 8 x5 - x6 + 9 x7 <= 0,
// 0.5 x4 - 12 x5 - 0.5 x6 + 3 x7 <= 0, x6 <= 1; the optimum is -1.25 at x4 = 1, x6 = 1.
TEST(La01bdGlpk, BealesCyclingExampleReachesItsOptimum) {
    Program p;
    p.n = 4;
    p.m = 3;
    p.k = 3;
    // The columns are x4..x7 in order, each listing its three row coefficients; k = m, so all
    // three rows are inequalities.
    p.a = {0.25, 0.5, 0.0, -8.0, -12.0, 0.0, -1.0, -0.5, 1.0, 9.0, 3.0, 0.0};
    p.b = {0.0, 0.0, 1.0};
    p.c = {-0.75, 20.0, -0.5, 6.0};
    const Result ours = solveLa01bd(p);
    EXPECT_EQ(ours.ifail, kLpOptimal);
    EXPECT_NEAR(ours.f, -1.25, 1e-12);
#ifdef TARVEX_HAVE_GLPK
    EXPECT_NEAR(solveGlpk(p).f, -1.25, 1e-12);
#endif
}

} // namespace
} // namespace tarvex::engine
