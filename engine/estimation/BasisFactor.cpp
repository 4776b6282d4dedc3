// Markowitz threshold LU of the simplex basis, its solves and its column replacement.
#include "engine/estimation/BasisFactor.h"

#include <cmath>

namespace tarvex::engine {

namespace {
// A column whose candidates are all examined once this many columns offered a pivot;
// the usual compromise between the Markowitz optimum and the cost of the search.
constexpr int kSearchColumns = 4;
} // namespace

void CBasisFactor::begin(int n) {
    m_n = n;
    m_inputCount = 0;
    m_factored = false;
    m_updates = 0;
}

void CBasisFactor::add(int i, int j, double value) {
    if (value == 0.0) return;
    if (m_inputCount >= kMaxInputEntries) {
        ++m_inputCount; // reported by LA05AD
        return;
    }
    ++m_inputCount;
    m_inRow[m_inputCount] = i;
    m_inCol[m_inputCount] = j;
    m_inVal[m_inputCount] = value;
}

int CBasisFactor::LA05AD(std::ostream& console) {
    ++m_generation;
    m_factored = false;
    m_updates = 0;
    const int n = m_n;
    if (n <= 0 || n > kMaxOrder) {
        console << "N IS NOT POSITIVE\n";
        return kBadOrder;
    }
    if (m_inputCount > kMaxInputEntries) {
        console << "IA IS TOO SMALL\n";
        return kFull;
    }
    m_activeCount = n;
    for (int i = 1; i <= n; ++i) {
        m_activeRows[i] = m_activeCols[i] = i;
        m_rowCount[i] = m_colCount[i] = 0;
        m_rowActive[i] = m_colActive[i] = true;
        m_colLength[i] = 0;
        for (int j = 1; j <= n; ++j) work(i, j) = 0.0;
    }
    double largest = 0.0;
    for (int e = 1; e <= m_inputCount; ++e) {
        const int i = m_inRow[e], j = m_inCol[e];
        if (i < 1 || i > n || j < 1 || j > n) {
            console << "ELEMENT" << e << " IS IN ROW" << i << " AND COLUMN" << j << "\n";
            return kBadEntry;
        }
        if (work(i, j) != 0.0) {
            console << "THERE IS MORE THAN ONE ENTRY IN ROW" << i << " AND COLUMN" << j << "\n";
            return kDuplicate;
        }
        work(i, j) = m_inVal[e];
        ++m_rowCount[i];
        ++m_colCount[j];
        listRow(j, i);
        largest = std::fmax(largest, std::fabs(m_inVal[e]));
    }
    for (int i = 1; i <= n; ++i) {
        if (m_rowCount[i] == 0) {
            console << "ROW" << i << " HAS NO ELEMENTS\n";
            return kEmptyLine;
        }
        if (m_colCount[i] == 0) {
            console << "COLUMN" << i << " HAS NO ELEMENTS\n";
            return kEmptyLine;
        }
    }
    m_tolerance = kLavZeroTolerance * largest;
    m_lCount = m_uCount = 0;
    for (int s = 1; s <= n; ++s) {
        int p = 0, q = 0;
        if (!choosePivot(p, q)) {
            console << " ERROR RETURN FROM LA05AD BECAUSE THE FOLLOWING COLUMNS ARE DEPENDENT\n";
            for (int j = 1; j <= n; ++j)
                if (m_colActive[j]) console << " " << j;
            console << "\n";
            return kDependent;
        }
        // Worst case the step stores its whole active row and column.
        if (m_lCount + (n - s + 1) > kMaxFactorEntries ||
            m_uCount + (n - s + 1) > kMaxFactorEntries) {
            console << "IA IS TOO SMALL\n";
            return kFull;
        }
        eliminate(s, p, q);
    }
    m_lStart[n + 1] = m_lCount + 1;
    m_uStart[n + 1] = m_uCount + 1;
    m_factored = true;
    return kOk;
}

// Markowitz search over the active columns in order of increasing count: every entry
// of a column that passes the threshold test is a candidate with cost (r - 1)(c - 1).
bool CBasisFactor::choosePivot(int& p, int& q) {
    const int n = m_n;
    int minCount = n + 1;
    int minRow = n + 1;
    // The active columns by count, each count's in index order.
    for (int count = 0; count <= n; ++count) m_countHead[count] = 0;
    for (int a = m_activeCount; a >= 1; --a) {
        const int j = m_activeCols[a];
        const int count = m_colCount[j];
        m_countNext[j] = m_countHead[count];
        m_countHead[count] = j;
        if (count < minCount) minCount = count;
    }
    for (int a = 1; a <= m_activeCount; ++a) {
        const int i = m_activeRows[a];
        if (m_rowCount[i] < minRow) minRow = m_rowCount[i];
    }
    long bestCost = -1;
    double bestValue = 0.0;
    int offered = 0;
    for (int count = minCount; count <= n; ++count) {
        for (int j = m_countHead[count]; j != 0; j = m_countNext[j]) {
            if (!offerColumn(j, count, bestCost, bestValue, p, q)) continue;
            if (++offered >= kSearchColumns || bestCost == 0) return true;
        }
        // No column of a larger count can beat a cost at the bound of the next count.
        if (bestCost >= 0 && bestCost <= static_cast<long>(minRow - 1) * count) return true;
    }
    return bestCost >= 0;
}

void CBasisFactor::listRow(int j, int i) {
    int& length = m_colLength[j];
    if (length < 0) return;
    if (length >= m_n) {
        length = -1; // a row listed twice (cancelled, then filled again): scan them all
        return;
    }
    m_colRows[static_cast<std::size_t>(j - 1) * kMaxOrder + length] = i;
    ++length;
}

// The candidates of column j in row order: the best so far is replaced by a strictly
// better one (lower cost, or the same cost and a larger magnitude). False when the
// column offers none (its largest active entry is within the tolerance).
bool CBasisFactor::offerColumn(int j, int count, long& bestCost, double& bestValue, int& p,
                               int& q) {
    const int n = m_n;
    const int length = m_colLength[j];
    const int* rows = m_colRows.data() + static_cast<std::size_t>(j - 1) * kMaxOrder;
    if (length >= 0) {
        // The rows ever holding an entry of the column, in no particular order: the first
        // best of the column (ties to the lowest row) stands for its scan in row order.
        double colMax = 0.0;
        for (int r = 0; r < length; ++r) {
            const int i = rows[r];
            const double a = std::fabs(work(i, j));
            if (m_rowActive[i] && a > colMax) colMax = a; // fmax, as above
        }
        if (colMax <= m_tolerance) return false;
        const double threshold = kLavPivotThreshold * colMax;
        int row = 0;
        long cost = 0;
        double value = 0.0;
        bool ordered = true;
        for (int r = 0; r < length; ++r) {
            const int i = rows[r];
            if (!m_rowActive[i]) continue;
            const double a = std::fabs(work(i, j));
            if (a != a) ordered = false; // not a number: only the row order decides
            if (a < threshold) continue;
            const long c = static_cast<long>(m_rowCount[i] - 1) * (count - 1);
            if (row == 0 || c < cost || (c == cost && (a > value || (a == value && i < row)))) {
                row = i;
                cost = c;
                value = a;
            }
        }
        if (ordered) {
            if (row != 0 &&
                (bestCost < 0 || cost < bestCost || (cost == bestCost && value > bestValue))) {
                bestCost = cost;
                bestValue = value;
                p = row;
                q = j;
            }
            return true;
        }
    }
    double colMax = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double a = std::fabs(work(i, j));
        if (m_rowActive[i] && a > colMax) colMax = a; // fmax, as above
    }
    if (colMax <= m_tolerance) return false;
    const double threshold = kLavPivotThreshold * colMax;
    for (int i = 1; i <= n; ++i) {
        if (!m_rowActive[i]) continue;
        const double a = std::fabs(work(i, j));
        if (a < threshold) continue;
        const long cost = static_cast<long>(m_rowCount[i] - 1) * (count - 1);
        if (bestCost < 0 || cost < bestCost || (cost == bestCost && a > bestValue)) {
            bestCost = cost;
            bestValue = a;
            p = i;
            q = j;
        }
    }
    return true;
}

