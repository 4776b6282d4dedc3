#pragma once

#include "engine/stability/StabilityTables.h"

// Everything one transient stability run works on, in the parts of StabilityTables.h.
// TSMAIN keeps one instance for the life of the process and clears it at the start of
// every run (TSCLR); each routine takes only the parts it reads and writes.
namespace tarvex::engine::stability {

struct StabilityModule {
    StabilityCaseData caseData;    // pfinput.dat and ymatrix.dat
    StabilityMachineData machines; // dyinput.dat generator records
    StabilityExciterData exciters; // dyinput.dat exciter records
    StabilitySettings settings;    // TSparameter.dat
    StabilityNetwork network;      // bus order, admittance matrix, fault switching
    StabilityState state;          // machine and bus states
    StabilityNewton newton;        // Newton and network-start work space
    StabilityRecords records;      // what the run leaves for its callers
    StabilityLog run;              // status and ERROR.LOG

    // Clears every table, counter and the error flag (TSCLR); the log stays attached to
    // its file.
    void reset();
};

} // namespace tarvex::engine::stability
