#pragma once

#include <optional>
#include <string>
#include <vector>

// The convergence summary at the head of the power flow report pfoutput.dat: after the
// heading "CONVERGENCE SUMMARY", its column captions and an empty line, one line per
// half-iteration, each the half-iteration counter (columns 3-7) and the largest
// mismatch in p.u. (P: columns 10-25; Q: 20 blanks further, columns 28-43). The engine
// writes one P line per iteration and stops as soon as both mismatches are within
// their tolerances, so the summary tells whether the run converged or used up its
// iteration limit; the status at the head of busotp.dat is 0 either way.
class CConvergenceSummary {
public:
    // Reads the summary of the report `fileName`; nothing when the file cannot be read
    // or holds no summary heading.
    static std::optional<CConvergenceSummary> Read(const std::string& fileName);
    // The summary of a report's text.
    static std::optional<CConvergenceSummary> Parse(const std::string& text);

    // Iterations run: the number of P lines; for a Newton-Raphson run, the count its
    // method line gives (one P and one Q line per iteration, the first at the flat start).
    int Iterations() const { return m_iterations; }
    // Whether the report names the Newton-Raphson method under the summary.
    bool NewtonRaphson() const { return m_newton; }
    // Whether the run ended with its mismatches within the tolerances. A run that
    // stopped before its limit converged (failures carry a non-zero status); a run
    // that used up the limit converged only when its last P mismatch and, when the
    // last iteration reached its Q half, its last Q mismatch are below the tolerances.
    bool Converged(int maxIterations, double toleranceP, double toleranceQ) const;
    // The larger of the last P and the last Q mismatch (p.u.); infinity for a
    // mismatch too large for its column, nothing when no iteration ran.
    std::optional<double> LargestMismatch() const;

    // One line of the summary: its counter, whether it is a Q line, and the mismatch as
    // printed (the field without its leading blanks) and as read.
    struct Line {
        double counter = 0.0;
        bool reactive = false;
        std::string printed;
        double mismatch = 0.0;
    };
    // Every line in the report's order.
    const std::vector<Line>& Lines() const { return m_lines; }

private:
    std::vector<Line> m_lines;
    int m_iterations = 0;
    std::optional<double> m_lastP;
    std::optional<double> m_lastQ;
    bool m_endsWithQ = false;
    bool m_newton = false;
};
