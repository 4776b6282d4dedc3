#pragma once

#include "engine/estimation/ObservabilityNetwork.h"

#include <array>

// For each bus, the chain of its branches in branch file order: the bus at the other
// end and the signed branch number (+l when the bus is the branch's from end, -l at the
// to end). A branch from a bus to itself appears twice in that bus's chain.
namespace tarvex::engine {

class CBusAdjacency {
public:
    void build(const ObservabilityNetwork& net);

    int first(int bus) const { return m_head[bus]; }
    int next(int entry) const { return m_next[entry]; }
    int other(int entry) const { return m_other[entry]; }
    int signedBranch(int entry) const { return m_branch[entry]; }
    int degree(int bus) const { return m_degree[bus]; }
    // SEARCH: the first branch of bus i's chain whose other end is j, 0 when none.
    int SEARCH(int i, int j) const;

private:
    static constexpr int kEntries = 2 * kObsMaxBranches;
    std::array<int, kObsMaxBuses + 1> m_head{}, m_tail{}, m_degree{};
    std::array<int, kEntries + 1> m_next{}, m_other{}, m_branch{};
    int m_count = 0;
};

} // namespace tarvex::engine
