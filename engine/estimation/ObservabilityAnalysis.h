#pragma once

#include "engine/core/sparse/SparseRunStorage.h"
#include "engine/estimation/BusAdjacency.h"
#include "engine/estimation/ObservabilityNetwork.h"
#include "engine/estimation/SpanningTree.h"
#include "engine/estimation/UniformSource.h"

#include <array>
#include <ostream>

// The numerical observability test on the linear decoupled model in branch-flow
// variables. Every branch has an active and a reactive flow variable; a measured flow is
// known and leaves the unknowns. The rows say what the meters and Kirchhoff's voltage
// law tell about the unknowns:
//   - a current magnitude couples the active and reactive flow of its branch;
//   - each link of the spanning tree closes one loop whose flows (as voltage drops) sum
//     to zero, once for the active and once for the reactive flows;
//   - an injection is a weighted sum of the flows at its bus;
//   - a voltage magnitude is the reference voltage plus the drops down the tree path.
// The weights are random (1 to 1.5), so an accidental cancellation has probability zero
// and the rank of the matrix is the structural rank. The matrix is factored in natural
// order with pivot search; a zero pivot (nothing left in its row and column) marks a
// free unknown and is replaced by 1. Solving with the free unknowns set to distinct
// values shows every unknown that moves with them: those flows are not determined.
//
// Status codes: 0 done; 20 more flow and current meters than branches in a flow group;
// 21 a branch meter between buses without a branch; 22 the network is split; 23, 24, 25
// the factorization's errors -1, -2, -3; 26 a meter at a bus that is not in the network.
namespace tarvex::engine {

class CObservability {
public:
    static constexpr int kSizeStatus = 20;
    static constexpr int kNoBranchStatus = 21;
    static constexpr int kSplitStatus = 22;
    static constexpr int kUnknownBusStatus = 26;

    // Runs the analysis. Trace lines and failure texts go to log.
    int run(const ObservabilityNetwork& net, CUniformSource& random, std::ostream& log);

    bool observable() const { return m_unobservableCount == 0; }
    int unobservableCount() const { return m_unobservableCount; }
    bool branchUnobservable(int l) const { return m_branchUnobservable[l]; }
    // Counts after the flow bookkeeping (distinct measured branches, counted currents).
    int activeFlowBranches() const { return m_NPF; }
    int reactiveFlowBranches() const { return m_NQF; }
    int countedCurrents() const { return m_NI; }
    int columnCount() const { return m_NCOL; }
    const CSpanningTree& tree() const { return m_tree; }

private:
    void reset();
    bool bookkeeping(const ObservabilityNetwork& net, std::ostream& log);
    void numberColumns(const ObservabilityNetwork& net);
    bool buildRows(const ObservabilityNetwork& net, CUniformSource& random);
    bool put(int column, double value);
    void traceMatrix(const char* title, bool chains, std::ostream& log) const;
    void traceVector(std::ostream& log) const;
    int factorAndSolve(std::ostream& log);

    CBusAdjacency m_adjacency;
    CSpanningTree m_tree;
    CSparseRunStorage<kObsMatrixEntries, kObsMaxOrder> m_matrix; // sized for each network
    std::array<double, kObsMaxOrder + 1> m_b{};

    std::array<bool, kObsMaxBranches + 1> m_activeMeasured{}, m_reactiveMeasured{},
        m_currentBranch{};
    std::array<int, kObsMaxMeasurements + 1> m_currentOf{}; // branch of counted current k
    std::array<int, kObsMaxBranches + 1> m_activeColumn{}, m_reactiveColumn{};
    std::array<int, kObsMaxOrder + 1> m_columnBranch{}; // +l active, -l reactive, 0 reference
    std::array<int, kObsMaxOrder + 1> m_zeroSteps{};
    std::array<bool, kObsMaxBranches + 1> m_branchUnobservable{};
    int m_NPF = 0, m_NQF = 0, m_NI = 0, m_NCOL = 0;
    int m_rows = 0, m_row = 0, m_order = 0, m_zeroCount = 0;
    bool m_rowOverflow = false;
    int m_unobservableCount = 0;
};

} // namespace tarvex::engine
