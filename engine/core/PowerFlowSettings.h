#pragma once

// The settings of a power flow run, from pfparam.dat.
namespace tarvex::engine {

struct PowerFlowSettings {
    int MAXIT = 0;     // iterations (one P and one Q half-iteration each)
    double TOLP = 0.0; // tolerance on the largest active mismatch, p.u.
    double TOLQ = 0.0; // tolerance on the largest reactive mismatch, p.u.
    int IQLIM = 0;     // 0: reactive limits ignored, otherwise enforced
    int METHOD = 0;    // 0 fast decoupled, 1 Newton-Raphson (an optional fifth item)
};

} // namespace tarvex::engine
