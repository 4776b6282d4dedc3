#include "cli/ShortCircuitCommand.h"
#include "cli/Subcommand.h"

const std::vector<Subcommand>& AnalysisSubcommands() {
    static const std::vector<Subcommand> table = {
        // {"name", "summary", &RunXxx},
        {"shortcircuit", "fault currents and voltages of short.dat (or a document's faults)",
         &RunShortCircuitCommand},
    };
    return table;
}

const Subcommand* FindAnalysisSubcommand(const std::string& name) {
    for (const Subcommand& command : AnalysisSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
