#pragma once

#include "engine/core/PowerFlowNetwork.h"

// What the admittance build (YMATRX) derives from the case and the iterations only read:
// the bus positions, the diagonals of the bus admittance matrix and of B', the scheduled
// injections, the pi-model terms of every branch and the merged parallel branches.
namespace tarvex::engine {

struct PowerFlowAdmittance {
    // Bus positions: position 1 is the swing bus (a single swap with internal index 1).
    Table<int, kMaxBuses> PERM{kUnsized};  // position -> bus
    Table<int, kMaxBuses> IPERM{kUnsized}; // bus -> position

    // Admittance diagonals G_ii, B_ii and the B' diagonal, by position.
    Table<double, kMaxBuses> GDIAG{kUnsized}, BDIAG{kUnsized}, BPDG{kUnsized};
    // Scheduled net injections PGEN - PLOAD and QGEN - QLOAD of the case, by bus.
    Table<double, kMaxBuses> PSCH{kUnsized}, QSCH{kUnsized};

    // Per branch: the off-diagonal element G_ij + jB_ij after tap scaling, 1 / X, and the
    // pi-model shunt legs at the from and the to end.
    Table<double, kMaxBranches> GIJ{kUnsized}, BIJ{kUnsized};
    // Per branch: the off-diagonal elements of the from bus's row (Yft) and of the to
    // bus's row (Ytf), G_ij + jB_ij turned by the phase shift (+phi and -phi); both equal
    // GIJ + jBIJ on a branch without a phase shift.
    Table<double, kMaxBranches> GFT{kUnsized}, BFT{kUnsized}, GTF{kUnsized}, BTF{kUnsized};
    Table<double, kMaxBranches> INVX{kUnsized};
    Table<double, kMaxBranches> SHFR_G{kUnsized}, SHFR_B{kUnsized}, SHTO_G{kUnsized},
        SHTO_B{kUnsized};

    // Merged parallel branches (PARBR): first branch of each merged set and the summed
    // 1/X and B_ij of its members.
    int NMBR = 0;
    Table<int, kMaxBranches> MBR{kUnsized};
    Table<double, kMaxBranches> BPOFF{kUnsized}, BOFF{kUnsized};
};

} // namespace tarvex::engine