void CBasisFactor::eliminate(int s, int p, int q) {
    m_pivRow[s] = p;
    m_pivCol[s] = q;
    m_lStart[s] = m_lCount + 1;
    m_uStart[s] = m_uCount + 1;
    const double pivot = work(p, q);
    // U row: the pivot first, then the other active columns of row p.
    m_uIndex[++m_uCount] = q;
    m_uValue[m_uCount] = pivot;
    int nj = 0, ni = 0;
    // The scans of row p and column q take q and p out of the active lists (the others
    // keep their order).
    const int active = m_activeCount;
    int kept = 0;
    for (int c = 1; c <= active; ++c) {
        const int j = m_activeCols[c];
        if (j == q) continue;
        m_activeCols[++kept] = j;
        if (work(p, j) == 0.0) continue;
        m_listJ[++nj] = j;
        m_uIndex[++m_uCount] = j;
        m_uValue[m_uCount] = work(p, j);
    }
    kept = 0;
    for (int r = 1; r <= active; ++r) {
        const int i = m_activeRows[r];
        if (i == p) continue;
        m_activeRows[++kept] = i;
        if (work(i, q) == 0.0) continue;
        m_listI[++ni] = i;
    }
    for (int a = 1; a <= ni; ++a) {
        const int i = m_listI[a];
        const double l = work(i, q) / pivot;
        m_lIndex[++m_lCount] = i;
        m_lValue[m_lCount] = l;
        work(i, q) = 0.0;
        --m_rowCount[i];
        for (int b = 1; b <= nj; ++b) {
            const int j = m_listJ[b];
            double& target = work(i, j);
            const bool wasZero = target == 0.0;
            target -= l * work(p, j);
            if (wasZero && target != 0.0) {
                ++m_rowCount[i];
                ++m_colCount[j];
                listRow(j, i);
            } else if (!wasZero && target == 0.0) {
                --m_rowCount[i];
                --m_colCount[j];
            }
        }
    }
    for (int b = 1; b <= nj; ++b) --m_colCount[m_listJ[b]];
    m_rowActive[p] = false;
    m_colActive[q] = false;
    m_activeCount = active - 1;
}

