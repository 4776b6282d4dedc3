#include "engine/core/PowerFlow.h"

// QLIMIT: generators of the generator table move between voltage control (type 3) and
// load bus (type 2). A voltage-controlled generator whose reactive output passes a
// limit is held at that limit as a load bus. A held generator returns to voltage
// control at its set point when its voltage shows it no longer needs the limit: held
// at the minimum with the voltage below the set point, or at the maximum with the
// voltage above it. Every move forces a new B'' factorization.
namespace tarvex::engine {

bool QLIMIT(const PowerFlowNetwork& net, PowerFlowSolution& sol) {
    bool switched = false;
    for (int k = 1; k <= net.NGEN; ++k) {
        const int b = net.GENBUS[k];
        if (sol.BTYPE[b] == 3) {
            if (sol.QGEN[b] > net.QMAX[k]) {
                sol.QGEN[b] = net.QMAX[k];
                sol.BTYPE[b] = 2;
                switched = true;
                ++sol.NTOPQ;
            }
            if (sol.QGEN[b] < net.QMIN[k]) {
                sol.QGEN[b] = net.QMIN[k];
                sol.BTYPE[b] = 2;
                switched = true;
                ++sol.NTOPQ;
            }
        } else {
            const bool atMin = sol.QGEN[b] == net.QMIN[k] && sol.VMAG[b] < net.GENV[k];
            const bool atMax = sol.QGEN[b] == net.QMAX[k] && sol.VMAG[b] > net.GENV[k];
            if (atMin || atMax) {
                sol.BTYPE[b] = 3;
                sol.VMAG[b] = net.GENV[k];
                switched = true;
                ++sol.NTOPV;
            }
        }
    }
    return switched;
}

} // namespace tarvex::engine
