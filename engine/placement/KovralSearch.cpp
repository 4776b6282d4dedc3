#include "engine/placement/KovralSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace tarvex::engine {

namespace {
// Slacks of real-data rows are compared with this much slack for rounding.
constexpr double kSlackTolerance = 1.0E-9;
// Keeps a bound derived from the gap strictly below it.
constexpr double kGapEpsilon = 1.0E-7;
// An incumbent is printed only when it improves by more than this.
constexpr double kReportImprovement = 0.001;
// A completion must beat the incumbent by more than this to be worth pursuing.
constexpr double kSurrogateMargin = 0.005;
// A linear program value this close to a whole number counts as one.
constexpr double kIntegerTolerance = 1.0E-4;
// The imbedded linear program may pivot max(5N, 50) times per entry.
constexpr int kProgramPivotsPerVariable = 5;
constexpr int kProgramLeastPivots = 50;

void writeVector(std::ostream& out, const double* v, int n, int perLine) {
    char buffer[32];
    for (int j = 0; j < n; ++j) {
        std::snprintf(buffer, sizeof buffer, "%8.0f", v[j]);
        out << buffer;
        if ((j + 1) % perLine == 0 || j + 1 == n) out << '\n';
    }
}
} // namespace

void KovralSearch::build(const double* A, int lda, const int* KT, const double* B, const double* C,
                         const double* U, bool useBounds, bool maximize, int m, int n, double bound,
                         double* work) {
    bool anyEquality = false;
    for (int i = 0; i < m; ++i) anyEquality = anyEquality || KT[i] == 0;
    m_rows = m + (anyEquality ? 1 : 0);
    m_n = n;
    double* p = work;
    m_d = p;
    p += static_cast<long>(m_rows) * n;
    m_s = p;
    p += m_rows;
    double** arrays[] = {&m_c,     &m_u,         &m_complemented, &m_value,
                         &m_fixed, &m_top,       &m_usable,       &m_incumbent,
                         &m_stack, &m_exhausted, &m_completion};
    for (double** a : arrays) {
        *a = p;
        p += n;
    }
    // In all (m + 1) n + m + 12 n + 1 words here and (m + 1) n + 4 m + 5 n + 5 in the linear
    // program, at most 2 n m + 18 n + 5 m + 6: within the least workspace of KOVRAL.
    m_lp.attach(p, m_rows, n);

    double constant = 0.0; // objective of the complemented variables at their bounds
    for (int j = 0; j < n; ++j) {
        m_u[j] = useBounds ? std::floor(U[j] + 0.0001) : 1.0;
        if (m_u[j] < 0.0) m_u[j] = 0.0;
        const double cost = maximize ? -C[j] : C[j];
        m_complemented[j] = cost < 0.0 ? 1.0 : 0.0;
        m_c[j] = std::fabs(cost);
        if (cost < 0.0) constant += cost * m_u[j];
        m_value[j] = m_fixed[j] = m_top[j] = m_usable[j] = m_incumbent[j] = 0.0;
        m_stack[j] = m_exhausted[j] = 0.0;
    }
    // Row i in the slack form: >= rows give s = -b + sum a x, <= and = rows s = b - sum a x.
    for (int i = 0; i < m; ++i) {
        const double sign = KT[i] < 0 ? 1.0 : -1.0;
        double r = -sign * B[i];
        for (int j = 0; j < n; ++j) {
            const double a = sign * A[static_cast<long>(j) * lda + i];
            if (m_complemented[j] != 0.0) {
                r += a * m_u[j];
                d(i, j) = -a;
            } else {
                d(i, j) = a;
            }
        }
        m_s[i] = r;
    }
    if (anyEquality) {
        // The negated sum of the equality rows: with it each equality holds as a pair of
        // opposite inequalities.
        const int e = m;
        m_s[e] = 0.0;
        for (int j = 0; j < n; ++j) d(e, j) = 0.0;
        for (int i = 0; i < m; ++i) {
            if (KT[i] != 0) continue;
            m_s[e] -= m_s[i];
            for (int j = 0; j < n; ++j) d(e, j) -= d(i, j);
        }
    }

    double total = 0.0;
    for (int j = 0; j < n; ++j) total += m_c[j] * m_u[j];
    // The caller's bound is on the objective in its own terms; internally the objective is
    // constant + cost of the partial solution (negated when maximizing).
    m_zbar = bound != 0.0 ? (maximize ? -bound : bound) - constant : total + 1.0;
    m_zs = 0.0;
    m_depth = 0;
    m_iterations = m_incumbents = m_incumbentIteration = 0;
    for (int& c : m_counters) c = 0;
}

void KovralSearch::shift(int j, double delta) {
    m_value[j] += delta;
    m_zs += m_c[j] * delta;
    for (int i = 0; i < m_rows; ++i) m_s[i] += d(i, j) * delta;
}

void KovralSearch::fix(int j, double value) {
    m_stack[m_depth++] = j;
    m_fixed[j] = 1.0;
    m_exhausted[j] = 0.0;
    shift(j, value);
}

