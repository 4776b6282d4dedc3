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
// The same with the cosine and sine of the from bus's angle less the to bus's given, for
// a caller that writes both ends of a branch: the to end takes the same cosine and the
// negated sine, which are exactly the cosine and sine of the negated angle.
BranchEndFlow branchEndFlow(const PowerFlowNetwork& network, const PowerFlowBranches& branches,
                            const PowerFlowAdmittance& admittance,
                            const PowerFlowSolution& solution, int l, bool fromEnd,
                            double cosFromTo, double sinFromTo);
// The same on the whole module.
BranchEndFlow branchEndFlow(const PowerFlowModule& m, int l, bool fromEnd);

} // namespace tarvex::engine
