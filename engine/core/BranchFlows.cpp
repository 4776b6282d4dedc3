#include "engine/core/BranchFlows.h"

#include <cmath>

// Flow at one end i of a branch towards j, with the pi model of the admittance build
// (off-diagonal G + jB after tap scaling, shunt leg g + jb at end i):
//   v = V_i V_j, c = v cos(t_i - t_j), s = v sin(t_i - t_j)
//   P = s B + c G + (g - G) V_i^2
//   Q = s G - (b - B) V_i^2 - c B
// A phase shifter's ends take their own off-diagonal elements in place of G + jB in the
// terms of c and s: Yft at the from end, Ytf at the to end (BranchPiModel). The branch is
// overloaded when its rating is below the apparent power in MVA. In the IEEE common data format a
// rating of 0 means the branch has no rating: it is never overloaded (a newly drawn line starts
// unrated).
namespace tarvex::engine {

BranchEndFlow branchEndFlow(const PowerFlowNetwork& net, const PowerFlowBranches& br,
                            const PowerFlowAdmittance& y, const PowerFlowSolution& sol, int l,
                            bool fromEnd) {
    const double angle = sol.VANG[br.FROMB[l]] - sol.VANG[br.TOB[l]];
    return branchEndFlow(net, br, y, sol, l, fromEnd, std::cos(angle), std::sin(angle));
}

BranchEndFlow branchEndFlow(const PowerFlowNetwork& net, const PowerFlowBranches& br,
                            const PowerFlowAdmittance& y, const PowerFlowSolution& sol, int l,
                            bool fromEnd, double cosFromTo, double sinFromTo) {
    BranchEndFlow f;
    f.bus = fromEnd ? br.FROMB[l] : br.TOB[l];
    f.other = fromEnd ? br.TOB[l] : br.FROMB[l];
    const double vi = sol.VMAG[f.bus];
    const double v = vi * sol.VMAG[f.other];
    const double c = v * cosFromTo;
    const double s = v * (fromEnd ? sinFromTo : -sinFromTo);
    const double G = y.GIJ[l];
    const double B = y.BIJ[l];
    const double g = fromEnd ? y.SHFR_G[l] : y.SHTO_G[l];
    const double b = fromEnd ? y.SHFR_B[l] : y.SHTO_B[l];
    if (br.PHS[l] != 0.0) {
        const double Gm = fromEnd ? y.GFT[l] : y.GTF[l];
        const double Bm = fromEnd ? y.BFT[l] : y.BTF[l];
        f.p = s * Bm + c * Gm + (g - G) * vi * vi;
        f.q = s * Gm - (b - B) * vi * vi - c * Bm;
    } else {
        f.p = s * B + c * G + (g - G) * vi * vi;
        f.q = s * G - (b - B) * vi * vi - c * B;
    }
    const double apparent = std::sqrt(f.p * f.p + f.q * f.q);
    f.current = apparent / vi;
    f.overloaded = br.RATE1[l] != 0 && static_cast<double>(br.RATE1[l]) < net.BASEMVA * apparent;
    return f;
}

BranchEndFlow branchEndFlow(const PowerFlowModule& m, int l, bool fromEnd) {
    return branchEndFlow(m.network, m.branches, m.admittance, m.solution, l, fromEnd);
}

} // namespace tarvex::engine
