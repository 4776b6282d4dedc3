// Revised simplex for the weighted least absolute value step.
#include "engine/estimation/LavSimplex.h"

#include <cmath>
#include <utility>

namespace tarvex::engine {

bool CLavSimplex::begin(int M, int N) {
    m_iterations = 0;
    m_valueGeneration = -1;
    m_entryCount = 0;
    if (M < 1 || M > kMaxRows || N < 0 || N > kMaxColumns || N > M) return false;
    if (M != m_M || N != m_N) m_haveBasis = false;
    m_M = M;
    m_N = N;
    for (int m = 1; m <= M; ++m) {
        m_r[m] = 0.0;
        m_w[m] = 1.0;
    }
    for (int j = 1; j <= N; ++j) m_dx[j] = 0.0;
    return true;
}

bool CLavSimplex::addJacobian(int m, int j, double value) {
    if (m < 1 || m > m_M || j < 1 || j > m_N || m_entryCount >= kMaxEntries) return false;
    ++m_entryCount;
    m_entryRow[m_entryCount] = m;
    m_entryCol[m_entryCount] = j;
    m_entryValue[m_entryCount] = value;
    return true;
}

double CLavSimplex::objective() const {
    double sum = 0.0;
    for (int i = 1; i <= m_M; ++i)
        if (m_basis[i] > m_N) sum += m_w[m_basis[i] - m_N] * std::fabs(m_value[i]);
    return sum;
}

// Column form of H with duplicate (row, column) entries summed.
bool CLavSimplex::buildColumns() {
    for (int j = 1; j <= m_N + 1; ++j) m_colStart[j] = 0;
    for (int e = 1; e <= m_entryCount; ++e) ++m_colStart[m_entryCol[e]];
    int next = 1;
    for (int j = 1; j <= m_N; ++j) {
        const int count = m_colStart[j];
        m_colStart[j] = next;
        next += count;
    }
    m_colStart[m_N + 1] = next;
    // Scatter, then compact each column merging repeated rows.
    std::array<int, kMaxColumns + 2>& fill = m_fill;
    for (int j = 1; j <= m_N; ++j) fill[j] = m_colStart[j];
    for (int e = 1; e <= m_entryCount; ++e) {
        const int p = fill[m_entryCol[e]]++;
        m_colRow[p] = m_entryRow[e];
        m_colValue[p] = m_entryValue[e];
    }
    for (int m = 1; m <= m_M; ++m) m_rowMark[m] = 0;
    int out = 1;
    for (int j = 1; j <= m_N; ++j) {
        const int first = m_colStart[j], last = m_colStart[j + 1];
        m_colStart[j] = out;
        const int columnStart = out;
        for (int p = first; p < last; ++p) {
            const int m = m_colRow[p];
            if (m_rowMark[m] >= columnStart) {
                m_colValue[m_rowMark[m]] += m_colValue[p];
                continue;
            }
            m_rowMark[m] = out;
            m_colRow[out] = m;
            m_colValue[out] = m_colValue[p];
            ++out;
        }
    }
    m_colStart[m_N + 1] = out;
    return true;
}

void CLavSimplex::loadColumn(int variable, double* a) const {
    for (int m = 1; m <= m_M; ++m) a[m] = 0.0;
    if (variable > m_N) {
        a[variable - m_N] = 1.0;
        return;
    }
    for (int p = m_colStart[variable]; p < m_colStart[variable + 1]; ++p)
        a[m_colRow[p]] = m_colValue[p];
}

bool CLavSimplex::refactor(std::ostream& console) {
    m_lu.begin(m_M);
    for (int i = 1; i <= m_M; ++i) {
        const int v = m_basis[i];
        if (v > m_N) {
            m_lu.add(v - m_N, i, 1.0);
            continue;
        }
        for (int p = m_colStart[v]; p < m_colStart[v + 1]; ++p)
            m_lu.add(m_colRow[p], i, m_colValue[p]);
    }
    return m_lu.LA05AD(console) == CBasisFactor::kOk;
}

bool CLavSimplex::replace(int position, int variable, int sign, std::ostream& console) {
    const int old = m_basis[position];
    if (old > m_N) m_inBasis[old - m_N] = false;
    if (variable > m_N) m_inBasis[variable - m_N] = true;
    m_basis[position] = variable;
    // The solve of the column itself: a sign change is exact, so this is what LA05CD
    // would compute from the column.
    for (int i = 1; i <= m_M; ++i) m_work[i] = sign * m_alpha[i];
    const int code = m_lu.replaceSolved(position, m_work.data(), console);
    if (code == CBasisFactor::kRefactor) return refactor(console);
    return code == CBasisFactor::kOk;
}

// u = B^{-1} r; the sign of each basic residual follows its value, a zero value keeps
// the sign it had. After one column replacement the values of the basis before it only
// need that update (the solve runs through the updates in order).
bool CLavSimplex::computeValues(std::ostream& console) {
    if (m_valueGeneration == m_lu.generation() && m_lu.factored() &&
        m_valueUpdates + 1 == m_lu.updateCount()) {
        m_lu.applyUpdate(m_lu.updateCount(), m_value.data());
    } else {
        m_valueGeneration = -1;
        for (int m = 1; m <= m_M; ++m) m_value[m] = m_r[m];
        if (m_lu.LA05BD(m_value.data(), false, console) != CBasisFactor::kOk) return false;
    }
    m_valueGeneration = m_lu.generation();
    m_valueUpdates = m_lu.updateCount();
    for (int i = 1; i <= m_M; ++i) {
        if (m_basis[i] <= m_N) {
            m_sign[i] = 1;
            continue;
        }
        if (m_value[i] > kLavZeroTolerance)
            m_sign[i] = 1;
        else if (m_value[i] < -kLavZeroTolerance)
            m_sign[i] = -1;
    }
    return true;
}

// Brings every state correction into the basis in place of the residual with the
// largest entry of the state's column (a stable pivot; any residual may leave since
// every basis is feasible). A state column without such an entry depends on the ones
// already in: the step's linear program has no unique state and fails.
CLavSimplex::Result CLavSimplex::firstPhase(std::ostream& log, std::ostream& console) {
    for (int j = 1; j <= m_N; ++j) {
        loadColumn(j, m_alpha.data());
        if (m_lu.LA05BD(m_alpha.data(), false, console) != CBasisFactor::kOk) return Result::Failed;
        int leave = -1;
        double largest = kLavZeroTolerance;
        for (int i = 1; i <= m_M; ++i) {
            if (m_basis[i] <= m_N) continue;
            if (std::fabs(m_alpha[i]) > largest) {
                largest = std::fabs(m_alpha[i]);
                leave = i;
            }
        }
        if (leave < 0) {
            log << "  ERROR IN SUBROUTINE \" SIMPLEX2 \" \n";
            log << "  MINRATIO RETURNED A NEGATIVE IMIN\n\n";
            return Result::Dependent;
        }
        if (!replace(leave, j, 1, console)) return Result::Failed;
    }
    return computeValues(console) ? Result::Optimal : Result::Failed;
}

CLavSimplex::Result CLavSimplex::secondPhase(std::ostream& log, std::ostream& console) {
    for (;;) {
        // Simplex multipliers: B_s^T pi = c_B with B_s = B S, so B^T pi = S c_B.
        for (int i = 1; i <= m_M; ++i) {
            const int v = m_basis[i];
            m_work[i] = v > m_N ? m_sign[i] * m_w[v - m_N] : 0.0;
        }
        if (m_lu.LA05BD(m_work.data(), true, console) != CBasisFactor::kOk) return Result::Failed;
        // Price every non-basic residual both ways: +e_m costs w - pi_m, -e_m costs w + pi_m.
        int enter = 0, direction = 0;
        double best = 0.0;
        for (int m = 1; m <= m_M; ++m) {
            if (m_inBasis[m]) continue;
            const double tolerance = -kLavZeroTolerance * (1.0 + m_w[m]);
            const double up = m_w[m] - m_work[m];
            const double down = m_w[m] + m_work[m];
            if (up < tolerance && up < best) {
                best = up;
                enter = m;
                direction = 1;
            }
            if (down < tolerance && down < best) {
                best = down;
                enter = m;
                direction = -1;
            }
        }
        if (enter == 0) return Result::Optimal;
        if (m_iterations >= m_iterationLimit) {
            log << "  ERROR IN PHASE-2 : NO OPTIMUM AFTER " << m_iterationLimit
                << " SIMPLEX ITERATIONS\n";
            return Result::IterationLimit;
        }
        ++m_iterations;

        // Entering column and its signed representation in the basis.
        for (int m = 1; m <= m_M; ++m) m_alpha[m] = 0.0;
        m_alpha[enter] = direction;
        if (m_lu.LA05BD(m_alpha.data(), false, console) != CBasisFactor::kOk) return Result::Failed;

        // Breakpoints in ascending ratio, an equal ratio of a later position first; taken
        // one at a time, as the walk seldom passes more than a few.
        int count = 0;
        for (int i = 1; i <= m_M; ++i) {
            if (m_basis[i] <= m_N) continue; // free state corrections never leave
            const double a = m_sign[i] * m_alpha[i];
            if (a <= kLavZeroTolerance) continue;
            ++count;
            m_ratio[count] = std::fmax(0.0, m_sign[i] * m_value[i]) / a;
            m_candidate[count] = i;
        }
        int leave = 0;
        double slope = best;
        for (int taken = 0; taken < count; ++taken) {
            int next = taken + 1;
            for (int k = taken + 2; k <= count; ++k) {
                if (m_ratio[k] < m_ratio[next] ||
                    (m_ratio[k] == m_ratio[next] && m_candidate[k] > m_candidate[next]))
                    next = k;
            }
            std::swap(m_ratio[taken + 1], m_ratio[next]);
            std::swap(m_candidate[taken + 1], m_candidate[next]);
            const int i = m_candidate[taken + 1];
            slope += 2.0 * m_w[m_basis[i] - m_N] * m_sign[i] * m_alpha[i];
            if (slope >= 0.0) {
                leave = i;
                break;
            }
            m_sign[i] = -m_sign[i]; // passes through zero and goes on with the other sign
        }
        if (leave == 0) {
            log << "  ERROR IN PHASE-2 : LP IS TERMINATED DUE TO     UNBOUNDED VARIABLES\n";
            return Result::Failed;
        }
        if (!replace(leave, m_N + enter, direction, console)) return Result::Failed;
        m_sign[leave] = direction;
        if (!computeValues(console)) return Result::Failed;
    }
}

CLavSimplex::Result CLavSimplex::solve(bool coldStart, std::ostream& log, std::ostream& console) {
    m_iterations = 0;
    m_valueGeneration = -1;
    buildColumns();
    bool warm = !coldStart && m_haveBasis;
    if (warm) {
        warm = refactor(console) && computeValues(console);
    }
    if (!warm) {
        for (int m = 1; m <= m_M; ++m) {
            m_basis[m] = m_N + m;
            m_inBasis[m] = true;
            m_sign[m] = 1;
        }
        m_haveBasis = false;
        if (!refactor(console)) return Result::Failed;
        if (const Result first = firstPhase(log, console); first != Result::Optimal) return first;
    }
    m_haveBasis = true;
    const Result result = secondPhase(log, console);
    for (int j = 1; j <= m_N; ++j) m_dx[j] = 0.0;
    for (int i = 1; i <= m_M; ++i)
        if (m_basis[i] <= m_N) m_dx[m_basis[i]] = m_value[i];
    return result;
}

} // namespace tarvex::engine
