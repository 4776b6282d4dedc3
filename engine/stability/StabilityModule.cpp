/*
 * Empties every part of the shared module before a run, and makes the first failure of a run
 * final: later calls to fail change neither the status code nor ERROR.LOG.
 */
#include "engine/stability/StabilityModule.h"

namespace tarvex::engine::stability {

void StabilityModule::reset() {
    caseData = StabilityCaseData{};
    machines = StabilityMachineData{};
    exciters = StabilityExciterData{};
    settings = StabilitySettings{};
    network = StabilityNetwork{};
    state = StabilityState{};
    newton.F = {};
    newton.NUNK = newton.NOFF = newton.ITER = 0;
    newton.FMAX = 0.0;
    newton.JAC.clear();
    for (auto& row : newton.YWORK) row.fill(Complex());
    newton.IWORK = {};
    records = StabilityRecords{};
    // Only the status is cleared here; runStability closes the log before calling reset and
    // reopens it afterwards.
    run.status.reset();
}

void StabilityLog::fail(int code, const Record& line) {
    if (status.failed()) return;
    status.fail(code);
    log.write(line);
}

void StabilityLog::fail(int code, const char* text) {
    Record line;
    line.text(text);
    fail(code, line);
}

} // namespace tarvex::engine::stability
