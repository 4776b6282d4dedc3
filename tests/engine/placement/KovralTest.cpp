/*
 * Checks KOVRAL's optimum, status and iteration counts against exhaustive search and against
 * hand-worked programs, and checks its input checks and reports against the exact lines they
 * print. Each test builds a Program in row-major form and fills the 21-word INPUT vector through
 * controls, adjusting single words where needed. It then calls solve, which converts the data to
 * KOVRAL's layout and collects the status, answer and console text. The imbedded linear program is
 * driven directly through attach and then solve, with a workspace sized by words.
 */
#include "engine/placement/Kovral.h"

#include "engine/placement/KovralLinearProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// KOVRAL against an independent answer: every point of the integer box enumerated in the
// test, on random set covering, knapsack and general programs; and its input checks.
namespace tarvex::engine {
namespace {

// A test program: row types kt are negative for at least, positive for at most and zero for
// equality, as satisfies reads them; u is used only when bounds is set, otherwise every variable
// lies in 0..1.
struct Program {
    int m = 0;
    int n = 0;
    std::vector<double> a; // row-major here, passed column-major
    std::vector<int> kt;
    std::vector<double> b;
    std::vector<double> c;
    std::vector<double> u;
    bool maximize = false;
    bool bounds = false;
    // Row i starts at i * n, so with n = 4 the entry at(1, 2) is a[6].
    double& at(int i, int j) { return a[static_cast<std::size_t>(i * n + j)]; }
    double at(int i, int j) const { return a[static_cast<std::size_t>(i * n + j)]; }
};

// The status is copied from output[0], and console holds everything KOVRAL wrote to its stream.
struct Answer {
    int status = 0;
    double z = 0.0;
    std::vector<double> x;
    int output[4] = {};
    std::string console;
};

// The row and column counts are each written twice, and the tests show in[2] must lie in 1..m and
// in[3] in 1..n. The workspace length comes from kovralWorkspace. The limit of 100000 in in[10]
// lets the random programs run to completion.
std::vector<int> controls(const Program& p) {
    std::vector<int> in(21, 0);
    in[0] = p.m;
    in[1] = p.n;
    in[2] = p.m;
    in[3] = p.n;
    in[4] = p.maximize ? 1 : 0;
    in[5] = static_cast<int>(kovralWorkspace(p.m, p.n));
    in[6] = 1;
    in[7] = p.bounds ? 1 : 0;
    in[10] = 100000;
    return in;
}

// KOVRAL takes the matrix column-major, so entry (i, j) moves to j * m + i. With m = 2, entry (1,
// 0) lands at index 1.
Answer solve(const Program& p, std::vector<int> in, const char* outputFile = "") {
    std::vector<double> columnMajor(static_cast<std::size_t>(p.m * p.n));
    for (int i = 0; i < p.m; ++i)
        for (int j = 0; j < p.n; ++j)
            columnMajor[static_cast<std::size_t>(j * p.m + i)] = p.at(i, j);
    std::vector<double> u = p.u;
    // Programs without bounds leave u empty or short, so it is padded with 1.0 to n entries. Any
    // given bounds keep their values.
    u.resize(static_cast<std::size_t>(p.n), 1.0);
    // At least one word, so data() points at storage even when a test sets in[5] to zero or below.
    std::vector<double> work(static_cast<std::size_t>(std::max<long>(in[5], 1)));
    Answer answer;
    // The -7 values let the input-check tests see that a rejected call leaves x and z untouched.
    answer.x.assign(static_cast<std::size_t>(p.n), -7.0);
    answer.z = -7.0;
    std::ostringstream console;
    KOVRAL(columnMajor.data(), p.kt.data(), p.b.data(), p.c.data(), u.data(), in.data(), "title",
           outputFile, "", answer.z, answer.x.data(), answer.output, work.data(), console);
    answer.status = answer.output[0];
    answer.console = console.str();
    return answer;
}

bool satisfies(const Program& p, const std::vector<double>& x) {
    for (int i = 0; i < p.m; ++i) {
        double lhs = 0.0;
        for (int j = 0; j < p.n; ++j) lhs += p.at(i, j) * x[static_cast<std::size_t>(j)];
        const double b = p.b[static_cast<std::size_t>(i)];
        const int t = p.kt[static_cast<std::size_t>(i)];
        if (t < 0 && lhs < b - 1e-9) return false;
        if (t > 0 && lhs > b + 1e-9) return false;
        if (t == 0 && std::fabs(lhs - b) > 1e-9) return false;
    }
    return true;
}

double objective(const Program& p, const std::vector<double>& x) {
    double z = 0.0;
    for (int j = 0; j < p.n; ++j)
        z += p.c[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
    return z;
}

// Every integer point of the box; false when none is feasible.
bool bruteForce(const Program& p, double& best) {
    // Works like an odometer: digit j counts from 0 to its top, then resets to 0 and carries into
    // digit j + 1. With two 0..1 variables the points run (0,0), (1,0), (0,1), (1,1). The fifth
    // step carries out of every digit, so j reaches n and the loop ends.
    std::vector<double> x(static_cast<std::size_t>(p.n), 0.0);
    bool found = false;
    while (true) {
        if (satisfies(p, x)) {
            const double z = objective(p, x);
            // The first feasible point always sets best. Later points replace it only when better
            // in the program's sense, so best is left unchanged when no point is feasible.
            if (!found || (p.maximize ? z > best : z < best)) best = z;
            found = true;
        }
        int j = 0;
        for (; j < p.n; ++j) {
            const double top = p.bounds ? p.u[static_cast<std::size_t>(j)] : 1.0;
            if (x[static_cast<std::size_t>(j)] < top) {
                x[static_cast<std::size_t>(j)] += 1.0;
                break;
            }
            x[static_cast<std::size_t>(j)] = 0.0;
        }
        if (j == p.n) return found;
    }
}

// A row with no ones can never reach 1, so some of these programs are infeasible. Each cost is
// drawn from 1..20.
Program setCovering(std::mt19937& rng) {
    Program p;
    p.m = std::uniform_int_distribution<int>(2, 7)(rng);
    p.n = std::uniform_int_distribution<int>(2, 10)(rng);
    p.a.assign(static_cast<std::size_t>(p.m * p.n), 0.0);
    std::bernoulli_distribution cover(0.35);
    for (int i = 0; i < p.m; ++i)
        for (int j = 0; j < p.n; ++j) p.at(i, j) = cover(rng) ? 1.0 : 0.0;
    p.kt.assign(static_cast<std::size_t>(p.m), -1);
    p.b.assign(static_cast<std::size_t>(p.m), 1.0);
    std::uniform_int_distribution<int> cost(1, 20);
    for (int j = 0; j < p.n; ++j) p.c.push_back(cost(rng));
    return p;
}

// All weights are positive and every right side is at least 5, so the zero point always satisfies
// the at-most rows. These knapsacks are therefore never infeasible.
Program knapsack(std::mt19937& rng) {
    Program p;
    p.m = std::uniform_int_distribution<int>(1, 2)(rng);
    p.n = std::uniform_int_distribution<int>(2, 6)(rng);
    p.maximize = true;
    p.bounds = true;
    std::uniform_int_distribution<int> weight(1, 9);
    for (int i = 0; i < p.m * p.n; ++i) p.a.push_back(weight(rng));
    p.kt.assign(static_cast<std::size_t>(p.m), 1);
    for (int i = 0; i < p.m; ++i) p.b.push_back(std::uniform_int_distribution<int>(5, 25)(rng));
    for (int j = 0; j < p.n; ++j) {
        p.c.push_back(weight(rng));
        p.u.push_back(std::uniform_int_distribution<int>(1, 3)(rng));
    }
    return p;
}

// Mixed signs, row types and right sides make both infeasible and unbounded-looking relaxations
// possible. The box stays small, at most 3^6 = 729 points when the bounds reach 2.
Program general(std::mt19937& rng) {
    Program p;
    p.m = std::uniform_int_distribution<int>(1, 4)(rng);
    p.n = std::uniform_int_distribution<int>(1, 6)(rng);
    p.maximize = std::bernoulli_distribution(0.5)(rng);
    p.bounds = std::bernoulli_distribution(0.5)(rng);
    std::uniform_int_distribution<int> coefficient(-5, 5);
    for (int i = 0; i < p.m * p.n; ++i) p.a.push_back(coefficient(rng));
    for (int i = 0; i < p.m; ++i) {
        p.kt.push_back(std::uniform_int_distribution<int>(-1, 1)(rng));
        p.b.push_back(std::uniform_int_distribution<int>(-4, 6)(rng));
    }
    for (int j = 0; j < p.n; ++j) {
        p.c.push_back(coefficient(rng));
        p.u.push_back(p.bounds ? std::uniform_int_distribution<int>(0, 2)(rng) : 1.0);
    }
    return p;
}

void expectMatchesBruteForce(const Program& p, int rule, int trial) {
    SCOPED_TRACE("trial " + std::to_string(trial) + " rule " + std::to_string(rule));
    std::vector<int> in = controls(p);
    // in[12] selects the search rule, and the random test runs both 0 and 1 on every program.
    in[12] = rule;
    const Answer answer = solve(p, in);
    double best = 0.0;
    if (!bruteForce(p, best)) {
        EXPECT_EQ(answer.status, kKovralInfeasible);
        return;
    }
    // This is an assertion so that x is not checked when no optimum was reported.
    ASSERT_EQ(answer.status, kKovralOptimal);
    EXPECT_TRUE(satisfies(p, answer.x));
    EXPECT_DOUBLE_EQ(objective(p, answer.x), best);
    EXPECT_DOUBLE_EQ(answer.z, best);
    for (int j = 0; j < p.n; ++j) {
        EXPECT_GE(answer.x[static_cast<std::size_t>(j)], 0.0);
        EXPECT_LE(answer.x[static_cast<std::size_t>(j)],
                  p.bounds ? p.u[static_cast<std::size_t>(j)] : 1.0);
    }
}

TEST(KovralBruteForce, RandomProgramsOfEachKindReachTheEnumeratedOptimum) {
    // The fixed seed makes every run see the same 180 programs.
    std::mt19937 rng(20261211);
    Program (*makers[])(std::mt19937&) = {setCovering, knapsack, general};
    int infeasible = 0;
    for (auto make : makers) {
        for (int trial = 0; trial < 60; ++trial) {
            const Program p = make(rng);
            double best = 0.0;
            // Counts the programs that enumeration finds infeasible, across all three kinds.
            if (!bruteForce(p, best)) ++infeasible;
            expectMatchesBruteForce(p, 0, trial);
            expectMatchesBruteForce(p, 1, trial);
        }
    }
    // The general programs include infeasible ones, so that answer is exercised too.
    EXPECT_GT(infeasible, 0);
}

TEST(KovralBruteForce, SetCoveringReturnsTheCheapestCover) {
    // Rows {1,2}, {2,3}, {1,3}: covers are any two columns or column 4 (covers all) alone.
    Program p;
    p.m = 3;
    p.n = 4;
    // Row-major rows (1,1,0,1), (0,1,1,1) and (1,0,1,1).
    p.a = {1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    p.kt = {-1, -1, -1};
    p.b = {1, 1, 1};
    p.c = {3, 4, 5, 8};
    const Answer answer = solve(p, controls(p));
    ASSERT_EQ(answer.status, kKovralOptimal);
    EXPECT_DOUBLE_EQ(answer.z, 7.0); // columns 1 and 2 (3 + 4) beat column 4 (8)
    EXPECT_EQ(answer.x, (std::vector<double>{1, 1, 0, 0}));
}

TEST(KovralEdgeCases, FeasibleZeroPointSolvesInOneIteration) {
    Program p;
    // The single row is x1 + 2 x2 + 3 x3 <= 4, which zero satisfies. With no negative cost,
    // minimizing keeps every variable at 0, and KOVRAL reports 1 in both output[1] and output[2].
    p.m = 1;
    p.n = 3;
    p.a = {1, 2, 3};
    p.kt = {1};
    p.b = {4};
    p.c = {1, 2, 0};
    const Answer answer = solve(p, controls(p));
    EXPECT_EQ(answer.status, kKovralOptimal);
    EXPECT_EQ(answer.output[1], 1);
    EXPECT_EQ(answer.output[2], 1);
    EXPECT_EQ(answer.x, (std::vector<double>{0, 0, 0}));
}

TEST(KovralEdgeCases, IterationLimitKeepsTheBestIncumbentAndZeroMeansFiveThousand) {
    // Cover the nine pairs {j, j+1} of a ring of nine columns at equal costs: the
    // relaxation is all halves, so the search has to branch.
    Program p;
    p.m = 9;
    p.n = 9;
    p.a.assign(81, 0.0);
    // Row i has ones in columns i and (i + 1) mod 9, so row 8 wraps round to column 0. An odd ring
    // of nine needs five columns, for an optimum of 15 against a relaxation of 9 * 0.5 * 3 = 13.5.
    for (int i = 0; i < 9; ++i) p.at(i, i) = p.at(i, (i + 1) % 9) = 1.0;
    p.kt.assign(9, -1);
    p.b.assign(9, 1.0);
    p.c.assign(9, 3.0);
    std::vector<int> in = controls(p);
    // A limit of 0 selects the default, so the full run must finish within
    // kKovralDefaultIterationLimit iterations.
    in[10] = 0;
    const Answer full = solve(p, in);
    EXPECT_EQ(full.status, kKovralOptimal);
    EXPECT_LE(full.output[1], kKovralDefaultIterationLimit);
    double best = 0.0;
    ASSERT_TRUE(bruteForce(p, best));
    EXPECT_DOUBLE_EQ(full.z, best);

    // One iteration short of the full run: stopped at the limit, with the best cover
    // found by then, if any.
    ASSERT_GT(full.output[1], 1);
    // One iteration fewer than the full run needed, which must stop the search with the
    // iteration-limit status.
    in[10] = full.output[1] - 1;
    const Answer limited = solve(p, in);
    EXPECT_EQ(limited.status, kKovralIterationLimit);
    EXPECT_EQ(limited.output[1], in[10]);
    // x and z are checked only when output[2] reports at least one, since otherwise the run may
    // have stopped before finding a cover.
    if (limited.output[2] > 0) {
        EXPECT_TRUE(satisfies(p, limited.x));
        EXPECT_DOUBLE_EQ(limited.z, objective(p, limited.x));
    }
}

// The imbedded linear program on small programs worked by hand (rows in slack form:
// s(i) + sum d(i, j) y(j) >= 0).
TEST(KovralImbeddedProgram, SolvesHandWorkedRelaxations) {
    struct Case {
        const char* name;
        int rows;
        // Each row is read as s(i) + sum d(i, j) y(j) >= 0, so s = -1 with unit entries means the
        // sum must be at least 1.
        std::vector<double> d; // column-major
        std::vector<double> s;
        std::vector<double> c;
        std::vector<double> bound;
        std::vector<double> fixed;
        KovralLinearProgram::Outcome outcome;
        double z;
        std::vector<double> y;
    };
    const Case cases[] = {
        // Cover the pairs {1,2}, {2,3}, {1,3} at unit cost: a half of each, z = 1.5.
        {"triangle cover",
         3,
         {1, 0, 1, 1, 1, 0, 0, 1, 1},
         {-1, -1, -1},
         {1, 1, 1},
         {1, 1, 1},
         {0, 0, 0},
         KovralLinearProgram::kOptimal,
         1.5,
         {0.5, 0.5, 0.5}},
        // y1 + y2 >= 3 at costs 1 and 2, y1 <= 2: y1 at its bound, y2 = 1, z = 4.
        {"bounded",
         1,
         {1, 1},
         {-3},
         {1, 2},
         {2, 5},
         {0, 0},
         KovralLinearProgram::kOptimal,
         4.0,
         {2, 1}},
        // The same with y1 fixed by the partial solution: y2 = 3 alone, z = 6.
        {"fixed",
         1,
         {1, 1},
         {-3},
         {1, 2},
         {2, 5},
         {1, 0},
         KovralLinearProgram::kOptimal,
         6.0,
         {0, 3}},
        // y1 + y2 >= 3 with both at most 1.
        {"infeasible",
         1,
         {1, 1},
         {-3},
         {1, 1},
         {1, 1},
         {0, 0},
         KovralLinearProgram::kInfeasible,
         0.0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.c.size());
        // The workspace must hold KovralLinearProgram::words(rows, n) values before attach.
        std::vector<double> work(static_cast<std::size_t>(KovralLinearProgram::words(c.rows, n)));
        KovralLinearProgram lp;
        lp.attach(work.data(), c.rows, n);
        ASSERT_EQ(lp.solve(c.d.data(), c.s.data(), c.c.data(), c.bound.data(), c.fixed.data(), 50),
                  c.outcome);
        // Infeasible outcomes carry no objective or values, so only the status is compared.
        if (c.outcome != KovralLinearProgram::kOptimal) continue;
        EXPECT_NEAR(lp.objective(), c.z, 1e-12);
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(lp.value(j), c.y[static_cast<std::size_t>(j)], 1e-12);
    }
}

// The count of one fathoming reason in the solution report's iteration summary.
int fathomed(const std::string& report, const std::string& reason) {
    // Returns -1 when the report lacks the line, for example when in[18] asks for no summary.
    const std::size_t at = report.find("NUMBER OF TIMES FATHOMED BY " + reason);
    if (at == std::string::npos) return -1;
    // Skips the 28-character prefix and 40 further columns, so the search starts after the reason
    // text, which can itself contain digits. The count is the first number found after that.
    return std::stoi(report.substr(report.find_first_of("0123456789", at + 28 + 40)));
}

TEST(KovralImbeddedProgram, FathomsSetCoveringsAndHonoursTheNearOptimalityTolerance) {
    std::mt19937 rng(815);
    int programFathoms = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Program p = setCovering(rng);
        double best = 0.0;
        const bool feasible = bruteForce(p, best);
        for (int tolerance : {0, 4}) {
            std::vector<int> in = controls(p);
            // Tolerance 4 lets the search stop at any cover costing at most 4 more than the
            // enumerated optimum, hence the two bounds below.
            in[11] = tolerance;
            in[18] = 2; // solution report with the iteration summary
            const Answer answer = solve(p, in);
            if (!feasible) {
                EXPECT_EQ(answer.status, kKovralInfeasible);
                continue;
            }
            ASSERT_EQ(answer.status, kKovralOptimal);
            EXPECT_TRUE(satisfies(p, answer.x));
            EXPECT_LE(objective(p, answer.x), best + tolerance);
            EXPECT_GE(objective(p, answer.x), best);
            // Sums the fathom counts of the two linear-program reasons across all runs.
            programFathoms += fathomed(answer.console, "INTEGER DUALS") +
                              fathomed(answer.console, "IMBEDDED L.P. SURROGATE");
        }
    }
    // The linear program, not only the simple tests, ends branches of the search.
    EXPECT_GT(programFathoms, 0);
}

// The rows are x1 + x2 >= 1 and x1 - x2 <= 0, at costs 2 and 3. (1, 0) breaks the second row, so
// the optimum is (0, 1) with z = 3.
Program smallProgram() {
    Program p;
    p.m = 2;
    p.n = 2;
    p.a = {1, 1, 1, -1};
    p.kt = {-1, 1};
    p.b = {1, 0};
    p.c = {2, 3};
    return p;
}

TEST(KovralInputChecks, IllegalRowTypeListsKtAndLeavesTheAnswerAlone) {
    Program p = smallProgram();
    // The value 2 is outside -1..1, so KOVRAL rejects the data and prints the whole kt vector.
    p.kt = {-1, 2};
    const Answer answer = solve(p, controls(p));
    EXPECT_EQ(answer.status, kKovralDataError);
    EXPECT_NE(answer.console.find("*** ERROR, ILLEGAL VALUES IN KT.  KT CONTAINS\n"
                                  "          -1           2\n"),
              std::string::npos)
        << answer.console;
    EXPECT_EQ(answer.x, (std::vector<double>{-7, -7}));
    EXPECT_EQ(answer.z, -7.0);
}

TEST(KovralInputChecks, EachInconsistentControlHasItsLine) {
    struct Case {
        int index; // 0-based into INPUT
        int value;
        const char* line;
    };
    // The least workspace for two rows and two columns. The message prints it in eight columns, so
    // it is formatted the same way before the search.
    const long minimum = kovralWorkspace(2, 2);
    char small[64];
    std::snprintf(small, sizeof small, " MUST BE AT LEAST%8ld", minimum);
    // Each case puts one out-of-range value into a single INPUT word (0-based index) and names the
    // line KOVRAL prints for it.
    const Case cases[] = {
        {2, 0, "INPUT(3) NON-POSITIVE OR EXCEEDS INPUT(1)"},
        {2, 3, "INPUT(3) NON-POSITIVE OR EXCEEDS INPUT(1)"},
        {3, 3, "INPUT(4) NON-POISTIVE OR EXCEEDS INPUT(2)"},
        {5, static_cast<int>(minimum - 1), small},
        {4, 2, "INPUT( 5) NOT 0 OR 1"},
        {14, 5, "INPUT(15) NOT 0 OR 1"},
        {15, 3, "INPUT(16) NOT 0, 1, OR 2"},
        {19, -1, "INPUT(20) NOT 0, 1, OR 2"},
    };
    for (const Case& c : cases) {
        const Program p = smallProgram();
        std::vector<int> in = controls(p);
        in[static_cast<std::size_t>(c.index)] = c.value;
        const Answer answer = solve(p, in);
        EXPECT_EQ(answer.status, kKovralDataError) << c.line;
        EXPECT_NE(answer.console.find("*** ERROR, INCONSISTENT DATA IN INPUT."), std::string::npos);
        EXPECT_NE(answer.console.find(std::string(c.line) + "\n"), std::string::npos)
            << c.line << "\n"
            << answer.console;
    }
}

TEST(KovralReports, WidthIsClampedAndFiledOutputGoesToTheFile) {
    const Program p = smallProgram();
    std::vector<int> in = controls(p);
    in[14] = 1; // parameters
    in[18] = 2; // solution report with summary
    // Width 40 is raised to 72 and width 200 is lowered to 132, as the two parameter lines show.
    in[20] = 40;
    const Answer narrow = solve(p, in);
    EXPECT_NE(narrow.console.find("  72   MAXIMUM OUTPUT COLUMN WIDTH"), std::string::npos)
        << narrow.console;
    EXPECT_NE(narrow.console.find("SOLUTION IS OPTIMAL"), std::string::npos);
    EXPECT_NE(narrow.console.find("NUMBER OF TIMES FATHOMED BY AN INFEASIBLE CONSTRAINT"),
              std::string::npos);
    in[20] = 200;
    EXPECT_NE(solve(p, in).console.find(" 132   MAXIMUM OUTPUT COLUMN WIDTH"), std::string::npos);

    const auto dir = std::filesystem::temp_directory_path() / "tarvex_kovral_report";
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "solution.txt").string();
    // With in[19] set to 2 and a file name given, the report goes to the file and nothing reaches
    // the console stream.
    in[19] = 2;
    const Answer filed = solve(p, in, name.c_str());
    EXPECT_EQ(filed.status, kKovralOptimal);
    EXPECT_EQ(filed.console, "");
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("S O L U T I O N    R E P O R T"), std::string::npos);
    // The directory is removed so later runs start without an old report.
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tarvex::engine
