#include "engine/core/PowerFlow.h"

// PFLOSS, the final step of the power flow: the injections are computed once more at the
// final state (the iterations end with a correction made after their last injections),
// the swing bus takes the active and reactive power the network needs there and every
// generator still under voltage control the reactive power, then the system figures,
// in MW and MVAR:
//   active loss   = BASEMVA * sum(PGEN - PLOAD)
//   line charging = sum over branches of V_from^2 SHFR_B + V_to^2 SHTO_B
//   shunts        = sum over shunts of V^2 SHB
//   reactive loss = BASEMVA * (sum(QGEN - QLOAD) + line charging + shunts)
// lossotp.dat, three records:
//   " " F12.4 active loss, "  " F12.4 reactive loss
//   " " F12.4 line charging * BASEMVA
//   " " F12.4 shunts * BASEMVA
namespace tarvex::engine {

void PFLOSS(PowerFlowRun& run, const PowerFlowNetwork& net, const PowerFlowBranches& br,
            const PowerFlowAdmittance& y, PowerFlowSolution& sol) {
    if (run.status.failed()) return;
    CALCQ(net, br, y, sol); // refreshes the angle differences CALCP uses
    CALCP(net, br, y, sol);
    sol.PGEN[net.SLACK] = sol.PCALC[net.SLACK] + net.PLOAD[net.SLACK];
    sol.QGEN[net.SLACK] = sol.QCALC[net.SLACK] + net.QLOAD[net.SLACK];
    for (int k = 1; k <= net.NGEN; ++k) {
        const int b = net.GENBUS[k];
        if (sol.BTYPE[b] == 3) sol.QGEN[b] = sol.QCALC[b] + net.QLOAD[b];
    }
    double p = 0.0, q = 0.0, charging = 0.0, shunts = 0.0;
    for (int i = 1; i <= net.NB; ++i) {
        p += sol.PGEN[i] - net.PLOAD[i];
        q += sol.QGEN[i] - net.QLOAD[i];
    }
    for (int l = 1; l <= br.NBR; ++l) {
        const double vf = sol.VMAG[br.FROMB[l]];
        const double vt = sol.VMAG[br.TOB[l]];
        charging += vf * vf * y.SHFR_B[l] + vt * vt * y.SHTO_B[l];
    }
    for (int s = 1; s <= net.NSH; ++s) {
        const double v = sol.VMAG[net.SHBUS[s]];
        shunts += v * v * net.SHB[s];
    }
    sol.PLOSS = net.BASEMVA * p;
    sol.QLOSS = net.BASEMVA * (q + charging + shunts);
    sol.QCHARGE = net.BASEMVA * charging;
    sol.QSHUNT = net.BASEMVA * shunts;

    Record r;
    r.blanks(1).real(sol.PLOSS, 12, 4).blanks(2).real(sol.QLOSS, 12, 4);
    run.files.loss.write(r);
    r.clear();
    r.blanks(1).real(sol.QCHARGE, 12, 4);
    run.files.loss.write(r);
    r.clear();
    r.blanks(1).real(sol.QSHUNT, 12, 4);
    run.files.loss.write(r);
}

} // namespace tarvex::engine