// B0^{-1} b (rows in, positions out) or B0^{-T} c (positions in, rows out), using m_vec.
void CBasisFactor::solveFactors(double* b, bool transposed) {
    const int n = m_n;
    if (!transposed) {
        for (int s = 1; s <= n; ++s) {
            const double y = b[m_pivRow[s]];
            if (y == 0.0) continue;
            for (int e = m_lStart[s]; e < m_lStart[s + 1]; ++e) b[m_lIndex[e]] -= m_lValue[e] * y;
        }
        for (int s = n; s >= 1; --s) {
            double sum = b[m_pivRow[s]];
            const int first = m_uStart[s];
            for (int e = first + 1; e < m_uStart[s + 1]; ++e)
                sum -= m_uValue[e] * m_vec[m_uIndex[e]];
            m_vec[m_pivCol[s]] = sum / m_uValue[first];
        }
        for (int j = 1; j <= n; ++j) b[j] = m_vec[j];
        return;
    }
    // U^T z = c in step order (z by row), then z = E^T z backwards over the L columns.
    for (int s = 1; s <= n; ++s) {
        const int first = m_uStart[s];
        const double z = b[m_pivCol[s]] / m_uValue[first];
        m_vec[m_pivRow[s]] = z;
        if (z == 0.0) continue;
        for (int e = first + 1; e < m_uStart[s + 1]; ++e) b[m_uIndex[e]] -= m_uValue[e] * z;
    }
    for (int s = n; s >= 1; --s) {
        double sum = m_vec[m_pivRow[s]];
        for (int e = m_lStart[s]; e < m_lStart[s + 1]; ++e) sum -= m_lValue[e] * m_vec[m_lIndex[e]];
        m_vec[m_pivRow[s]] = sum;
    }
    for (int i = 1; i <= n; ++i) b[i] = m_vec[i];
}

// solveFactors (B0 x = b) of b and c together: the same operations on each.
void CBasisFactor::solveFactorsTwo(double* b, double* c) {
    const int n = m_n;
    for (int s = 1; s <= n; ++s) {
        const double y = b[m_pivRow[s]], z = c[m_pivRow[s]];
        if (y == 0.0 && z == 0.0) continue;
        for (int e = m_lStart[s]; e < m_lStart[s + 1]; ++e) {
            b[m_lIndex[e]] -= m_lValue[e] * y;
            c[m_lIndex[e]] -= m_lValue[e] * z;
        }
    }
    for (int s = n; s >= 1; --s) {
        double sumB = b[m_pivRow[s]], sumC = c[m_pivRow[s]];
        const int first = m_uStart[s];
        for (int e = first + 1; e < m_uStart[s + 1]; ++e) {
            sumB -= m_uValue[e] * m_vec[m_uIndex[e]];
            sumC -= m_uValue[e] * m_vec2[m_uIndex[e]];
        }
        m_vec[m_pivCol[s]] = sumB / m_uValue[first];
        m_vec2[m_pivCol[s]] = sumC / m_uValue[first];
    }
    for (int j = 1; j <= n; ++j) {
        b[j] = m_vec[j];
        c[j] = m_vec2[j];
    }
}

