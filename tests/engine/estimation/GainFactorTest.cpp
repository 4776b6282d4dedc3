// The gain factors repeat the sparse solver to the last bit on random symmetric
// patterns: prepared from the pattern alone (the solver's ordering for a first factoring,
// its fill-in with the kept sequence for the later ones) or captured from a factored
// matrix; a pivot below the tolerance and a repeated position are refused.
#include "engine/estimation/GainFactor.h"
#include "tests/engine/sparse/SparseTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace {

using namespace tarvex::engine;
using namespace tarvex::test::sparse;

constexpr double kTol = 1.0E-6;

// One entry per position, in order of first appearance (the gain matrix has no copies).
Matrix distinct(const Matrix& m) {
    Matrix out;
    std::map<std::pair<int, int>, std::size_t> at;
    for (const Entry& e : m) {
        const auto [it, fresh] = at.emplace(std::make_pair(e.row, e.col), out.size());
        if (fresh) {
            out.push_back(e);
        } else {
            out[it->second].value += e.value;
        }
    }
    return out;
}

// The same pattern with new values, kept symmetric and diagonally dominant.
Matrix revalue(const Matrix& m, int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    std::map<std::pair<int, int>, double> offDiagonal;
    std::vector<double> rowSum(n + 1, 0.0);
    Matrix out = m;
    for (Entry& e : out) {
        if (e.row == e.col) continue;
        const auto key = std::make_pair(std::min(e.row, e.col), std::max(e.row, e.col));
        if (!offDiagonal.count(key)) offDiagonal[key] = val(gen);
        e.value = offDiagonal[key];
        rowSum[e.row] += std::fabs(e.value);
    }
    for (Entry& e : out)
        if (e.row == e.col) e.value = rowSum[e.row] + 0.5 + std::fabs(val(gen));
    return out;
}

std::vector<double> values(const Matrix& m) {
    std::vector<double> v(1, 0.0);
    for (const Entry& e : m) v.push_back(e.value);
    return v;
}

struct Pattern {
    std::vector<int> rows{0}, cols{0};
};

Pattern patternOf(const Matrix& m) {
    Pattern p;
    for (const Entry& e : m) {
        p.rows.push_back(e.row);
        p.cols.push_back(e.col);
    }
    return p;
}

int solveWithSolver(CSparseMatrix& s, const Matrix& m, std::vector<double>& b, int n, bool first) {
    load(s, m);
    std::ostringstream log;
    return SPARSE(s, b, n, s.entryCapacity(), kTol, 1, SparseOptions::gainMatrix(first), log);
}

TEST(GainFactorTest, RepeatsTheSolverBitForBit) {
    for (const auto& [n, perRow, seed] : {std::tuple{6, 2, 1u}, std::tuple{27, 3, 7u},
                                          std::tuple{40, 4, 11u}, std::tuple{55, 2, 23u}}) {
        SCOPED_TRACE(seed);
        auto storage = makeStorage();
        const Matrix first = distinct(randomMatrix(n, perRow, true, seed));
        std::vector<double> b = randomVector(n, seed + 1);
        ASSERT_EQ(solveWithSolver(*storage, first, b, n, true), 0);

        // Captured after the first factoring: its substitutions are the solver's.
        CGainFactor factor;
        ASSERT_TRUE(factor.capture(*storage, n, static_cast<int>(first.size())));
        for (unsigned r = 0; r < 3; ++r) {
            std::vector<double> viaSolver = randomVector(n, seed + 10 + r);
            std::vector<double> viaFactor = viaSolver;
            std::ostringstream log;
            ASSERT_EQ(SPARSE(*storage, viaSolver, n, storage->entryCapacity(), kTol, 0,
                             SparseOptions::gainMatrix(false), log),
                      0);
            factor.solve(viaFactor.data());
            EXPECT_EQ(viaFactor, viaSolver);
        }

        // The kept sequence: captured from the solver's second factoring, then repeated on
        // new values of the same pattern.
        const Matrix second = revalue(first, n, seed + 2);
        b = randomVector(n, seed + 3);
        ASSERT_EQ(solveWithSolver(*storage, second, b, n, false), 0);
        ASSERT_TRUE(factor.capture(*storage, n, static_cast<int>(second.size())));
        for (unsigned r = 0; r < 3; ++r) {
            const Matrix next = revalue(first, n, seed + 20 + r);
            std::vector<double> viaSolver = randomVector(n, seed + 30 + r);
            std::vector<double> viaFactor = viaSolver;
            ASSERT_EQ(solveWithSolver(*storage, next, viaSolver, n, false), 0);
            ASSERT_TRUE(factor.refactor(values(next).data(), kTol));
            factor.solve(viaFactor.data());
            EXPECT_EQ(viaFactor, viaSolver);
            // And it is the solution: checked against an independent dense solve.
            const std::vector<double> dense = denseSolve(next, n, randomVector(n, seed + 30 + r));
            for (int i = 1; i <= n; ++i) EXPECT_NEAR(viaFactor[i], dense[i], 1.0E-9);
        }
    }
}

