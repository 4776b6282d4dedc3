#include "engine/core/PowerFlowModule.h"

namespace tarvex::engine {

namespace {

// Assigns a static empty copy: the tables are too large for a temporary on the stack.
template <typename T> void clear(T& tables) {
    static const T kEmpty{};
    tables = kEmpty;
}

} // namespace

void PowerFlowModule::reset() {
    clear(network);
    clear(branches);
    clear(admittance);
    clear(solution);
    settings = PowerFlowSettings{};
    // The solver storage points into itself and is cleared in place, not copied.
    factors.NZ = 0;
    for (auto* index : {&factors.IROW, &factors.JCOL, &factors.IROW0, &factors.JCOL0})
        index->fill(0);
    for (auto* values : {&factors.VALBP, &factors.VALBPP, &factors.VALBPP0}) values->fill(0.0);
    factors.BPSOLVER.clear();
    factors.BPPSOLVER.clear();
    status.reset();
}

void PowerFlowRun::fail(int code) {
    if (status.failed()) return;
    status.fail(code);
    writeStatusRecord(files.bus, code);
}

void writeStatusRecord(EngineFile& file, int code) {
    Record record;
    record.blanks(3).integer(code, 4);
    file.write(record);
}

} // namespace tarvex::engine
