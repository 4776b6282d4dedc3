#include "engine/core/PowerFlow.h"

#include <cmath>

// Net injections from the admittance matrix in polar form:
//   P_i = V_i^2 G_ii + sum_j V_i V_j (G_ij cos(t_i - t_j) + B_ij sin(t_i - t_j))
//   Q_i = -V_i^2 B_ii + sum_j V_i V_j (G_ij sin(t_i - t_j) - B_ij cos(t_i - t_j))
// summed branch by branch (G_ij, B_ij in GIJ, BIJ). The sine and cosine of each
// branch's angle difference are computed once per iteration, in the Q step, and the
// next P step reuses them. A phase shifter's two rows take their own off-diagonal
// elements, Yft = GFT + jBFT in the from bus's row and Ytf = GTF + jBTF in the to bus's
// (with t_j - t_i the to bus's sine changes sign).
namespace tarvex::engine {

void CALCP(const PowerFlowNetwork& net, const PowerFlowBranches& br, const PowerFlowAdmittance& y,
           PowerFlowSolution& sol) {
    for (int i = 1; i <= net.NB; ++i)
        sol.PCALC[i] = sol.VMAG[i] * sol.VMAG[i] * y.GDIAG[y.IPERM[i]];
    for (int l = 1; l <= br.NBR; ++l) {
        const int i = br.FROMB[l];
        const int j = br.TOB[l];
        const double v = sol.VMAG[i] * sol.VMAG[j];
        const double c = sol.COSD[l];
        const double s = sol.SIND[l];
        if (br.PHS[l] != 0.0) {
            sol.PCALC[i] += v * (y.GFT[l] * c + y.BFT[l] * s);
            sol.PCALC[j] += v * (y.GTF[l] * c - y.BTF[l] * s);
            continue;
        }
        const double a = y.GIJ[l] * c * v;
        const double b = y.BIJ[l] * s * v;
        sol.PCALC[i] += a + b;
        sol.PCALC[j] += a - b;
    }
}

void CALCQ(const PowerFlowNetwork& net, const PowerFlowBranches& br, const PowerFlowAdmittance& y,
           PowerFlowSolution& sol) {
    for (int i = 1; i <= net.NB; ++i)
        sol.QCALC[i] = -sol.VMAG[i] * sol.VMAG[i] * y.BDIAG[y.IPERM[i]];
    for (int l = 1; l <= br.NBR; ++l) {
        const int i = br.FROMB[l];
        const int j = br.TOB[l];
        const double v = sol.VMAG[i] * sol.VMAG[j];
        const double c = std::cos(sol.VANG[i] - sol.VANG[j]);
        const double s = std::sin(sol.VANG[i] - sol.VANG[j]);
        sol.COSD[l] = c;
        sol.SIND[l] = s;
        if (br.PHS[l] != 0.0) {
            sol.QCALC[i] += v * (y.GFT[l] * s - y.BFT[l] * c);
            sol.QCALC[j] -= v * (y.GTF[l] * s + y.BTF[l] * c);
            continue;
        }
        const double a = y.GIJ[l] * s * v;
        const double b = y.BIJ[l] * c * v;
        sol.QCALC[i] += a - b;
        sol.QCALC[j] -= a + b;
    }
}

} // namespace tarvex::engine
