#pragma once

#include "cli/AnalysisSubcommand.h"

#include <ostream>
#include <string>
#include <vector>

// One analysis of `tarvex-engine <name> ...`. `run` receives the arguments after the
// name, handles `--help`, and returns the process exit code: 0 success, 1 an
// engine status or a failure to run, 2 bad usage.
struct Subcommand {
    const char* name;
    const char* summary; // one line for `tarvex-engine --help`
    AnalysisSubcommand (*describe)();
    // A command that is no analysis handles its arguments itself (describe is null).
    int (*own)(const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) = nullptr;

    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const {
        if (own) return own(args, out, err);
        return describe().Run(args, out, err);
    }
};

// The analysis subcommands beyond `powerflow` and `case`, in the order the program help
// lists them. Each analysis adds its row in Subcommands.cpp.
const std::vector<Subcommand>& AnalysisSubcommands();

// The row for `name`, or nullptr.
const Subcommand* FindAnalysisSubcommand(const std::string& name);
