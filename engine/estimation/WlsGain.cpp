#include "engine/core/Record.h"
#include "engine/estimation/Wls.h"

// WLSGAIN: the gain matrix G = H^T W H: for every measurement and every ordered pair of
// entries (e1, e2) of its row, e1 = e2 included, w H(e1) H(e2) is added at (column e1,
// column e2); an entry is created on first use, so the entry order (which the
// minimum-degree ordering sees) follows the rows of H. The right-hand side H^T W r is
// formed alongside.
//
// The pattern of H is the same in every iteration, so the entries and the entry each
// product lands on are found once per pattern; later calls only add up the products, in
// the same order.
namespace tarvex::engine {

namespace {

bool samePattern(const WlsModule& m) {
    const std::vector<int>& p = m.HPATTERN;
    const int entries = m.HSTART[m.M + 1] - 1;
    if (p.size() != static_cast<std::size_t>(m.M + 1 + entries)) return false;
    for (int z = 0; z <= m.M; ++z)
        if (p[z] != m.HSTART[z + 1]) return false;
    for (int e = 1; e <= entries; ++e)
        if (p[m.M + e] != m.HCOL[e]) return false;
    return true;
}

void buildPattern(WlsModule& m) {
    const int entries = m.HSTART[m.M + 1] - 1;
    m.HPATTERN.assign(m.HSTART.begin() + 1, m.HSTART.begin() + m.M + 2);
    m.HPATTERN.insert(m.HPATTERN.end(), m.HCOL.begin() + 1, m.HCOL.begin() + entries + 1);
    m.GPAIR.clear();
    m.NG = 0;
    for (int z = 1; z <= m.M; ++z) {
        for (int e1 = m.HSTART[z]; e1 < m.HSTART[z + 1]; ++e1) {
            const int r = m.HCOL[e1];
            for (int e2 = m.HSTART[z]; e2 < m.HSTART[z + 1]; ++e2) {
                const int c = m.HCOL[e2];
                int& e = m.GENTRY[r][c];
                if (e == 0) {
                    // At most n * n entries, well inside the storage.
                    e = ++m.NG;
                    m.GROW[e] = r;
                    m.GCOL[e] = c;
                }
                m.GPAIR.push_back(e);
            }
        }
    }
    m.GEMPTY = 0;
    for (int k = m.N; k >= 1; --k)
        if (m.GENTRY[k][k] == 0) m.GEMPTY = k;
    for (int e = 1; e <= m.NG; ++e) m.GENTRY[m.GROW[e]][m.GCOL[e]] = 0;
    // A new pattern makes new fill-in: the factors kept so far cannot be repeated.
    m.GREUSE = false;
    m.GFACTOR.clear();
}

} // namespace

void WLSGAIN(WlsModule& m) {
    const int n = m.N;
    if (!samePattern(m)) buildPattern(m);
    for (int r = 1; r <= n; ++r) m.RHS[r] = 0.0;
    for (int e = 1; e <= m.NG; ++e) m.GVAL[e] = 0.0;
    const int* pair = m.GPAIR.data();
    for (int z = 1; z <= m.M; ++z) {
        const double w = m.W[z];
        const int first = m.HSTART[z], last = m.HSTART[z + 1];
        for (int e1 = first; e1 < last; ++e1) {
            m.RHS[m.HCOL[e1]] += m.HVAL[e1] * w * m.R[z];
            const double wh = w * m.HVAL[e1];
            for (int e2 = first; e2 < last; ++e2) m.GVAL[*pair++] += wh * m.HVAL[e2];
        }
    }
    if (m.GEMPTY != 0) {
        m.fail(kWlsEmptyGainRow);
        Record record;
        record.blanks(2).text("ERROR: PIVOT ROW ").integer(m.GEMPTY, 2).text(" IS EMPTY");
        m.log.write(record);
    }
}

} // namespace tarvex::engine
