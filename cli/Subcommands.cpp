#include "cli/Subcommand.h"
#include "cli/WlsCommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &RunXxx},
        {"wls", "weighted least squares state estimation with bad data analysis", &RunWls},
    };
    return table;
}

const Subcommand* FindAnalysisSubcommand(const std::string& name) {
    for (const Subcommand& command : AnalysisSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
