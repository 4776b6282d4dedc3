#include "cli/Subcommand.h"

#include "cli/PlacementCommand.h"
#include "cli/WlsCommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &RunXxx},
        {"wls", "weighted least squares state estimation with bad data analysis", &RunWls},
        {"placement", "meter placement: observable after the loss of any one meter", &RunPlacement},
    };
    return table;
}

const Subcommand* FindAnalysisSubcommand(const std::string& name) {
    for (const Subcommand& command : AnalysisSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