void KovralSearch::recordIncumbent(const Controls& controls, double cost,
                                   const double* completion) {
    const double previous = m_zbar;
    m_zbar = cost;
    for (int j = 0; j < m_n; ++j)
        m_incumbent[j] = m_fixed[j] != 0.0 || completion == nullptr ? m_value[j] : completion[j];
    ++m_incumbents;
    m_incumbentIteration = m_iterations;
    if (controls.printIncumbents && previous - m_zbar > kReportImprovement && controls.out) {
        std::ostream& out = *controls.out;
        out << "INCUMBENT SOLUTION NO." << m_incumbents << "  OBJECTIVE VALUE =" << m_zbar
            << "  ITERATIONS =" << m_iterations << '\n'
            << "SOLUTION VECTOR\n";
        writeVector(out, m_incumbent, m_n, controls.width / 9);
    }
}

// The linear program's values, rounded, complete the partial solution when they satisfy
// every row and beat the incumbent; they then become the incumbent.
bool KovralSearch::completeFromProgram(const Controls& controls) {
    const double tolerance = controls.realData ? kSlackTolerance : 0.0;
    double cost = m_zs;
    for (int j = 0; j < m_n; ++j) {
        m_completion[j] = m_fixed[j] != 0.0 ? 0.0 : std::floor(m_lp.value(j) + 0.5);
        cost += m_c[j] * m_completion[j];
    }
    if (cost >= m_zbar) return false;
    for (int i = 0; i < m_rows; ++i) {
        double slack = m_s[i];
        for (int j = 0; j < m_n; ++j) slack += d(i, j) * m_completion[j];
        if (slack < -tolerance) return false;
    }
    if (controls.out && controls.traceEvery > 0 && m_iterations % controls.traceEvery == 0) {
        *controls.out << "INTEGER DUALS TO I.L.P.\n";
        writeVector(*controls.out, m_completion, m_n, 10);
    }
    recordIncumbent(controls, cost, m_completion);
    return true;
}

KovralSearch::Counter KovralSearch::imbeddedProgram(const Controls& controls) {
    const bool traced =
        controls.out && controls.traceEvery > 0 && m_iterations % controls.traceEvery == 0;
    const int limit = std::max(kProgramPivotsPerVariable * m_n, kProgramLeastPivots);
    const KovralLinearProgram::Outcome outcome =
        m_lp.solve(m_d, m_s, m_c, m_usable, m_fixed, limit);
    if (outcome == KovralLinearProgram::kIterationLimit) {
        if (traced)
            *controls.out << "LEAVING I.L.P. AFTER FAILURE TO FATHOM WITHIN" << limit
                          << " ITERATIONS.\n";
        return kAugmentations;
    }
    // No completion satisfies the rows, even fractionally.
    if (outcome == KovralLinearProgram::kInfeasible) return kSurrogate;
    if (traced) *controls.out << "OPTIMAL SOLUTION OF IMBEDDED L. P. FOUND.\n";

    // With integer data every completion costs a whole number, at least the optimum
    // rounded up; an improving one then costs at most the gap less 1.
    const double gap = m_zbar - m_zs;
    const double lower =
        controls.realData ? m_lp.objective() : std::ceil(m_lp.objective() - 1.0E-6);
    if (lower >= gap - kSurrogateMargin) return kSurrogate;
    bool integral = true;
    for (int j = 0; j < m_n && integral; ++j) {
        if (m_fixed[j] != 0.0) continue;
        const double v = m_lp.value(j);
        integral = std::fabs(v - std::floor(v + 0.5)) <= kIntegerTolerance;
    }
    if (integral && completeFromProgram(controls)) return kIntegerDuals;
    if (!integral && controls.nearOptimality >= gap - m_lp.objective()) return kNearOptimality;

    // A free variable moved a units from its bound raises the optimum by at least
    // a * |reduced cost|; beyond what the gap allows no completion improves.
    const double allowed =
        (controls.realData ? gap - kSurrogateMargin : gap - 1.0) - m_lp.objective();
    for (int j = 0; j < m_n; ++j) {
        if (m_fixed[j] != 0.0) continue;
        const double rc = m_lp.reducedCost(j);
        const double reach =
            std::fabs(rc) > 1.0E-9 ? std::floor(allowed / std::fabs(rc) + 1.0E-9) : m_usable[j];
        const double low = rc < 0.0 ? std::max(0.0, m_usable[j] - reach) : 0.0;
        const double high = rc > 0.0 ? std::min(m_usable[j], reach) : m_usable[j];
        if (low > high) return kBoundInconsistency;
        m_usable[j] = high;
    }
    return kAugmentations;
}

