#include "cli/Subcommand.h"

#include "cli/StabilityCommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &RunXxx},
        {"stability", "transient stability: swing curves, in step or not, critical clearing time",
         &RunStabilityCommand},
    };
    return table;
}

const Subcommand* FindAnalysisSubcommand(const std::string& name) {
    for (const Subcommand& command : AnalysisSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
