#include "engine/estimation/GainFactor.h"

#include <cmath>

namespace tarvex::engine {

bool CGainFactor::capture(const CSparseMatrix& M, int n, int inputCount) {
    m_n = 0;
    if (n < 1 || !M.factoredFor(n) || inputCount < 0 || inputCount > M.NZ) return false;
    const int nz = M.NZ;
    // The solver adds up copies of one position in its own way; the program has none.
    std::vector<int> seen(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        for (int e = M.ROWHD[i]; e > 0; e = M.NXTR[e]) {
            if (seen[M.JC[e]] == i) return false;
            seen[M.JC[e]] = i;
        }
    }
    m_a.assign(M.A, M.A + nz + 1);
    m_pivot.assign(n + 1, 0);
    m_pivotRow.assign(n + 1, 0);
    m_pivotColumn.assign(n + 1, 0);
    m_uStart.assign(n + 2, 0);
    m_lStart.assign(n + 2, 0);
    m_uEntry.clear();
    m_uColumn.clear();
    m_lEntry.clear();
    m_lRow.clear();
    m_target.clear();
    // slot[t]: the entry of row t in the column being looked at (0: none).
    std::vector<int> slot(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        const int i = M.PIVROW[k];
        const int j = M.PIVCOL[k];
        m_pivot[k] = M.PIVENT[k];
        m_pivotRow[k] = i;
        m_pivotColumn[k] = j;
        m_uStart[k] = static_cast<int>(m_uEntry.size());
        m_lStart[k] = static_cast<int>(m_lEntry.size());
        for (int q = M.ROWHD[i]; q > 0; q = M.NXTR[q]) {
            if (M.COLPOS[M.JC[q]] <= k) continue;
            m_uEntry.push_back(q);
            m_uColumn.push_back(M.JC[q]);
        }
        for (int s = M.COLHD[j]; s > 0; s = M.NXTC[s]) {
            if (M.ROWPOS[M.IR[s]] <= k) continue;
            m_lEntry.push_back(s);
            m_lRow.push_back(M.IR[s]);
        }
        for (int u = m_uStart[k]; u < static_cast<int>(m_uEntry.size()); ++u) {
            const int l = m_uColumn[u];
            bool single = true;
            for (int e = M.COLHD[l]; e > 0; e = M.NXTC[e]) {
                if (slot[M.IR[e]] != 0) single = false;
                slot[M.IR[e]] = e;
            }
            bool complete = true;
            for (int s = m_lStart[k]; s < static_cast<int>(m_lEntry.size()); ++s) {
                const int f = slot[m_lRow[s]];
                if (f == 0) complete = false;
                m_target.push_back(f);
            }
            for (int e = M.COLHD[l]; e > 0; e = M.NXTC[e]) slot[M.IR[e]] = 0;
            if (!single || !complete) return false;
        }
    }
    m_uStart[n + 1] = static_cast<int>(m_uEntry.size());
    m_lStart[n + 1] = static_cast<int>(m_lEntry.size());
    m_copy.assign(n + 1, 0.0);
    m_inputs = inputCount;
    m_n = n;
    return true;
}

bool CGainFactor::refactor(const double* values, double tol) {
    double* a = m_a.data();
    for (int e = 1; e <= m_inputs; ++e) a[e] = values[e];
    const int nz = static_cast<int>(m_a.size()) - 1;
    for (int e = m_inputs + 1; e <= nz; ++e) a[e] = 0.0;
    const int* target = m_target.data();
    const float floor = static_cast<float>(tol);
    for (int k = 1; k <= m_n; ++k) {
        const double pivot = a[m_pivot[k]];
        // The solver's test: single precision, and a pivot that is not a number fails.
        const float magnitude = static_cast<float>(std::fabs(pivot));
        if (!(magnitude >= floor)) {
            m_n = 0;
            return false;
        }
        const double r = 1.0 / pivot;
        const int u0 = m_uStart[k], u1 = m_uStart[k + 1];
        const int l0 = m_lStart[k], l1 = m_lStart[k + 1];
        for (int u = u0; u < u1; ++u) {
            double& q = a[m_uEntry[u]];
            q *= r;
            const double aq = q;
            for (int s = l0; s < l1; ++s) a[*target++] -= aq * a[m_lEntry[s]];
        }
    }
    return true;
}

void CGainFactor::solve(double* b) {
    const double* a = m_a.data();
    for (int k = 1; k <= m_n; ++k) {
        const int i = m_pivotRow[k];
        b[i] /= a[m_pivot[k]];
        const double y = b[i];
        for (int s = m_lStart[k]; s < m_lStart[k + 1]; ++s) b[m_lRow[s]] -= a[m_lEntry[s]] * y;
    }
    double* w = m_copy.data();
    for (int i = 1; i <= m_n; ++i) w[i] = b[i];
    for (int k = m_n; k >= 1; --k) {
        double y = w[m_pivotRow[k]];
        for (int u = m_uStart[k]; u < m_uStart[k + 1]; ++u) y -= a[m_uEntry[u]] * b[m_uColumn[u]];
        b[m_pivotColumn[k]] = y;
    }
}

} // namespace tarvex::engine
