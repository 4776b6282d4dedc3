#pragma once

#include "engine/core/sparse/SparseMatrix.h"

#include <algorithm>
#include <vector>

// Storage for one sparse matrix sized at the start of a run: `reserve` makes room for
// `entries` coordinate entries (input plus fill-in) and order `order`, at most kEntries and
// kOrder, and points the solver's arrays at it. Nothing is allocated while the matrix is
// loaded or factored; a run of a smaller network reuses the storage of a larger one.
namespace tarvex::engine {

template <int kEntries, int kOrder> class CSparseRunStorage : public CSparseMatrix {
    static_assert(kEntries > 0 && kOrder > 0);

public:
    CSparseRunStorage() : CSparseMatrix(0, 0) {}

    void reserve(int entries, int order) {
        entries = std::clamp(entries, 1, kEntries);
        order = std::clamp(order, 1, kOrder);
        const auto e = static_cast<std::size_t>(entries) + 1;
        const auto n = static_cast<std::size_t>(order) + 1;
        if (m_a.size() < e) {
            m_a.resize(e);
            for (auto* v : {&m_ir, &m_jc, &m_nxtr, &m_nxtc}) v->resize(e);
        }
        if (m_w.size() < n) {
            m_w.resize(n);
            for (auto* v : {&m_rowhd, &m_colhd, &m_rowtl, &m_coltl, &m_deg, &m_pivrow, &m_pivcol,
                            &m_rowpos, &m_colpos, &m_pivent, &m_zpiv, &m_mark, &m_list, &m_slot})
                v->resize(n);
        }
        A = m_a.data();
        IR = m_ir.data();
        JC = m_jc.data();
        NXTR = m_nxtr.data();
        NXTC = m_nxtc.data();
        ROWHD = m_rowhd.data();
        COLHD = m_colhd.data();
        ROWTL = m_rowtl.data();
        COLTL = m_coltl.data();
        DEG = m_deg.data();
        PIVROW = m_pivrow.data();
        PIVCOL = m_pivcol.data();
        ROWPOS = m_rowpos.data();
        COLPOS = m_colpos.data();
        PIVENT = m_pivent.data();
        ZPIV = m_zpiv.data();
        MARK = m_mark.data();
        LIST = m_list.data();
        W = m_w.data();
        SLOT = m_slot.data();
        setCapacity(entries, order);
        clear();
        sequenced = false;
        sequenceOrder = 0;
    }

private:
    std::vector<double> m_a, m_w;
    std::vector<int> m_ir, m_jc, m_nxtr, m_nxtc;
    std::vector<int> m_rowhd, m_colhd, m_rowtl, m_coltl, m_deg, m_pivrow, m_pivcol, m_rowpos,
        m_colpos, m_pivent, m_zpiv, m_mark, m_list, m_slot;
};

} // namespace tarvex::engine