int CBasisFactor::solveTwo(double* b, double* c, std::ostream& console) {
    if (!m_factored) {
        console << " ERROR RETURN FROM LA05BD BECAUSE EARLIER ENTRY GAVE ERROR RETURN\n";
        return kNotFactored;
    }
    solveFactorsTwo(b, c);
    const int n = m_n;
    for (int u = 1; u <= m_updates; ++u) {
        const int k = m_etaPos[u];
        const double xb = b[k] / m_etaPivot[u], xc = c[k] / m_etaPivot[u];
        const double* v = eta(u);
        for (int i = 1; i <= n; ++i) {
            b[i] -= v[i] * xb;
            c[i] -= v[i] * xc;
        }
        b[k] = xb;
        c[k] = xc;
    }
    return kOk;
}

int CBasisFactor::LA05BD(double* b, bool transposed, std::ostream& console) {
    if (!m_factored) {
        console << " ERROR RETURN FROM LA05BD BECAUSE EARLIER ENTRY GAVE ERROR RETURN\n";
        return kNotFactored;
    }
    if (!transposed) {
        solveFactors(b, false);
        for (int u = 1; u <= m_updates; ++u) applyUpdate(u, b);
        return kOk;
    }
    for (int u = m_updates; u >= 1; --u) {
        // Four partial sums, so that no addition waits on the one before it.
        const int k = m_etaPos[u];
        const double* v = eta(u);
        const int n = m_n;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int i = 1;
        for (; i + 3 <= n; i += 4) {
            s0 += v[i] * b[i];
            s1 += v[i + 1] * b[i + 1];
            s2 += v[i + 2] * b[i + 2];
            s3 += v[i + 3] * b[i + 3];
        }
        for (; i <= n; ++i) s0 += v[i] * b[i];
        b[k] = (b[k] - ((s0 + s1) + (s2 + s3))) / m_etaPivot[u];
    }
    solveFactors(b, true);
    return kOk;
}

void CBasisFactor::applyUpdate(int u, double* b) const {
    const int k = m_etaPos[u];
    const double xk = b[k] / m_etaPivot[u];
    b[k] = xk;
    if (xk == 0.0) return;
    const double* v = eta(u);
    const int n = m_n;
    for (int i = 1; i <= n; ++i) b[i] -= v[i] * xk;
    b[k] = xk;
}

int CBasisFactor::LA05CD(int k, const double* a, std::ostream& console) {
    if (!m_factored) {
        console << "EARLIER ENTRY GAVE ERROR RETURN\n";
        return kNotFactored;
    }
    const int n = m_n;
    if (m_updates >= kMaxUpdates) return kRefactor;
    std::array<double, kMaxOrder + 1>& d = m_dvec;
    for (int i = 1; i <= n; ++i) d[i] = a[i];
    LA05BD(d.data(), false, console);
    return replaceSolved(k, d.data(), console);
}

int CBasisFactor::replaceSolved(int k, const double* d, std::ostream& console) {
    if (!m_factored) {
        console << "EARLIER ENTRY GAVE ERROR RETURN\n";
        return kNotFactored;
    }
    const int n = m_n;
    if (m_updates >= kMaxUpdates) return kRefactor;
    double largest = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double a = std::fabs(d[i]);
        largest = a > largest ? a : largest; // fmax: a value that is not a number is passed by
    }
    if (k < 1 || k > n || std::fabs(d[k]) <= kLavZeroTolerance * std::fmax(1.0, largest)) {
        console << "SINGULAR MATRIX CREATED BY REPLACEMENT OF COL" << k << "\n";
        return kSingularReplacement;
    }
    const int u = ++m_updates;
    m_etaPos[u] = k;
    m_etaPivot[u] = d[k];
    double* v = m_etaValue.data() + static_cast<std::size_t>(u - 1) * n;
    for (int i = 1; i <= n; ++i) v[i] = d[i];
    v[k] = 0.0;
    return kOk;
}

} // namespace tarvex::engine
