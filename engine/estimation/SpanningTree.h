#pragma once

#include "engine/estimation/BusAdjacency.h"

#include <array>

// RADIUS: a breadth-first spanning tree rooted near the centre of the network. Starting
// from bus 1, the rooted level structure is rebuilt from the least-degree bus of its
// deepest level while the number of levels grows (a pseudo-peripheral bus); the tree
// then grows from the bus of greatest degree in the middle level of that structure,
// which keeps the paths from the buses to the root short.
namespace tarvex::engine {

class CSpanningTree {
public:
    // False when the search does not reach every bus (the network is split).
    bool RADIUS(const ObservabilityNetwork& net, const CBusAdjacency& adjacency);

    int root() const { return m_root; }
    // The parent bus and the tree branch to it, 0 at the root.
    int parent(int bus) const { return m_parent[bus]; }
    int parentBranch(int bus) const { return m_parentBranch[bus]; }
    int depth(int bus) const { return m_depth[bus]; }
    bool inTree(int branch) const { return m_inTree[branch]; }

private:
    // Breadth-first levels from root; returns the number of levels (0 when some bus is
    // not reached). Fills m_order (buses by level) and m_levelStart.
    int levels(int NB, const CBusAdjacency& adjacency, int root);

    int m_root = 0;
    std::array<int, kObsMaxBuses + 1> m_parent{}, m_parentBranch{}, m_depth{};
    std::array<int, kObsMaxBuses + 1> m_order{};
    std::array<int, kObsMaxBuses + 2> m_levelStart{};
    std::array<bool, kObsMaxBranches + 1> m_inTree{};
};

} // namespace tarvex::engine
