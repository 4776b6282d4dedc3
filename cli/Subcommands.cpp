/*
 * Holds the table of analysis subcommands and the lookup by name. The table is a function-local
 * static built on first call, so the pointer FindAnalysisSubcommand returns into it stays valid
 * for the rest of the program.
 */
#include "cli/ImportCommand.h"
#include "cli/LavCommand.h"
#include "cli/ObserveCommand.h"
#include "cli/OptimalPowerFlowCommand.h"
#include "cli/PlacementCommand.h"
#include "cli/ShortCircuitCommand.h"
#include "cli/StabilityCommand.h"
#include "cli/Subcommand.h"
#include "cli/WlsCommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    // Rows with a describe function run as an analysis. The import row leaves describe null and
    // supplies own, which Subcommand::run checks first, so describe is never called for it.
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &XxxSubcommand},
        {"wls", "weighted least squares state estimation with bad data analysis", &WlsSubcommand},
        {"observe", "observability analysis: the branches the meters do not determine",
         &ObserveSubcommand},
        {"lav", "least absolute value state estimation", &LavSubcommand},
        {"placement", "meter placement: observable after the loss of any one meter",
         &PlacementSubcommand},
        {"shortcircuit", "fault currents and voltages of short.dat (or a document's faults)",
         &ShortCircuitSubcommand},
        {"stability", "transient stability: swing curves, in step or not, critical clearing time",
         &StabilitySubcommand},
        {"opf", "optimal power flow: least-cost dispatch with losses and limits",
         &OptimalPowerFlowSubcommand},
        {"import", "import an IEEE common data format or MATPOWER case as a drawn document",
         nullptr, &RunImportCommand},
    };
    return table;
}

const Subcommand* FindAnalysisSubcommand(const std::string& name) {
    // Names are compared in table order and the first match wins; an unknown name falls through to
    // nullptr for the caller to report.
    for (const Subcommand& command : AnalysisSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