// Pops the exhausted variables and steps the top one to its next value. False when the
// enumeration is complete; status then holds 1 or 2.
bool KovralSearch::backtrack(int& status) {
    while (m_depth > 0) {
        const int j = static_cast<int>(m_stack[m_depth - 1]);
        if (m_exhausted[j] == 0.0) break;
        shift(j, -m_value[j]);
        m_fixed[j] = 0.0;
        --m_depth;
    }
    if (m_depth == 0) {
        status = m_incumbents > 0 ? 1 : 2;
        return false;
    }
    const int j = static_cast<int>(m_stack[m_depth - 1]);
    if (m_top[j] < 0.0) {
        // Minimum branch rule: values climb from the lower bound to the stepping bound.
        shift(j, 1.0);
        if (m_value[j] >= -m_top[j]) m_exhausted[j] = 1.0;
    } else {
        shift(j, -1.0);
        if (m_value[j] <= 0.0) m_exhausted[j] = 1.0;
    }
    return true;
}

int KovralSearch::run(const Controls& controls) {
    const double tolerance = controls.realData ? kSlackTolerance : 0.0;
    int status = 0;
    while (true) {
        if (m_iterations >= controls.iterationLimit) return 3;
        ++m_iterations;
        const int freeCount = m_n - m_depth;
        if (controls.traceEvery > 0 && m_iterations % controls.traceEvery == 0 && controls.out) {
            std::ostream& out = *controls.out;
            out << "ITERATION" << m_iterations << "  ZBAR = " << m_zbar << "  ZS =" << m_zs << '\n'
                << "IS1 = ";
            for (int k = 0; k < m_depth; ++k) {
                out << ' ' << static_cast<int>(m_stack[k]) + 1;
                if ((k + 1) % 20 == 0) out << '\n';
            }
            out << "\nX1 = ";
            writeVector(out, m_value, m_n, 8);
        }

        if (m_zbar <= m_zs) {
            ++m_counters[kIncumbentSuperior];
            if (!backtrack(status)) return status;
            continue;
        }
        bool feasible = true;
        for (int i = 0; i < m_rows && feasible; ++i) feasible = m_s[i] >= -tolerance;
        if (feasible) {
            ++m_counters[kFeasibleCompletion];
            recordIncumbent(controls, m_zs, nullptr);
            if (!backtrack(status)) return status;
            continue;
        }

        // A free variable may rise only as far as keeps the cost below the incumbent.
        const double gap = m_zbar - m_zs;
        for (int j = 0; j < m_n; ++j) {
            if (m_fixed[j] != 0.0) continue;
            double u = m_u[j];
            if (m_c[j] > 0.0) {
                const double limit = std::trunc(gap / m_c[j] - kGapEpsilon);
                if (limit < u) u = limit;
            }
            m_usable[j] = u < 0.0 ? 0.0 : u;
        }
        bool blocked = false;
        for (int i = 0; i < m_rows && !blocked; ++i) {
            if (m_s[i] >= -tolerance) continue;
            double best = m_s[i];
            for (int j = 0; j < m_n; ++j)
                if (m_fixed[j] == 0.0 && d(i, j) > 0.0) best += d(i, j) * m_usable[j];
            blocked = best < -tolerance;
        }
        if (blocked) {
            ++m_counters[kInfeasibleConstraint];
            if (!backtrack(status)) return status;
            continue;
        }
        if (freeCount < 1) {
            if (controls.console)
                *controls.console << "*** ALGORITHM ERROR --- ATTEMPT TO ENTER I.L.P."
                                  << " WITH NF = 0.\nITERATION COUNT =" << m_iterations << '\n';
            return 5;
        }

        const Counter verdict = imbeddedProgram(controls);
        if (verdict != kAugmentations) {
            ++m_counters[verdict];
            if (!backtrack(status)) return status;
            continue;
        }

        int chosen = -1;
        if (controls.minimumBranchRule) {
            double smallest = 0.0;
            for (int j = 0; j < m_n; ++j) {
                if (m_fixed[j] != 0.0) continue;
                if (chosen < 0 || m_usable[j] < smallest) {
                    chosen = j;
                    smallest = m_usable[j];
                }
            }
            fix(chosen, 0.0);
            // A negative stepping bound marks the climbing direction.
            m_top[chosen] = -m_usable[chosen];
            if (m_usable[chosen] <= 0.0) m_exhausted[chosen] = 1.0;
        } else {
            double bestTotal = -1.0E20;
            for (int j = 0; j < m_n; ++j) {
                if (m_fixed[j] != 0.0) continue;
                double total = 0.0;
                for (int i = 0; i < m_rows; ++i) {
                    const double s = m_s[i] + d(i, j) * m_usable[j];
                    if (s < 0.0) total += s;
                }
                if (total > bestTotal) {
                    bestTotal = total;
                    chosen = j;
                }
            }
            fix(chosen, m_usable[chosen]);
            m_top[chosen] = m_usable[chosen];
            if (m_usable[chosen] <= 0.0) m_exhausted[chosen] = 1.0;
        }
        ++m_counters[kAugmentations];
        if (controls.out && controls.traceEvery > 0 && m_iterations % controls.traceEvery == 0)
            *controls.out << "AUGMENTATION STEP --- VARIABLE FIXED =" << chosen + 1 << '\n';
    }
}

double KovralSearch::answer(int j) const {
    const double y = m_incumbent[j];
    return m_complemented[j] != 0.0 ? std::floor(m_u[j] - y + 0.001) : std::floor(y + 0.001);
}

} // namespace tarvex::engine
