#include "exchange/ConvergenceSummary.h"
#include "exchange/AnalysisVerdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The report's head as the engine writes it: title echo, the summary heading, its
// column captions and an empty line, then one line per half-iteration ('P' or 'Q' and
// the largest mismatch), then an empty line and the power flow report heading.
std::string report(const std::vector<std::pair<char, double>>& halves) {
    std::string text = " THREE BUS CASE\n  " + std::string(10, ' ') + "CONVERGENCE SUMMARY \n" +
                       "   ITER            DELP              DELQ\n\n";
    double counter = 0.0;
    char line[80];
    for (const auto& [kind, mismatch] : halves) {
        if (kind == 'P')
            std::snprintf(line, sizeof line, "  %5.1f  %16.6f\n", counter, mismatch);
        else
            std::snprintf(line, sizeof line, "  %5.1f%20s%16.6f\n", counter, "", mismatch);
        text += line;
        counter += 0.5;
    }
    return text +
           "\n  **************************** POWER FLOW REPORT ***************************\n";
}

// Tolerances 0.001 on both mismatches, a limit of three iterations.
TEST(ConvergenceSummary, TellsAConvergedRunFromOneThatUsedUpItsIterations) {
    const struct {
        const char* what;
        std::vector<std::pair<char, double>> halves;
        int iterations;
        bool converged;
        double largest;
    } cases[] = {
        {"stopped before the limit",
         {{'P', 0.9}, {'Q', 0.4}, {'P', 0.0004}, {'Q', 0.0002}},
         2,
         true,
         0.0004},
        {"converged in the last iteration on its Q half",
         {{'P', 0.9}, {'Q', 0.4}, {'P', 0.01}, {'Q', 0.02}, {'P', 0.0009}, {'Q', 0.0008}},
         3,
         true,
         0.0009},
        {"limit reached with the P mismatch above tolerance",
         {{'P', 0.9}, {'Q', 0.4}, {'P', 0.5}, {'Q', 0.0002}, {'P', 0.25}, {'Q', 0.0001}},
         3,
         false,
         0.25},
        {"limit reached with the last Q mismatch above tolerance",
         {{'P', 0.9}, {'Q', 0.4}, {'P', 0.5}, {'Q', 0.3}, {'P', 0.0002}, {'Q', 12.5}},
         3,
         false,
         12.5},
        {"no load bus: P lines only, the last above tolerance",
         {{'P', 0.9}, {'P', 0.05}, {'P', 0.002}},
         3,
         false,
         0.002},
        {"no load bus: P lines only, the last within tolerance",
         {{'P', 0.9}, {'P', 0.05}, {'P', 0.0002}},
         3,
         true,
         0.0002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto summary = CConvergenceSummary::Parse(report(c.halves));
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->Iterations(), c.iterations);
        EXPECT_EQ(summary->Converged(3, 0.001, 0.001), c.converged);
        ASSERT_TRUE(summary->LargestMismatch());
        EXPECT_DOUBLE_EQ(*summary->LargestMismatch(), c.largest);
    }
}

// A Newton-Raphson report: one P and one Q line per iteration (the first at the flat
// start), then the method line; its count is the run's, and the verdict names the method.
TEST(ConvergenceSummary, NewtonRaphsonRunTakesTheCountOfItsMethodLine) {
    std::string text =
        report({{'P', 0.9}, {'Q', 0.6}, {'P', 0.06}, {'Q', 0.1}, {'P', 0.0005}, {'Q', 0.0007}});
    text.insert(text.find("\n  ****"), "\n  METHOD : NEWTON-RAPHSON, 2 ITERATIONS\n");
    auto summary = CConvergenceSummary::Parse(text);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->NewtonRaphson());
    EXPECT_EQ(summary->Iterations(), 2);
    EXPECT_TRUE(summary->Converged(2, 0.001, 0.001));
    EXPECT_FALSE(summary->Converged(2, 0.0001, 0.001));
    EXPECT_EQ(CAnalysisVerdict::PowerFlow(*summary),
              "Power flow (Newton–Raphson) converged in 2 iterations (largest mismatch "
              "0.0007 p.u.)");
    // The fast decoupled report keeps its count of P lines and its sentence.
    summary = CConvergenceSummary::Parse(report({{'P', 0.9}, {'Q', 0.4}, {'P', 0.0004}}));
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->NewtonRaphson());
    EXPECT_EQ(CAnalysisVerdict::PowerFlow(*summary).substr(0, 30),
              "Power flow converged in 2 iter");
}

TEST(ConvergenceSummary, NoIterationAtAllIsNoSolution) {
    const auto summary = CConvergenceSummary::Parse(report({}));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->Iterations(), 0);
    EXPECT_FALSE(summary->Converged(0, 0.001, 0.001));
    EXPECT_FALSE(summary->LargestMismatch());
}

// A mismatch too wide for its sixteen columns is written as asterisks: far from any
// tolerance.
TEST(ConvergenceSummary, AsterisksAreAnEndlessMismatch) {
    std::string text = report({{'P', 0.5}, {'Q', 0.5}});
    const std::size_t q = text.rfind("0.500000");
    text.replace(q - 8, 16, std::string(16, '*'));
    const auto summary = CConvergenceSummary::Parse(text);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->Converged(1, 0.001, 0.001));
    EXPECT_TRUE(std::isinf(*summary->LargestMismatch()));
}

TEST(ConvergenceSummary, AReportWithoutSummaryGivesNothing) {
    EXPECT_FALSE(CConvergenceSummary::Parse(""));
    EXPECT_FALSE(CConvergenceSummary::Parse(" DATA ERROR : BUS NUMBER 2\n"));
    EXPECT_FALSE(CConvergenceSummary::Read("no-such-report.dat"));
}

} // namespace