// Both ways of finding an entry: by the position table and along the columns.
TEST(GainFactorTest, PreparedFromThePatternAsTheSolverFactors) {
    for (const auto& [n, perRow, seed, mapped] :
         {std::tuple{6, 1, 2u, true}, std::tuple{27, 3, 5u, true}, std::tuple{45, 3, 13u, true},
          std::tuple{60, 2, 17u, true}, std::tuple{27, 3, 5u, false},
          std::tuple{45, 3, 13u, false}}) {
        SCOPED_TRACE(seed);
        auto storage = makeStorage();
        const Matrix first = distinct(randomMatrix(n, perRow, true, seed));
        const Pattern pattern = patternOf(first);
        const int inputs = static_cast<int>(first.size());
        CGainFactor factor;
        if (!mapped) factor.setLargestMappedOrder(0);
        ASSERT_TRUE(factor.prepare(pattern.rows.data(), pattern.cols.data(), inputs, n,
                                   storage->entryCapacity(), nullptr));
        std::vector<double> viaSolver = randomVector(n, seed + 1);
        std::vector<double> viaFactor = viaSolver;
        ASSERT_EQ(solveWithSolver(*storage, first, viaSolver, n, true), 0);
        for (int k = 1; k <= n; ++k) {
            EXPECT_EQ(factor.pivotRow(k), storage->pivotRow(k));
            EXPECT_EQ(factor.pivotColumn(k), storage->pivotColumn(k));
        }
        ASSERT_TRUE(factor.refactor(values(first).data(), kTol));
        factor.solve(viaFactor.data());
        EXPECT_EQ(viaFactor, viaSolver);

        // The later factorings: the same structure switched to the kept sequence, and one
        // prepared for the sequence alone.
        factor.keepSequence();
        CGainFactor kept;
        if (!mapped) kept.setLargestMappedOrder(0);
        ASSERT_TRUE(kept.prepare(pattern.rows.data(), pattern.cols.data(), inputs, n,
                                 storage->entryCapacity(), storage.get()));
        for (unsigned r = 0; r < 3; ++r) {
            const Matrix next = revalue(first, n, seed + 40 + r);
            viaSolver = randomVector(n, seed + 50 + r);
            viaFactor = viaSolver;
            std::vector<double> viaKept = viaSolver;
            ASSERT_EQ(solveWithSolver(*storage, next, viaSolver, n, false), 0);
            ASSERT_TRUE(factor.refactor(values(next).data(), kTol));
            factor.solve(viaFactor.data());
            EXPECT_EQ(viaFactor, viaSolver);
            ASSERT_TRUE(kept.refactor(values(next).data(), kTol));
            kept.solve(viaKept.data());
            EXPECT_EQ(viaKept, viaSolver);
        }
    }
    // A pattern that is not symmetric, or lacks a diagonal, is left to the solver.
    const std::vector<int> rows{0, 1, 2, 1}, cols{0, 1, 2, 2};
    CGainFactor factor;
    EXPECT_FALSE(factor.prepare(rows.data(), cols.data(), 3, 2, 100, nullptr));
    const std::vector<int> rowsNoDiagonal{0, 1, 1, 2}, colsNoDiagonal{0, 1, 2, 1};
    EXPECT_FALSE(factor.prepare(rowsNoDiagonal.data(), colsNoDiagonal.data(), 3, 2, 100, nullptr));
}

// A structure prepared again for the same pattern (taken over from the call before) and
// one prepared after another pattern or a capture solve as the solver's first factoring.
TEST(GainFactorTest, PreparedAgainForTheSamePattern) {
    const int n = 27;
    auto storage = makeStorage();
    const Matrix first = distinct(randomMatrix(n, 3, true, 5u));
    const Matrix other = distinct(randomMatrix(n, 2, true, 6u));
    const Pattern pattern = patternOf(first), otherPattern = patternOf(other);
    const int inputs = static_cast<int>(first.size());
    std::vector<double> expected = randomVector(n, 9);
    const std::vector<double> b = expected;
    ASSERT_EQ(solveWithSolver(*storage, first, expected, n, true), 0);
    CGainFactor factor;
    auto expectFirstFactoring = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(factor.prepare(pattern.rows.data(), pattern.cols.data(), inputs, n,
                                   storage->entryCapacity(), nullptr));
        ASSERT_TRUE(factor.firstFactoring());
        ASSERT_TRUE(factor.refactor(values(first).data(), kTol));
        std::vector<double> x = b;
        factor.solve(x.data());
        EXPECT_EQ(x, expected);
        factor.keepSequence();
        factor.clear();
    };
    expectFirstFactoring("made");
    expectFirstFactoring("taken over");
    ASSERT_TRUE(factor.prepare(otherPattern.rows.data(), otherPattern.cols.data(),
                               static_cast<int>(other.size()), n, storage->entryCapacity(),
                               nullptr));
    expectFirstFactoring("after another pattern");
    std::vector<double> c = randomVector(n, 10);
    ASSERT_EQ(solveWithSolver(*storage, other, c, n, true), 0);
    ASSERT_TRUE(factor.capture(*storage, n, static_cast<int>(other.size())));
    expectFirstFactoring("after a capture");
}

