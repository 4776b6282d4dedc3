// The basis LU checked against dense products: B x = b and B^T y = c must hold with the
// original matrix, before and after column replacements.
#include "engine/estimation/BasisFactor.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace tarvex::engine {
namespace {

using Dense = std::vector<std::vector<double>>; // [row][column], 1-based

struct RandomMatrix {
    int n;
    Dense a;
};

// A sparse non-singular matrix: a random permutation carries a strong entry into each
// column, a few more entries are scattered around it.
RandomMatrix randomMatrix(std::mt19937& rng, int n, int extra) {
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::uniform_int_distribution<int> index(1, n);
    RandomMatrix m{n, Dense(n + 1, std::vector<double>(n + 1, 0.0))};
    std::vector<int> perm(n + 1);
    for (int i = 1; i <= n; ++i) perm[i] = i;
    std::shuffle(perm.begin() + 1, perm.end(), rng);
    for (int j = 1; j <= n; ++j) m.a[perm[j]][j] = 3.0 + value(rng);
    for (int k = 0; k < extra; ++k) m.a[index(rng)][index(rng)] = value(rng);
    return m;
}

void load(CBasisFactor& lu, const RandomMatrix& m) {
    lu.begin(m.n);
    for (int i = 1; i <= m.n; ++i)
        for (int j = 1; j <= m.n; ++j)
            if (m.a[i][j] != 0.0) lu.add(i, j, m.a[i][j]);
}

// max_i |(A x)_i - b_i| (or with A^T).
double residual(const RandomMatrix& m, const std::vector<double>& x, const std::vector<double>& b,
                bool transposed) {
    double worst = 0.0;
    for (int i = 1; i <= m.n; ++i) {
        double s = 0.0;
        for (int j = 1; j <= m.n; ++j) s += (transposed ? m.a[j][i] : m.a[i][j]) * x[j];
        worst = std::max(worst, std::fabs(s - b[i]));
    }
    return worst;
}

void expectSolves(CBasisFactor& lu, const RandomMatrix& m, std::mt19937& rng) {
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::ostringstream console;
    for (bool transposed : {false, true}) {
        std::vector<double> b(m.n + 1), x(m.n + 1);
        for (int i = 1; i <= m.n; ++i) x[i] = b[i] = value(rng);
        ASSERT_EQ(lu.LA05BD(x.data(), transposed, console), CBasisFactor::kOk);
        EXPECT_LT(residual(m, x, b, transposed), 1e-10) << "transposed " << transposed;
    }
}

TEST(BasisFactorTest, SolvesRandomSparseMatricesBothWays) {
    auto lu = std::make_unique<CBasisFactor>();
    std::mt19937 rng(7);
    std::ostringstream console;
    for (int n : {1, 2, 5, 12, 40}) {
        for (int trial = 0; trial < 5; ++trial) {
            const RandomMatrix m = randomMatrix(rng, n, 2 * n);
            load(*lu, m);
            ASSERT_EQ(lu->LA05AD(console), CBasisFactor::kOk) << console.str();
            expectSolves(*lu, m, rng);
        }
    }
}

// The Markowitz choice keeps an arrow matrix sparse: eliminating the dense row and
// column last creates no fill, so the factors hold as many entries as the matrix.
TEST(BasisFactorTest, MarkowitzOrderAvoidsFillOnAnArrowMatrix) {
    auto lu = std::make_unique<CBasisFactor>();
    const int n = 30;
    RandomMatrix m{n, Dense(n + 1, std::vector<double>(n + 1, 0.0))};
    for (int i = 1; i <= n; ++i) {
        m.a[i][i] = 4.0;
        m.a[1][i] = m.a[i][1] = 1.0;
    }
    m.a[1][1] = 50.0;
    load(*lu, m);
    std::ostringstream console;
    ASSERT_EQ(lu->LA05AD(console), CBasisFactor::kOk);
    EXPECT_EQ(lu->factorEntryCount(), 3 * n - 2);
    std::mt19937 rng(3);
    expectSolves(*lu, m, rng);
}

// The threshold test refuses a tiny pivot even when it would be the sparsest choice.
TEST(BasisFactorTest, ThresholdKeepsTheSolutionAccurate) {
    auto lu = std::make_unique<CBasisFactor>();
    RandomMatrix m{2, Dense(3, std::vector<double>(3, 0.0))};
    m.a[1][1] = 1e-9;
    m.a[1][2] = 1.0;
    m.a[2][1] = 1.0;
    m.a[2][2] = 1.0;
    load(*lu, m);
    std::ostringstream console;
    ASSERT_EQ(lu->LA05AD(console), CBasisFactor::kOk);
    std::mt19937 rng(5);
    expectSolves(*lu, m, rng);
}

// A twin fed replaceSolved with the column's own solve must stay the same factors, to the
// last bit of every later solve; a solve of two right-hand sides at once gives each what
// its own solve gives.
TEST(BasisFactorTest, ColumnReplacementsMatchTheReplacedMatrix) {
    auto lu = std::make_unique<CBasisFactor>();
    auto twin = std::make_unique<CBasisFactor>();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> coin(0, 2);
    std::ostringstream console;
    const int n = 15;
    RandomMatrix m = randomMatrix(rng, n, 20);
    load(*lu, m);
    ASSERT_EQ(lu->LA05AD(console), CBasisFactor::kOk);
    load(*twin, m);
    ASSERT_EQ(twin->LA05AD(console), CBasisFactor::kOk);
    int replaced = 0;
    // More replacements than the update file holds: LA05CD asks for a refactorization.
    for (int step = 0; step < CBasisFactor::kMaxUpdates + 10; ++step) {
        const int k = 1 + step % n;
        std::vector<double> column(n + 1, 0.0);
        for (int i = 1; i <= n; ++i) column[i] = coin(rng) == 0 ? value(rng) : 0.0;
        column[1 + (step * 7) % n] += 2.5;
        std::vector<double> before = m.a[0];
        for (int i = 1; i <= n; ++i) std::swap(m.a[i][k], column[i]);
        std::vector<double> newColumn(n + 1);
        for (int i = 1; i <= n; ++i) newColumn[i] = m.a[i][k];
        std::vector<double> solved = newColumn;
        ASSERT_EQ(twin->LA05BD(solved.data(), false, console), CBasisFactor::kOk);
        // A solve of the basis before the replacement, to be carried over by applyUpdate.
        std::vector<double> rhs(n + 1), kept(n + 1);
        for (int i = 1; i <= n; ++i) kept[i] = rhs[i] = value(rng);
        ASSERT_EQ(lu->LA05BD(kept.data(), false, console), CBasisFactor::kOk);
        int code = lu->LA05CD(k, newColumn.data(), console);
        ASSERT_EQ(twin->replaceSolved(k, solved.data(), console), code);
        if (code == CBasisFactor::kSingularReplacement) {
            for (int i = 1; i <= n; ++i) std::swap(m.a[i][k], column[i]); // keep the old one
            continue;
        }
        if (code == CBasisFactor::kRefactor) {
            load(*lu, m);
            code = lu->LA05AD(console);
            load(*twin, m);
            ASSERT_EQ(twin->LA05AD(console), code);
        }
        ASSERT_EQ(code, CBasisFactor::kOk) << console.str();
        if (lu->updateCount() > 0) {
            lu->applyUpdate(lu->updateCount(), kept.data());
            ASSERT_EQ(lu->LA05BD(rhs.data(), false, console), CBasisFactor::kOk);
            EXPECT_EQ(kept, rhs);
        }
        for (bool transposed : {false, true}) {
            std::vector<double> x(n + 1), y(n + 1);
            for (int i = 1; i <= n; ++i) x[i] = y[i] = value(rng);
            ASSERT_EQ(lu->LA05BD(x.data(), transposed, console), CBasisFactor::kOk);
            ASSERT_EQ(twin->LA05BD(y.data(), transposed, console), CBasisFactor::kOk);
            EXPECT_EQ(x, y);
        }
        // Two right-hand sides in one pass get what a solve of each gives.
        std::vector<double> b(n + 1), c(n + 1);
        for (int i = 1; i <= n; ++i) b[i] = value(rng);
        c[1 + step % n] = 1.0; // one sparse, as the simplex's unit columns
        std::vector<double> bAlone = b, cAlone = c;
        ASSERT_EQ(lu->solveTwo(b.data(), c.data(), console), CBasisFactor::kOk);
        ASSERT_EQ(lu->LA05BD(bAlone.data(), false, console), CBasisFactor::kOk);
        ASSERT_EQ(lu->LA05BD(cAlone.data(), false, console), CBasisFactor::kOk);
        EXPECT_EQ(b, bAlone);
        EXPECT_EQ(c, cAlone);
        ++replaced;
        expectSolves(*lu, m, rng);
    }
    EXPECT_GT(replaced, CBasisFactor::kMaxUpdates);
}

TEST(BasisFactorTest, SingularReplacementIsRefusedAndTheFactorsStay) {
    auto lu = std::make_unique<CBasisFactor>();
    std::mt19937 rng(2);
    RandomMatrix m = randomMatrix(rng, 6, 6);
    load(*lu, m);
    std::ostringstream console;
    ASSERT_EQ(lu->LA05AD(console), CBasisFactor::kOk);
    // Column 3 replaced by a copy of column 5: the matrix would be singular.
    std::vector<double> copy(7);
    for (int i = 1; i <= 6; ++i) copy[i] = m.a[i][5];
    EXPECT_EQ(lu->LA05CD(3, copy.data(), console), CBasisFactor::kSingularReplacement);
    EXPECT_NE(console.str().find("SINGULAR MATRIX CREATED BY REPLACEMENT OF COL3"),
              std::string::npos);
    expectSolves(*lu, m, rng);
}

TEST(BasisFactorTest, MalformedMatricesAreReported) {
    struct Case {
        const char* name;
        int n;
        std::vector<std::array<double, 3>> entries;
        int code;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"order zero", 0, {}, CBasisFactor::kBadOrder, "N IS NOT POSITIVE"},
        {"entry outside",
         2,
         {{1, 1, 1.0}, {2, 3, 1.0}},
         CBasisFactor::kBadEntry,
         "ELEMENT2 IS IN ROW2 AND COLUMN3"},
        {"duplicate",
         2,
         {{1, 1, 1.0}, {2, 2, 1.0}, {1, 1, 2.0}},
         CBasisFactor::kDuplicate,
         "THERE IS MORE THAN ONE ENTRY IN ROW1 AND COLUMN1"},
        {"empty row",
         2,
         {{1, 1, 1.0}, {1, 2, 1.0}},
         CBasisFactor::kEmptyLine,
         "ROW2 HAS NO ELEMENTS"},
        {"dependent",
         3,
         {{1, 1, 1.0}, {2, 1, 2.0}, {1, 2, 2.0}, {2, 2, 4.0}, {3, 3, 1.0}},
         CBasisFactor::kDependent,
         "THE FOLLOWING COLUMNS ARE DEPENDENT"},
    };
    auto lu = std::make_unique<CBasisFactor>();
    for (const Case& c : cases) {
        lu->begin(c.n);
        for (const auto& e : c.entries)
            lu->add(static_cast<int>(e[0]), static_cast<int>(e[1]), e[2]);
        std::ostringstream console;
        EXPECT_EQ(lu->LA05AD(console), c.code) << c.name;
        EXPECT_NE(console.str().find(c.text), std::string::npos) << c.name << ": " << console.str();
        double b[4] = {0, 1, 1, 1};
        std::ostringstream after;
        EXPECT_EQ(lu->LA05BD(b, false, after), CBasisFactor::kNotFactored) << c.name;
        EXPECT_NE(after.str().find("EARLIER ENTRY GAVE ERROR RETURN"), std::string::npos);
    }
}

} // namespace
} // namespace tarvex::engine
