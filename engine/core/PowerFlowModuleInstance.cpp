#include "engine/core/PowerFlow.h"

namespace tarvex::engine {

PowerFlowModule& powerFlowModule() {
    // Lives for the process, like the original program's module tables; the tables are
    // too large for the stack.
    static PowerFlowModule module;
    return module;
}

void READPF(PowerFlowModule& m) {
    READPF(m, m.network, m.branches);
}

void YMATRX(PowerFlowModule& m) {
    YMATRX(m, m.network, m.branches, m.admittance, m.factors, m.solution);
}

void FDLF(PowerFlowModule& m) {
    FDLF(m, m.network, m.branches, m.admittance, m.factors, m.settings, m.solution);
}

void PFOUT(PowerFlowModule& m) {
    PFOUT(m, m.network, m.branches, m.admittance, m.solution);
}

} // namespace tarvex::engine
