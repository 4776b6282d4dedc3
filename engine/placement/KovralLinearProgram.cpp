#include "engine/placement/KovralLinearProgram.h"

#include <cmath>

namespace tarvex::engine {

namespace {
// A basic value this far outside its bound is violated; a tableau entry this small is
// no pivot.
constexpr double kFeasibility = 1.0E-9;
constexpr double kPivot = 1.0E-9;
constexpr double kInfinite = 1.0E30;
} // namespace

long KovralLinearProgram::words(int rows, int n) {
    const long r = rows;
    const long v = n;
    return (r + 1) * (v + 1) + 3 * r + 4 * v;
}

void KovralLinearProgram::attach(double* work, int rows, int n) {
    m_rows = rows;
    m_n = n;
    double* p = work;
    m_tableau = p;
    p += static_cast<long>(rows + 1) * (n + 1);
    m_basic = p;
    p += rows;
    m_nonbasic = p;
    p += n;
    m_atUpper = p;
    p += n + rows;
    m_rowValue = p;
    p += rows;
    m_value = p;
    p += n;
    m_reduced = p;
}

double KovralLinearProgram::upper(int var, const double* bound) const {
    return var < m_n ? bound[var] : kInfinite;
}

double KovralLinearProgram::nonbasicValue(int k, const double* bound) const {
    const int var = static_cast<int>(m_nonbasic[k - 1]);
    return m_atUpper[var] != 0.0 ? upper(var, bound) : 0.0;
}

// Exchanges the basic variable of row r with the nonbasic variable of column k: from
// x_B = t(r, 0) + sum t(r, l) x_N(l) the entering variable is expressed in the leaving one
// and substituted into every other row and the cost row.
void KovralLinearProgram::pivot(int r, int k) {
    const double p = t(r, k);
    for (int l = 0; l <= m_columns; ++l) t(r, l) = l == k ? 1.0 / p : -t(r, l) / p;
    for (int i = 0; i <= m_rows; ++i) {
        if (i == r) continue;
        const double f = t(i, k);
        if (f == 0.0) continue;
        for (int l = 0; l <= m_columns; ++l) t(i, l) = l == k ? f / p : t(i, l) + f * t(r, l);
    }
    const double leaving = m_basic[r];
    m_basic[r] = m_nonbasic[k - 1];
    m_nonbasic[k - 1] = leaving;
}

KovralLinearProgram::Outcome KovralLinearProgram::solve(const double* d, const double* s,
                                                        const double* c, const double* bound,
                                                        const double* fixed, int iterationLimit) {
    // The starting tableau: every row slack basic, every free variable nonbasic at 0.
    m_columns = 0;
    for (int j = 0; j < m_n; ++j) {
        m_value[j] = m_reduced[j] = 0.0;
        m_atUpper[j] = 0.0;
        if (fixed[j] == 0.0) m_nonbasic[m_columns++] = j;
    }
    for (int i = 0; i < m_rows; ++i) {
        m_basic[i] = m_n + i;
        m_atUpper[m_n + i] = 0.0;
        t(i, 0) = s[i];
        for (int k = 1; k <= m_columns; ++k) {
            const int j = static_cast<int>(m_nonbasic[k - 1]);
            t(i, k) = d[static_cast<long>(j) * m_rows + i];
        }
    }
    t(m_rows, 0) = 0.0;
    for (int k = 1; k <= m_columns; ++k) t(m_rows, k) = c[static_cast<int>(m_nonbasic[k - 1])];

    m_iterations = 0;
    while (true) {
        // Basic values, and the row whose bound is violated most.
        int r = -1;
        double worst = kFeasibility;
        bool raise = false;
        for (int i = 0; i < m_rows; ++i) {
            double v = t(i, 0);
            for (int k = 1; k <= m_columns; ++k)
                if (const double x = nonbasicValue(k, bound); x != 0.0) v += t(i, k) * x;
            m_rowValue[i] = v;
            const double top = upper(static_cast<int>(m_basic[i]), bound);
            if (-v > worst) {
                worst = -v;
                r = i;
                raise = true;
            } else if (v - top > worst) {
                worst = v - top;
                r = i;
                raise = false;
            }
        }
        if (r < 0) break;
        if (m_iterations >= iterationLimit) return kIterationLimit;
        ++m_iterations;

        // Entering: a nonbasic variable that can move the row's value back towards its
        // bound, the least ratio of reduced cost to pivot keeping every reduced cost's sign.
        int entering = 0;
        double best = 0.0;
        for (int k = 1; k <= m_columns; ++k) {
            const int var = static_cast<int>(m_nonbasic[k - 1]);
            if (upper(var, bound) <= 0.0) continue; // cannot move
            const double a = t(r, k);
            const bool up = m_atUpper[var] == 0.0; // the direction the variable can go
            const bool helps =
                raise ? (up ? a > kPivot : a < -kPivot) : (up ? a < -kPivot : a > kPivot);
            if (!helps) continue;
            const double ratio = std::fabs(t(m_rows, k)) / std::fabs(a);
            if (entering == 0 || ratio < best) {
                entering = k;
                best = ratio;
            }
        }
        if (entering == 0) return kInfeasible;
        const int leaving = static_cast<int>(m_basic[r]);
        pivot(r, entering);
        // The leaving variable stays at the bound it violated.
        m_atUpper[leaving] = raise ? 0.0 : 1.0;
    }

    m_objective = t(m_rows, 0);
    for (int k = 1; k <= m_columns; ++k) {
        const int var = static_cast<int>(m_nonbasic[k - 1]);
        const double x = nonbasicValue(k, bound);
        m_objective += t(m_rows, k) * x;
        if (var < m_n) {
            m_value[var] = x;
            m_reduced[var] = t(m_rows, k);
        }
    }
    for (int i = 0; i < m_rows; ++i) {
        const int var = static_cast<int>(m_basic[i]);
        if (var < m_n) m_value[var] = m_rowValue[i];
    }
    return kOptimal;
}

} // namespace tarvex::engine
