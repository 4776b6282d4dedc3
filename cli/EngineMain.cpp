// tarvex-engine: the analysis engines on the command line (see CommandLine.h).
#include "cli/CaseCommand.h"
#include "cli/CommandLine.h"
#include "cli/DocumentPowerFlowCommand.h"
#include "cli/JsonRun.h"
#include "cli/PowerFlowCommand.h"
#include "cli/ResultsJson.h"
#include "cli/Subcommand.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The program name is dropped, so CommandLine sees only the arguments.
    const CommandLine line(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action()) {
    case CommandLine::Action::ProgramHelp:
        std::cout << CommandLine::programHelp();
        return 0;
    case CommandLine::Action::PowerFlowHelp:
        std::cout << CommandLine::powerFlowHelp();
        return 0;
    case CommandLine::Action::PowerFlow: {
        const PowerFlowOptions& options = line.powerFlow();
        // Both power flow forms share one runner, so the text and the JSON output come from the
        // same run: `--document` picks the document run, otherwise the case-file run.
        auto run = [&](std::ostream& out, std::ostream& err) {
            if (!options.documentFile.empty())
                return DocumentPowerFlowCommand(options).run(out, err);
            return PowerFlowCommand(options).run(out, err);
        };
        // Without `--json` the run writes straight to the console streams.
        if (!options.json) return run(std::cout, std::cerr);
        std::error_code ec;
        // The error_code overload keeps a bad DIR from throwing here; the run itself reports the
        // folder.
        const std::filesystem::path dir = std::filesystem::absolute(options.dir, ec);
        // JsonRun::Print keeps the run's text back and calls the results writer only after exit
        // code 0 or 3; published solutions are read only when a document was given.
        return JsonRun::Print(std::cout, "powerflow", run, [&](tarvex::text::JsonWriter& json) {
            WritePowerFlowJson(dir, json,
                               options.documentFile.empty()
                                   ? PublishedSolutions{}
                                   : ReadPublishedSolutions(options.documentFile));
        });
    }
    case CommandLine::Action::CaseHelp:
        std::cout << CommandLine::caseHelp();
        return 0;
    case CommandLine::Action::Case:
        return CaseCommand(line.caseFile()).run(std::cout, std::cerr);
    case CommandLine::Action::Analysis:
        return FindAnalysisSubcommand(line.analysis())
            ->run(line.analysisArgs(), std::cout, std::cerr);
    // Refused arguments leave the switch and fall through to the refusal below.
    case CommandLine::Action::BadUsage:
        break;
    }
    // Refused with --json among the arguments: the refusal as JSON too.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The search is over the raw arguments, so `--json` anywhere, even as another option's value,
    // makes the refusal JSON, named after the first argument; no results writer is passed, and
    // exit code 2 gives status "usage_error".
    if (std::find(args.begin(), args.end(), "--json") != args.end())
        return JsonRun::Print(std::cout, args.empty() ? "" : args.front(),
                              [&](std::ostream&, std::ostream& err) {
                                  err << "tarvex-engine: " << line.error() << "\n"
                                      << "Run 'tarvex-engine --help' for usage.\n";
                                  return 2;
                              },
                              {});
    std::cerr << "tarvex-engine: " << line.error() << "\n"
              << "Run 'tarvex-engine --help' for usage.\n";
    return 2;
}
