#pragma once

#include "engine/core/PowerFlowNetwork.h"

// The results of a power flow run: the state the iterations move from the flat start set
// by the admittance build, the bus types and generation as the reactive-limit check
// leaves them, the computed injections, and the figures of the final step and the report.
namespace tarvex::engine {

struct PowerFlowSolution {
    // State by bus: voltage magnitude (p.u.) and angle (rad), and the bus types and
    // generation as solved (a generator held at a reactive limit is a load bus, type 2).
    Table<double, kMaxBuses> VMAG{kUnsized}, VANG{kUnsized};
    Table<int, kMaxBuses> BTYPE{kUnsized};
    Table<double, kMaxBuses> PGEN{kUnsized}, QGEN{kUnsized};

    // Computed net injections, by bus, and the cached cos/sin of each branch's angle
    // difference (computed in the Q step, reused by the next P step).
    Table<double, kMaxBuses> PCALC{kUnsized}, QCALC{kUnsized};
    Table<double, kMaxBranches> COSD{kUnsized}, SIND{kUnsized};

    double HALFIT = 0.0;      // half-iteration counter
    int ITERATIONS = 0;       // Newton-Raphson iterations (Newton-Raphson runs only)
    bool CONVERGED = false;   // both mismatches within tolerance with the limits checked
    int NTOPQ = 0, NTOPV = 0; // moves to load bus and back to voltage control in this run

    // System losses, MW and MVAR (lossotp.dat).
    double PLOSS = 0.0, QLOSS = 0.0, QCHARGE = 0.0, QSHUNT = 0.0;

    // Area tables of the report, indexed 0..10 (area 0 is a blank area field; it takes
    // part in no printed line): losses inside each area and the interchange between areas.
    std::array<double, kMaxAreas + 1> AREALOSS{};
    std::array<std::array<double, kMaxAreas + 1>, kMaxAreas + 1> PINT{}, QINT{};
};

} // namespace tarvex::engine
