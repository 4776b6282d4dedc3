#include "engine/core/PowerFlow.h"

// PARBR: consecutive branch cards between the same two buses in the same orientation
// become one merged branch of B' and B'' (their 1/X and B_ij summed). Parallels listed
// apart or reversed stay separate entries; the factorization adds duplicate entries,
// so both give the same matrix.
namespace tarvex::engine {

void PARBR(const PowerFlowBranches& br, PowerFlowAdmittance& y) {
    y.NMBR = 0;
    for (int l = 1; l <= br.NBR; ++l) {
        const bool sameAsPrevious =
            l > 1 && br.FROMB[l] == br.FROMB[l - 1] && br.TOB[l] == br.TOB[l - 1];
        if (sameAsPrevious) {
            y.BPOFF[y.NMBR] += y.INVX[l];
            y.BOFF[y.NMBR] += y.BIJ[l];
            continue;
        }
        const int k = ++y.NMBR;
        y.MBR[k] = l;
        y.BPOFF[k] = y.INVX[l];
        y.BOFF[k] = y.BIJ[l];
    }
}

} // namespace tarvex::engine
