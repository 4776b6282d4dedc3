#pragma once

// The settings of one optimal power flow run: the power flow settings of pfparam.dat,
// applied to every power flow of the run, and the optimization settings of the last line
// of opfinputgen.dat. Read once at the start of a run (OPFMAIN, OPFREAD), only read after.
namespace tarvex::engine {

struct OpfRunSettings {
    int MAXIT = 0, IQLIM = 0;        // power flow iteration limit, reactive limit check
    double TOLP = 0.0, TOLQ = 0.0;   // power flow mismatch tolerances
    int ICONS = 0;                   // 0: "No Constraints", 1: "Limit Constraints"
    int OMAXIT = 0;                  // iteration limit of the dispatch loops
    double CTOL = 0.0;               // cost tolerance, $/hr
    double VMAXO = 0.0, VMINO = 0.0; // bus voltage limits, p.u. (VMAXO with its allowance)
    // 1: "Minimise losses", the balance of the economic dispatch weighs each generator's
    // output by its penalty factor (an optional last item of the settings line).
    int MINLOSS = 0;
};

} // namespace tarvex::engine
