/*
 * Builds breadth-first level structures over the bus adjacency. Each call to levels overwrites the
 * depth, parent, parent-branch, order and level-start tables for its root. RADIUS calls it from a
 * growing sequence of roots to find a deep starting bus, then once more from the bus chosen as
 * centre, so the tables it leaves are those of the centre's tree. The tree's branches are then
 * marked from the parent branches.
 */
#include "engine/estimation/SpanningTree.h"

namespace tarvex::engine {

int CSpanningTree::levels(int NB, const CBusAdjacency& adjacency, int root) {
    for (int b = 1; b <= NB; ++b) {
        m_depth[b] = 0;
        m_parent[b] = 0;
        m_parentBranch[b] = 0;
    }
    int count = 0, head = 0, level = 0;
    m_order[++count] = root;
    // A depth of 0 means a bus has not been visited yet, so the levels are numbered from 1.
    m_depth[root] = 1;
    while (head < count) {
        // One level: the buses m_order[head+1..levelEnd].
        const int levelEnd = count;
        m_levelStart[++level] = head + 1;
        for (int k = head + 1; k <= levelEnd; ++k) {
            const int bus = m_order[k];
            for (int e = adjacency.first(bus); e > 0; e = adjacency.next(e)) {
                const int other = adjacency.other(e);
                if (m_depth[other] != 0) continue;
                m_depth[other] = level + 1;
                m_parent[other] = bus;
                // Only the branch number is kept; its sign in the adjacency list is dropped.
                m_parentBranch[other] = adjacency.signedBranch(e) > 0 ? adjacency.signedBranch(e)
                                                                      : -adjacency.signedBranch(e);
                m_order[++count] = other;
            }
        }
        head = levelEnd;
    }
    m_levelStart[level + 1] = count + 1;
    // For example, a search from the root that reaches all 5 buses in 3 levels returns 3, while
    // one that reaches only 4 of them returns 0.
    return count == NB ? level : 0;
}

bool CSpanningTree::RADIUS(const ObservabilityNetwork& net, const CBusAdjacency& adjacency) {
    const int NB = net.NB;
    for (int l = 0; l <= kObsMaxBranches; ++l) m_inTree[l] = false;
    m_root = 0;
    if (NB < 1) return false;
    int root = 1;
    int depth = levels(NB, adjacency, root);
    // A split is found on the first search, and later roots lie in the same component, so they
    // reach every bus as well.
    if (depth == 0) return false;
    for (;;) {
        // Least-degree bus of the deepest level, the first one on a tie.
        int candidate = 0;
        for (int k = m_levelStart[depth]; k < m_levelStart[depth + 1]; ++k) {
            const int bus = m_order[k];
            if (candidate == 0 || adjacency.degree(bus) < adjacency.degree(candidate))
                candidate = bus;
        }
        const int deeper = levels(NB, adjacency, candidate);
        // The search stops unless the levels strictly grow, so an equal depth keeps the earlier
        // root.
        if (deeper <= depth) break;
        root = candidate;
        depth = deeper;
    }
    // The last search came from the candidate that was rejected and overwrote the tables, so the
    // kept root's structure is rebuilt here.
    levels(NB, adjacency, root); // the structure of the last root that made it deeper
    // For example, a depth of 5 gives middle level 3, and a depth of 4 also gives 3.
    const int middle = depth / 2 + 1;
    int centre = 0;
    for (int k = m_levelStart[middle]; k < m_levelStart[middle + 1]; ++k) {
        const int bus = m_order[k];
        if (centre == 0 || adjacency.degree(bus) > adjacency.degree(centre)) centre = bus;
    }
    m_root = centre;
    levels(NB, adjacency, centre);
    // The root has parent branch 0 and is skipped, so each other bus marks the branch that joins
    // it to its parent.
    for (int b = 1; b <= NB; ++b)
        if (m_parentBranch[b] > 0) m_inTree[m_parentBranch[b]] = true;
    return true;
}

} // namespace tarvex::engine
