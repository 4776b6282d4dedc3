// Revised simplex for the weighted least absolute value step.
#include "engine/estimation/LavSimplex.h"

#include <cmath>
#include <utility>

namespace tarvex::engine {

bool CLavSimplex::begin(int M, int N) {
    m_iterations = 0;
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

// H by row from its columns: the rows list their columns in ascending order.
void CLavSimplex::buildRows() {
    for (int m = 1; m <= m_M + 1; ++m) m_rowStart[m] = 0;
    for (int p = 1; p < m_colStart[m_N + 1]; ++p) ++m_rowStart[m_colRow[p]];
    int next = 1;
    for (int m = 1; m <= m_M; ++m) {
        const int count = m_rowStart[m];
        m_rowStart[m] = next;
        next += count;
    }
    m_rowStart[m_M + 1] = next;
    for (int m = 1; m <= m_M; ++m) m_rowMark[m] = m_rowStart[m];
    for (int j = 1; j <= m_N; ++j) {
        for (int p = m_colStart[j]; p < m_colStart[j + 1]; ++p) {
            const int e = m_rowMark[m_colRow[p]]++;
            m_rowCol[e] = j;
            m_rowValue[e] = m_colValue[p];
        }
    }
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

// Column by column, so that no sum waits for the one before it; each row still adds its
// terms in ascending column order.
void CLavSimplex::multiply(const double* x) {
    for (int m = 1; m <= m_M; ++m) m_hx[m] = 0.0;
    for (int j = 1; j <= m_N; ++j) {
        const double xj = x[j];
        if (xj == 0.0) continue; // adds nothing
        for (int p = m_colStart[j]; p < m_colStart[j + 1]; ++p)
            m_hx[m_colRow[p]] += m_colValue[p] * xj;
    }
}

bool CLavSimplex::refactor(std::ostream& console) {
    if (m_N == 0) return true;
    m_lu.begin(m_N);
    for (int k = 1; k <= m_N; ++k) {
        const int m = m_slotRow[k];
        if (m == 0) {
            m_lu.add(k, k, 1.0);
            continue;
        }
        for (int e = m_rowStart[m]; e < m_rowStart[m + 1]; ++e)
            m_lu.add(m_rowCol[e], k, m_rowValue[e]);
    }
    return m_lu.LA05AD(console) == CBasisFactor::kOk;
}

bool CLavSimplex::solveK(double* b, bool transposed, std::ostream& console) {
    if (m_N == 0) return true;
    return m_lu.LA05BD(b, transposed, console) == CBasisFactor::kOk;
}

int CLavSimplex::replaceSlot(int k, int m, std::ostream& console) {
    for (int j = 1; j <= m_N; ++j) m_column[j] = 0.0;
    for (int e = m_rowStart[m]; e < m_rowStart[m + 1]; ++e) m_column[m_rowCol[e]] = m_rowValue[e];
    return m_lu.LA05CD(k, m_column.data(), console);
}

// u = B^{-1} r: the states from the measurements in the slots, the basic residuals what
// is left of theirs.
bool CLavSimplex::computeValues(std::ostream& console) {
    for (int k = 1; k <= m_N; ++k) m_x[k] = m_slotRow[k] != 0 ? m_r[m_slotRow[k]] : 0.0;
    if (!solveK(m_x.data(), true, console)) return false;
    multiply(m_x.data());
    for (int i = 1; i <= m_M; ++i) {
        const int v = m_basis[i];
        m_value[i] = v <= m_N ? m_x[v] : m_r[v - m_N] - m_hx[v - m_N];
    }
    updateSigns();
    return true;
}

void CLavSimplex::updateValues(int position, int direction) {
    // The solve of the entering column itself is direction * alpha (a sign change is
    // exact). Every entry is updated: a zero one leaves its value as it was.
    const double xk = m_value[position] / (direction * m_alpha[position]);
    if (xk != 0.0) {
        const double step = direction * xk;
        for (int i = 1; i <= m_M; ++i) m_value[i] -= m_alpha[i] * step;
    }
    m_value[position] = xk;
    for (int k = 1; k <= m_residualCount; ++k) {
        const int i = m_residualPosition[k];
        const double value = m_value[i];
        const int kept = m_sign[i];
        int sign = value > kLavZeroTolerance ? 1 : kept;
        sign = value < -kLavZeroTolerance ? -1 : sign;
        if (sign != kept) setSign(i, sign);
    }
}

void CLavSimplex::sumCostsAfresh() {
    for (int m = 1; m <= m_M; ++m) m_cost[m] = 0.0;
    for (int i = 1; i <= m_M; ++i) {
        const int v = m_basis[i];
        if (v > m_N) m_cost[v - m_N] = m_sign[i] * m_w[v - m_N];
    }
    // By column: a sum in a register for each state.
    for (int j = 1; j <= m_N; ++j) {
        double sum = 0.0;
        for (int p = m_colStart[j]; p < m_colStart[j + 1]; ++p)
            sum -= m_colValue[p] * m_cost[m_colRow[p]];
        m_g[j] = sum;
    }
}

void CLavSimplex::setCost(int m, double cost) {
    const double change = cost - m_cost[m];
    if (change == 0.0) return;
    m_cost[m] = cost;
    for (int e = m_rowStart[m]; e < m_rowStart[m + 1]; ++e)
        m_g[m_rowCol[e]] -= m_rowValue[e] * change;
}

void CLavSimplex::setSign(int position, int sign) {
    if (m_sign[position] == sign) return;
    m_sign[position] = sign;
    const int m = m_basis[position] - m_N;
    if (m > 0) setCost(m, sign * m_w[m]);
}

void CLavSimplex::updateSigns() {
    // Selections rather than branches: the values' signs follow no pattern.
    for (int i = 1; i <= m_M; ++i) {
        const double value = m_value[i];
        const int kept = m_sign[i];
        int sign = value > kLavZeroTolerance ? 1 : kept;
        sign = value < -kLavZeroTolerance ? -1 : sign;
        sign = m_basis[i] <= m_N ? 1 : sign;
        if (sign != kept) setSign(i, sign);
    }
}

// Brings every state correction into the basis in place of the residual with the
// largest entry of the state's column (a stable pivot; any residual may leave since
// every basis is feasible). A state column without such an entry depends on the ones
// already in: the step's linear program has no unique state and fails. State j takes
// slot j of K with the measurement whose residual leaves.
CLavSimplex::Result CLavSimplex::firstPhase(std::ostream& log, std::ostream& console) {
    for (int j = 1; j <= m_N; ++j) {
        // alpha = B^{-1} H_j: the states in from the slots, then each basic residual.
        loadColumn(j, m_work.data());
        for (int k = 1; k <= m_N; ++k) m_x[k] = m_slotRow[k] != 0 ? m_work[m_slotRow[k]] : 0.0;
        if (!solveK(m_x.data(), true, console)) return Result::Failed;
        multiply(m_x.data());
        int leave = -1;
        double largest = kLavZeroTolerance;
        for (int i = 1; i <= m_M; ++i) {
            const int v = m_basis[i];
            if (v <= m_N) continue;
            const double alpha = m_work[v - m_N] - m_hx[v - m_N];
            if (std::fabs(alpha) > largest) {
                largest = std::fabs(alpha);
                leave = i;
            }
        }
        if (leave < 0) {
            log << "  ERROR IN SUBROUTINE \" SIMPLEX2 \" \n";
            log << "  MINRATIO RETURNED A NEGATIVE IMIN\n\n";
            return Result::Dependent;
        }
        const int m = m_basis[leave] - m_N;
        m_inBasis[m] = false;
        m_basis[leave] = j;
        m_slotRow[j] = m;
        m_rowSlot[m] = j;
        const int code = replaceSlot(j, m, console);
        if (code == CBasisFactor::kRefactor ? !refactor(console) : code != CBasisFactor::kOk)
            return Result::Failed;
    }
    return computeValues(console) ? Result::Optimal : Result::Failed;
}

CLavSimplex::Result CLavSimplex::secondPhase(std::ostream& log, std::ostream& console) {
    // The positions of the states and of the residuals: a pivot puts a residual where a
    // residual was, so they stay.
    m_residualCount = 0;
    int states = 0;
    for (int i = 1; i <= m_M; ++i) {
        if (m_basis[i] > m_N)
            m_residualPosition[++m_residualCount] = i;
        else
            m_statePosition[++states] = i;
    }
    bool costsAfresh = true;
    for (;;) {
        // Simplex multipliers: B_s^T pi = c_B with B_s = B S, so B^T pi = S c_B. The basic
        // residuals' own are their signed costs; those of the measurements in the slots
        // solve K pi_A = g = -H_R^T c_R (the states cost nothing). g and pi_A are solved
        // afresh with the factors; after a pivot g follows the costs that changed and pi_A
        // the update (below).
        if (costsAfresh) {
            sumCostsAfresh();
            for (int j = 1; j <= m_N; ++j) m_pi[j] = m_solvedG[j] = m_g[j];
            if (!solveK(m_pi.data(), false, console)) return Result::Failed;
            costsAfresh = false;
        }
        // Price every non-basic residual both ways: +e_m costs w - pi_m, -e_m costs w + pi_m.
        // The most negative enters; of equal ones the first in measurement order, up
        // before down (the slots hold the non-basic residuals in no particular order).
        int enter = 0, direction = 0;
        double best = 0.0;
        for (int k = 1; k <= m_N; ++k) {
            const int m = m_slotRow[k];
            const double pi = m_pi[k];
            const double tolerance = -kLavZeroTolerance * (1.0 + m_w[m]);
            const double up = m_w[m] - pi;
            const double down = m_w[m] + pi;
            if (up < tolerance && (up < best || (up == best && m < enter))) {
                best = up;
                enter = m;
                direction = 1;
            }
            if (down < tolerance && (down < best || (down == best && m < enter))) {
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

        // Entering column and its signed representation in the basis: the states from
        // the entering measurement's slot, the basic residuals what is left of theirs.
        for (int k = 1; k <= m_N; ++k) m_x[k] = 0.0;
        m_x[m_rowSlot[enter]] = direction;
        if (!solveK(m_x.data(), true, console)) return Result::Failed;
        multiply(m_x.data());
        for (int k = 1; k <= m_N; ++k) {
            const int i = m_statePosition[k];
            m_alpha[i] = m_x[m_basis[i]];
        }
        for (int k = 1; k <= m_residualCount; ++k) {
            const int i = m_residualPosition[k];
            m_alpha[i] = -m_hx[m_basis[i] - m_N];
        }

        // Breakpoints in ascending ratio, an equal ratio of a later position first; taken
        // one at a time, as the walk seldom passes more than a few.
        // Every residual position is written; only the candidates are counted (no branch
        // on an entry that follows no pattern).
        int count = 0;
        for (int k = 1; k <= m_residualCount; ++k) { // free state corrections never leave
            const int i = m_residualPosition[k];
            const double a = m_sign[i] * m_alpha[i];
            const double value = m_sign[i] * m_value[i];
            m_ratio[count + 1] = (value > 0.0 ? value : 0.0) / a; // fmax, not a number gives 0
            m_candidate[count + 1] = i;
            count += a > kLavZeroTolerance ? 1 : 0;
        }
        int leave = 0;
        double slope = best;
        for (int taken = 0; taken < count; ++taken) {
            int next = taken + 1;
            double ratio = m_ratio[next];
            int candidate = m_candidate[next];
            for (int k = taken + 2; k <= count; ++k) {
                // Both comparisons always evaluated (no branch): the sum of 0/1 values.
                const int earlier = static_cast<int>(m_ratio[k] < ratio);
                const int tied = static_cast<int>(m_ratio[k] == ratio) *
                                 static_cast<int>(m_candidate[k] > candidate);
                const bool before = earlier + tied != 0;
                next = before ? k : next;
                ratio = before ? m_ratio[k] : ratio;
                candidate = before ? m_candidate[k] : candidate;
            }
            std::swap(m_ratio[taken + 1], m_ratio[next]);
            std::swap(m_candidate[taken + 1], m_candidate[next]);
            const int i = m_candidate[taken + 1];
            slope += 2.0 * m_w[m_basis[i] - m_N] * m_sign[i] * m_alpha[i];
            if (slope >= 0.0) {
                leave = i;
                break;
            }
            setSign(i, -m_sign[i]); // passes through zero and goes on with the other sign
        }
        if (leave == 0) {
            log << "  ERROR IN PHASE-2 : LP IS TERMINATED DUE TO     UNBOUNDED VARIABLES\n";
            return Result::Failed;
        }
        // The leaving measurement takes the entering one's slot in K.
        const int row = m_basis[leave] - m_N, slot = m_rowSlot[enter];
        setCost(row, 0.0);
        m_inBasis[row] = false;
        m_inBasis[enter] = true;
        m_basis[leave] = m_N + enter;
        m_slotRow[slot] = row;
        m_rowSlot[row] = slot;
        m_rowSlot[enter] = 0;
        m_sign[leave] = direction;
        setCost(enter, direction * m_w[enter]);
        updateValues(leave, direction);
        // K gets the leaving measurement's row in the slot: K' = K E with E the identity
        // but for that column, d = K^{-1} H_row^T. With dg the change of g since pi_A was
        // solved, pi_A' = K'^{-1} (g + dg) = E^{-1} (pi_A + K^{-1} dg): both solves with K
        // in one pass.
        if (m_lu.updateCount() >= CBasisFactor::kMaxUpdates) {
            if (!refactor(console) || !computeValues(console)) return Result::Failed;
            costsAfresh = true;
            continue;
        }
        for (int j = 1; j <= m_N; ++j) {
            m_column[j] = 0.0;
            m_x[j] = m_g[j] - m_solvedG[j];
            m_solvedG[j] = m_g[j];
        }
        for (int e = m_rowStart[row]; e < m_rowStart[row + 1]; ++e)
            m_column[m_rowCol[e]] = m_rowValue[e];
        if (m_lu.solveTwo(m_column.data(), m_x.data(), console) != CBasisFactor::kOk ||
            m_lu.replaceSolved(slot, m_column.data(), console) != CBasisFactor::kOk)
            return Result::Failed;
        for (int k = 1; k <= m_N; ++k) m_pi[k] += m_x[k];
        m_lu.applyUpdate(m_lu.updateCount(), m_pi.data());
    }
}

CLavSimplex::Result CLavSimplex::solve(bool coldStart, std::ostream& log, std::ostream& console) {
    m_iterations = 0;
    buildColumns();
    buildRows();
    bool warm = !coldStart && m_haveBasis;
    if (warm) {
        warm = refactor(console) && computeValues(console);
    }
    if (!warm) {
        for (int m = 1; m <= m_M; ++m) {
            m_basis[m] = m_N + m;
            m_inBasis[m] = true;
            m_sign[m] = 1;
            m_rowSlot[m] = 0;
        }
        for (int k = 1; k <= m_N; ++k) m_slotRow[k] = 0;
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
