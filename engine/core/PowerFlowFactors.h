#pragma once

#include "engine/core/PowerFlowNetwork.h"
#include "engine/core/sparse/SparseRunStorage.h"

// B' and B'' of the fast decoupled iterations: the coordinate form the admittance build
// assembles (BMATRX) and the sparse solver storage holding the factors of each.
namespace tarvex::engine {

struct PowerFlowFactors {
    // Coordinate form, order NB - 1 (matrix row r is bus position r + 1), NZ entries:
    // B' in IROW/JCOL/VALBP; B'' in IROW0/JCOL0/VALBPP, with VALBPP0 its values before the
    // voltage-control treatment.
    int NZ = 0;
    Table<int, kMaxAssembledEntries> IROW{kUnsized}, JCOL{kUnsized}, IROW0{kUnsized},
        JCOL0{kUnsized};
    Table<double, kMaxAssembledEntries> VALBP{kUnsized}, VALBPP{kUnsized}, VALBPP0{kUnsized};

    // The solver's storage, one per matrix: each factoring call copies its entries in and
    // the solver adds the fill-in. B' is factored once per run, B'' once plus once per
    // iteration with a change of bus types.
    CSparseRunStorage<kMaxMatrixEntries, kMaxBuses> BPSOLVER, BPPSOLVER;
};

} // namespace tarvex::engine
