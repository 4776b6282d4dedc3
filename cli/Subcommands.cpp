#include "cli/LavCommand.h"
#include "cli/ObserveCommand.h"
#include "cli/OptimalPowerFlowCommand.h"
#include "cli/PlacementCommand.h"
#include "cli/ShortCircuitCommand.h"
#include "cli/StabilityCommand.h"
#include "cli/Subcommand.h"
#include "cli/WlsCommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &RunXxx},
        {"wls", "weighted least squares state estimation with bad data analysis", &RunWls},
        {"observe", "observability analysis: the branches the meters do not determine",
         &RunObserve},
        {"lav", "least absolute value state estimation", &RunLav},
        {"placement", "meter placement: observable after the loss of any one meter", &RunPlacement},
        {"shortcircuit", "fault currents and voltages of short.dat (or a document's faults)",
         &RunShortCircuitCommand},
        {"stability", "transient stability: swing curves, in step or not, critical clearing time",
         &RunStabilityCommand},
        {"opf", "optimal power flow: least-cost dispatch with losses and limits",
         &RunOptimalPowerFlowSubcommand},
    };
    return table;
}

const Subcommand* FindAnalysisSubcommand(const std::string& name) {
    for (const Subcommand& command : AnalysisSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
