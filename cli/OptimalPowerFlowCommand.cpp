/*
 * Implements the `opf` subcommand. runFiles runs OPFMAIN on the exchange files, then prints the
 * dispatch read from the report and passes files. The document form runs the editor's Optimal
 * Power Flow command. It sets exit status 1 when the run reached the solved state but the report
 * has no complete table, and it prints the dispatch followed by each generator's cost. The
 * --minimise-losses flag lives in a shared bool: the options parser sets it, and the document
 * command reads it later. The parser must therefore run before the command.
 */
#include "cli/OptimalPowerFlowCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/ResultsJson.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/opf/Opf.h"
#include "exchange/OptimalPowerFlowCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
namespace files = tarvex::files;

namespace {

// The same name is used for the engine run's messages and for the subcommand itself.
const char* const kName = "opf";

const char* const kHelp =
    "Usage: tarvex-engine opf [--dir DIR]\n"
    "       tarvex-engine opf --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "                         [--minimise-losses]\n"
    "\n"
    "Optimal power flow: dispatches the generators at least cost over their piecewise-linear\n"
    "cost curves, with the losses of repeated power flows and, when chosen, the branch\n"
    "ratings and bus voltage limits.\n"
    "\n"
    "Without --document the engine runs on the files in DIR: pfinput.dat (the case),\n"
    "pfparam.dat (power flow settings) and opfinputgen.dat (cost curves and settings).\n"
    "With --document the editor's Run Optimal Power Flow command runs on the document in\n"
    "DIR, with the settings of DIR/tvx.ini when it exists (constraints, iteration limit,\n"
    "cost tolerance, voltage limits), and --output saves the solved document.\n"
    "\n"
    "Prints the dispatch table (bus, P in MW, Q in MVAr, incremental cost in $/MWh) and the\n"
    "total cost in $/hr; the report is DIR/opfoutput.dat.\n"
    "\n"
    "Options:\n"
    "  --dir DIR          working directory of the exchange files (default: .)\n"
    "  --document DOC     run the editor's command on this document\n"
    "  --output OUT       with --document: save the document there afterwards\n"
    "  --minimise-losses  with --document: dispatch with penalty factors so that the\n"
    "                     losses are minimised, not only covered (in DIR, a last item 1\n"
    "                     on the settings line of opfinputgen.dat does the same)\n"
    "  --help, -h         this text\n"
    "\n"
    "Exit status: 0 solved, 1 an engine status (printed with its catalogue text and the\n"
    "ERROR.LOG lines) or a failure to run, 2 bad usage.\n";

// Prints nothing and returns false when the dispatch read from the report and passes files is
// incomplete. Otherwise it returns false only if the write fails.
bool printDispatch(std::ostream& out, const fs::path& dir) {
    const auto dispatch =
        COptimalPowerFlowCommands::ReadDispatch((dir / files::kOptimalPowerFlowReport).string(),
                                                (dir / files::kOptimalPowerFlowPasses).string());
    if (!dispatch.complete) return false;
    out << COptimalPowerFlowCommands::FormatDispatch(dispatch) << "\n";
    return static_cast<bool>(out);
}

// Returns 1 when the engine run fails, or when the report holds no complete dispatch table. In
// that second case the error names the report file.
int runFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    if (!RunEngineOnFiles(
            kName, dir, [] { tarvex::engine::OPFMAIN(); }, files::kBusResults, out, err))
        return 1;
    if (!printDispatch(out, dir)) {
        err << "tarvex-engine: no dispatch table in "
            << (dir / files::kOptimalPowerFlowReport).string() << "\n";
        return 1;
    }
    return 0;
}

// Reads the dispatch from s.dir after every run, whatever the run's outcome.
void runCommand(DocumentSession& s) {
    COptimalPowerFlowCommands(s.doc, s.app, s.ui, s.errors, tarvex::engine::OPFMAIN)
        .RunOptimalPowerFlow();
    // A solved run whose report holds no dispatch table is a failure too.
    const bool solved = s.app.m_resultState == CSkemtorApp::kOptimalPowerFlowResults;
    const auto dispatch =
        COptimalPowerFlowCommands::ReadDispatch((s.dir / files::kOptimalPowerFlowReport).string(),
                                                (s.dir / files::kOptimalPowerFlowPasses).string());
    if (solved && !dispatch.complete) s.exitCode = 1;
}

// The dispatch of the report, then each generator's operating cost.
void printDocument(DocumentSession& s) {
    // The result is ignored here; a missing table is already turned into exit 1 by runCommand.
    printDispatch(s.out, s.dir);
    char line[120];
    for (const auto& g : s.doc.GeneratorArray()) {
        // Prints one line per generator, in document order, with its m_realPowerCost at 10.2.
        std::snprintf(line, sizeof line, "generator at bus %4d  cost %10.2f $/hr\n", g->m_bus,
                      g->m_realPowerCost);
        s.out << line;
    }
}

} // namespace

AnalysisSubcommand OptimalPowerFlowSubcommand() {
    // Not const, because its command is replaced below.
    DocumentRun document{CSkemtorApp::Mode::OptimalPowerFlow, true, runCommand,
                         CSkemtorApp::kOptimalPowerFlowResults, printDocument};
    // --minimise-losses, found by the options and applied by the document run.
    auto minimiseLosses = std::make_shared<bool>(false);
    auto options = [minimiseLosses](const std::vector<std::string>& rest,
                                    bool withDocument) -> std::optional<std::string> {
        // Any argument other than the flag is rejected immediately. The flag may appear more than
        // once.
        for (const std::string& arg : rest) {
            if (arg != "--minimise-losses") return "unknown argument " + arg;
            *minimiseLosses = true;
        }
        // The flag is rejected without --document. The error points to the file setting that does
        // the same thing.
        if (*minimiseLosses && !withDocument)
            return std::string("--minimise-losses needs --document (in DIR, end the last line of "
                               "opfinputgen.dat with 1)");
        return std::nullopt;
    };
    // Sets m_opfMinimiseLosses to 1 before running the command. When the flag is absent, the
    // application's existing value is left untouched.
    document.command = [minimiseLosses](DocumentSession& s) {
        if (*minimiseLosses) s.app.m_opfMinimiseLosses = 1;
        runCommand(s);
    };
    return {kName, kHelp, options, runFiles, document, WriteOptimalPowerFlowJson};
}
