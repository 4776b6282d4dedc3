#pragma once

#include "engine/core/PowerFlowLimits.h"
#include "engine/core/Table.h"

#include <array>

// The buses of the case as the case reader (READPF) leaves them: title, base, counters,
// the bus table, the generator table and the shunt table. Nothing of the solution is kept
// here: the admittance build copies the bus types and the generation into the solution,
// which the iterations then change. Every table is 1-based (element 0 unused) and sized
// by the capacities in PowerFlowLimits.h. Units: powers in per unit on BASEMVA, voltages
// in per unit, angles in radians.
namespace tarvex::engine {

struct PowerFlowNetwork {
    // Case title card.
    std::array<char, 31> TITLE{}; // columns 1-30, NUL-terminated
    double BASEMVA = 0.0;         // system base, MVA

    // Counters.
    int NB = 0;    // buses
    int NPQ = 0;   // load buses
    int NPV = 0;   // voltage-controlled buses
    int NGEN = 0;  // generator rows
    int NSH = 0;   // shunt rows
    int NAREA = 0; // largest area number seen (not a count)
    int SLACK = 0; // internal index of the swing bus

    // Bus table, one row per bus card in file order (the row is the internal index).
    Table<int, kMaxBuses> EXTNUM{kUnsized};     // external bus number
    Table<int, kMaxBusNumber> INTIDX{kUnsized}; // internal index by external number (0: no card)
    Table<int, kMaxBuses> BTYPE{kUnsized};      // 1 swing, 2 load (PQ), 3 voltage controlled (PV)
    Table<double, kMaxBuses> VDES{kUnsized};    // desired voltage, p.u.
    Table<double, kMaxBuses> ANG0{kUnsized};    // angle on the card, rad
    Table<double, kMaxBuses> PLOAD{kUnsized}, QLOAD{kUnsized}, PGEN{kUnsized},
        QGEN{kUnsized}; // p.u.
    Table<int, kMaxBuses> BUSAREA{kUnsized}, BUSZONE{kUnsized};

    // Generator table: voltage-controlled buses whose reactive limits differ.
    Table<int, kMaxGenerators> GENBUS{kUnsized};                  // internal bus index
    Table<double, kMaxGenerators> GENV{kUnsized};                 // voltage set point, p.u.
    Table<double, kMaxGenerators> QMIN{kUnsized}, QMAX{kUnsized}; // p.u.

    // Shunt table: bus cards with a non-zero shunt conductance or susceptance.
    Table<int, kMaxShunts> SHBUS{kUnsized};  // internal bus index
    Table<double, kMaxShunts> SHG{kUnsized}; // conductance, p.u. as written
    Table<double, kMaxShunts> SHB{kUnsized}; // susceptance, p.u. as written
};

} // namespace tarvex::engine
