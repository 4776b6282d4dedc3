/*
 * Out-of-line members of CSparseMatrix: clearing the entries and factors, a linear entry lookup,
 * and the console stream used by SparseOptions.
 */
#include "engine/core/sparse/SparseMatrix.h"

#include "engine/core/sparse/SparseOptions.h"

#include <iostream>

namespace tarvex::engine {

void CSparseMatrix::clear() {
    NZ = 0;
    NZPIV = 0;
    NFILL = 0;
    factored = false;
    factoredOrder = 0;
    fillComplete = false;
    // The pivot sequence (sequenced, sequenceOrder) is not reset here, so KeepPrevious still works
    // after a reload.
    steps.forget();
}

int CSparseMatrix::findEntry(int row, int col) const {
    // Linear scan in entry order, so with duplicates the earliest entry is returned.
    for (int e = 1; e <= NZ; ++e) {
        if (IR[e] == row && JC[e] == col) return e;
    }
    return 0;
}

std::ostream& SparseOptions::consoleStream() {
    return std::cout;
}

} // namespace tarvex::engine
