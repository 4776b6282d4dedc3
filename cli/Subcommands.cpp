#include "cli/Subcommand.h"

#include "cli/OptimalPowerFlowCommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &RunXxx},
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