// The entries of the inverse on the pattern of the factors, against the columns of an
// independent dense inverse, from factors prepared from the pattern and from captured
// ones; factors of a structure that is not symmetric are refused.
TEST(GainFactorTest, InverseOnThePatternOfTheFactors) {
    constexpr int kOrder = 40;
    using Square = std::vector<std::vector<double>>;
    for (const auto& [n, perRow, seed] :
         {std::tuple{6, 1, 3u}, std::tuple{27, 3, 8u}, std::tuple{40, 4, 19u}}) {
        SCOPED_TRACE(seed);
        auto storage = makeStorage();
        const Matrix g = revalue(distinct(randomMatrix(n, perRow, true, seed)), n, seed + 1);
        Square inverse(n + 1, std::vector<double>(n + 1, 0.0));
        for (int c = 1; c <= n; ++c) {
            std::vector<double> unit(n + 1, 0.0);
            unit[c] = 1.0;
            const std::vector<double> column = denseSolve(g, n, unit);
            for (int r = 1; r <= n; ++r) inverse[r][c] = column[r];
        }
        const int order = n; // a structured binding cannot be captured before C++20's last fixes
        auto expectOnPattern = [&](CGainFactor& factor) {
            Square z(kOrder + 1, std::vector<double>(kOrder + 1, 0.0));
            ASSERT_TRUE(factor.inverseOnPattern(z));
            for (const Entry& e : g) EXPECT_NEAR(z[e.row][e.col], inverse[e.row][e.col], 1.0E-12);
            for (int i = 1; i <= order; ++i) EXPECT_NEAR(z[i][i], inverse[i][i], 1.0E-12);
        };
        const Pattern pattern = patternOf(g);
        CGainFactor prepared;
        ASSERT_TRUE(prepared.prepare(pattern.rows.data(), pattern.cols.data(),
                                     static_cast<int>(g.size()), n, storage->entryCapacity(),
                                     nullptr));
        ASSERT_TRUE(prepared.refactor(values(g).data(), kTol));
        expectOnPattern(prepared);
        std::vector<double> b = randomVector(n, seed + 2);
        ASSERT_EQ(solveWithSolver(*storage, g, b, n, true), 0);
        CGainFactor captured;
        ASSERT_TRUE(captured.capture(*storage, n, static_cast<int>(g.size())));
        expectOnPattern(captured);
    }
    const int n = 12;
    auto storage = makeStorage();
    const Matrix lopsided = distinct(randomMatrix(n, 2, false, 29u));
    std::vector<double> b = randomVector(n, 30);
    ASSERT_EQ(solveWithSolver(*storage, lopsided, b, n, true), 0);
    CGainFactor factor;
    ASSERT_TRUE(factor.capture(*storage, n, static_cast<int>(lopsided.size())));
    std::vector<std::vector<double>> z(n + 1, std::vector<double>(n + 1, 0.0));
    EXPECT_FALSE(factor.inverseOnPattern(z));
}

TEST(GainFactorTest, RefusesASmallPivotAndARepeatedPosition) {
    const int n = 6;
    auto storage = makeStorage();
    const Matrix ring = ring6();
    std::vector<double> b = randomVector(n, 3);
    ASSERT_EQ(solveWithSolver(*storage, ring, b, n, true), 0);
    b = randomVector(n, 4);
    ASSERT_EQ(solveWithSolver(*storage, ring, b, n, false), 0);
    CGainFactor factor;
    ASSERT_TRUE(factor.capture(*storage, n, static_cast<int>(ring.size())));
    // A zero diagonal at the first pivot fails the solver's tolerance test.
    std::vector<double> v = values(ring);
    for (std::size_t e = 1; e < v.size(); ++e)
        if (ring[e - 1].row == ring[e - 1].col && storage->rowStep(ring[e - 1].row) == 1)
            v[e] = 0.0;
    EXPECT_FALSE(factor.refactor(v.data(), kTol));
    EXPECT_FALSE(factor.captured());

    // Two entries at one position would be summed by the solver; the program refuses them.
    Matrix twice = ring;
    twice.push_back({2, 4, -0.5});
    b = randomVector(n, 5);
    ASSERT_EQ(solveWithSolver(*storage, twice, b, n, true), 0);
    EXPECT_FALSE(factor.capture(*storage, n, static_cast<int>(twice.size())));
}

} // namespace
