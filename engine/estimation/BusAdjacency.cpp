/*
 * Links each branch end from the FROMB and TOB tables into its bus's chain, in file order; build
 * must run before SEARCH, which walks one bus's chain.
 */
#include "engine/estimation/BusAdjacency.h"

namespace tarvex::engine {

void CBusAdjacency::build(const ObservabilityNetwork& net) {
    m_count = 0;
    for (int b = 0; b <= kObsMaxBuses; ++b) m_head[b] = m_tail[b] = m_degree[b] = 0;
    auto append = [this](int bus, int otherBus, int branch) {
        const int e = ++m_count;
        m_other[e] = otherBus;
        m_branch[e] = branch;
        m_next[e] = 0;
        // An empty chain has tail 0, so the new entry becomes its head; appending at the tail
        // keeps file order.
        if (m_tail[bus] == 0)
            m_head[bus] = e;
        else
            m_next[m_tail[bus]] = e;
        m_tail[bus] = e;
        ++m_degree[bus];
    };
    for (int l = 1; l <= net.NBR; ++l) {
        append(net.FROMB[l], net.TOB[l], l);
        append(net.TOB[l], net.FROMB[l], -l);
    }
}

int CBusAdjacency::SEARCH(int i, int j) const {
    if (i < 1 || i > kObsMaxBuses) return 0;
    for (int e = m_head[i]; e > 0; e = m_next[e]) {
        if (m_other[e] == j) return m_branch[e] > 0 ? m_branch[e] : -m_branch[e];
    }
    return 0;
}

} // namespace tarvex::engine
