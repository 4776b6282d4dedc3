#pragma once

#include "engine/core/PowerFlowAdmittance.h"
#include "engine/core/PowerFlowBranches.h"
#include "engine/core/PowerFlowFactors.h"
#include "engine/core/PowerFlowNetwork.h"
#include "engine/core/PowerFlowRun.h"
#include "engine/core/PowerFlowSettings.h"
#include "engine/core/PowerFlowSolution.h"

// Everything one power flow run works on, kept apart by lifetime: the case as read
// (network, branches), what the admittance build derives from it (admittance) and the
// factors of B' and B'' (factors), the settings, and the results (solution); plus the
// open files and the error flag it reports through. PFLINFLO keeps one instance for the
// life of the process and resets it at the start of every run.
namespace tarvex::engine {

struct PowerFlowModule : PowerFlowRun {
    PowerFlowNetwork network;
    PowerFlowBranches branches;
    PowerFlowAdmittance admittance;
    PowerFlowFactors factors;
    PowerFlowSettings settings;
    PowerFlowSolution solution;
    // The case file as read by reset (its storage kept from run to run).
    std::string caseText;

    // Tables for a network of kInitialRows buses and branches until the first run.
    PowerFlowModule();

    // Clears every table, counter and the error flag (the files stay as they are) and
    // sizes the tables for the case file pfinput.dat in the working directory, whose text
    // it keeps for the next READPF (preloadedCase).
    void reset();
    // The same, with tables of `rows` buses, branches, generators and shunts (each at
    // most its capacity in PowerFlowLimits.h).
    void size(int rows);

    static constexpr int kInitialRows = 64;
};

} // namespace tarvex::engine
