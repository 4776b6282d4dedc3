#include "engine/core/PowerFlow.h"

// BMATRX: the fast decoupled matrices in coordinate form, of order NB - 1 (the swing
// bus at position 1 is left out; matrix row r is bus position r + 1).
//   B'  : diagonal sum(1/x) over the bus's branches, off-diagonals -1/x (XB form:
//         reactances only, no resistance, charging, tap or shunt);
//   B'' : -B of the admittance matrix.
// B'' then gets 1.0E22 on the diagonal of every voltage-controlled bus, which pins its
// voltage correction to zero; VALBPP0 keeps the untreated values so the iterations can
// redo the treatment when a generator changes type.
namespace tarvex::engine {

namespace {

// A voltage-controlled bus's B'' diagonal: large enough that the correction vanishes.
constexpr double kPinnedDiagonal = 1.0E22;

void add(PowerFlowFactors& f, int row, int column, double bp, double bpp) {
    if (f.NZ >= kMaxAssembledEntries) return; // cannot happen within the bus and branch limits
    const int e = ++f.NZ;
    f.IROW[e] = row;
    f.JCOL[e] = column;
    f.VALBP[e] = bp;
    f.VALBPP[e] = bpp;
}

} // namespace

void BMATRX(const PowerFlowNetwork& net, const PowerFlowBranches& br, const PowerFlowAdmittance& y,
            PowerFlowFactors& f) {
    f.NZ = 0;
    for (int p = 2; p <= net.NB; ++p) add(f, p - 1, p - 1, -y.BPDG[p], -y.BDIAG[p]);
    for (int k = 1; k <= y.NMBR; ++k) {
        const int l = y.MBR[k];
        const int pf = y.IPERM[br.FROMB[l]];
        const int pt = y.IPERM[br.TOB[l]];
        if (pf == 1 || pt == 1) continue;
        add(f, pf - 1, pt - 1, -y.BPOFF[k], -y.BOFF[k]);
        add(f, pt - 1, pf - 1, -y.BPOFF[k], -y.BOFF[k]);
    }
    for (int e = 1; e <= f.NZ; ++e) {
        f.IROW0[e] = f.IROW[e];
        f.JCOL0[e] = f.JCOL[e];
        f.VALBPP0[e] = f.VALBPP[e];
    }
    for (int e = 1; e <= f.NZ; ++e) {
        if (f.IROW[e] == f.JCOL[e] && net.BTYPE[y.PERM[f.IROW[e] + 1]] == 3) {
            f.VALBPP[e] = kPinnedDiagonal;
        }
    }
}

} // namespace tarvex::engine
