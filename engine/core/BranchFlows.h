#pragma once

#include "engine/core/PowerFlowModule.h"

// The flow on one branch seen from one of its ends, in per unit on the system base.
namespace tarvex::engine {

struct BranchEndFlow {
    int bus = 0;   // internal index of the end the flow leaves
    int other = 0; // internal index of the far end
    double p = 0.0, q = 0.0;
    double current = 0.0; // |S| / V at the end
    bool overloaded = false;
};

// Flow leaving branch l at its from end (fromEnd true) or its to end, at the state of
// the solution. Reads: network (BASEMVA), branches, admittance, solution (VMAG, VANG).
BranchEndFlow branchEndFlow(const PowerFlowNetwork& network, const PowerFlowBranches& branches,
                            const PowerFlowAdmittance& admittance,
                            const PowerFlowSolution& solution, int l, bool fromEnd);
// The same on the whole module.
BranchEndFlow branchEndFlow(const PowerFlowModule& m, int l, bool fromEnd);

} // namespace tarvex::engine
