/*
 * Implements the `observe` subcommand. runFiles runs OBSERV on the exchange files and reads the
 * unobservable branch pairs from observe.out. The document form runs the editor's observability
 * command, then collects the lines whose m_observable is zero. Both forms print through
 * printUnobservable, so their output has the same shape.
 */
#include "cli/ObserveCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/ResultsJson.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Observability.h"
#include "exchange/ObservabilityCommands.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kHelp =
    "Usage: tarvex-engine observe [--dir DIR]\n"
    "       tarvex-engine observe --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Observability analysis: can the meters determine every branch flow?\n"
    "\n"
    "Without --document, runs the analysis on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network) and measure.dat (the meters; only\n"
    "their places count). It writes observe.out there and prints either \"The network\n"
    "is fully observable.\" or the branches whose flows the meters do not determine,\n"
    "one \"unobservable branch FROM-TO\" line each. The trace of the factorization is in\n"
    "ERROR.LOG.\n"
    "\n"
    "With --document, runs the editor's Run observability analysis command on the\n"
    "document in DIR (bus-count check, input files, analysis, result import) and prints\n"
    "the branches the diagram draws red; --output saves the document afterwards.\n"
    "\n" TARVEX_SHARED_OPTIONS_HELP "\n"
    "Exit status: 0 the analysis ran (observable or not), 1 the analysis reported a status\n"
    "(its catalogue text and the ERROR.LOG lines are printed) or could not run, 2 bad\n"
    "usage.\n";

// "unobservable branch FROM-TO" for each pair, or that there is none.
void printUnobservable(std::ostream& out, const std::vector<std::pair<int, int>>& branches) {
    // Branches are printed in the order given. An empty list produces only the fully-observable
    // line.
    for (const auto& [from, to] : branches)
        out << "unobservable branch " << from << "-" << to << "\n";
    if (branches.empty()) out << "The network is fully observable.\n";
}

// Returns 1 if the engine run fails or a write to out fails, and 0 otherwise, whether or not the
// network is observable.
int runFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    if (!RunEngineOnFiles(
            "observe", dir, [] { tarvex::engine::OBSERV(); }, tarvex::files::kObservability, out,
            err))
        return 1;
    CResultFile result((dir / tarvex::files::kObservability).string());
    // Reads the error code first, so the loop below starts on the branch pairs.
    result.ReadErrorCode(0);
    std::vector<std::pair<int, int>> branches;
    int from = 0, to = 0;
    while (result.ReadInt(from) && result.ReadInt(to)) branches.emplace_back(from, to);
    printUnobservable(out, branches);
    return out ? 0 : 1;
}

// The editor's command.
void runCommand(DocumentSession& s) {
    // OBSERV is passed in as the analysis that the command runs.
    CObservabilityCommands(s.doc, s.app, s.ui, s.errors, tarvex::engine::OBSERV).RunObservability();
}

void printDocument(DocumentSession& s) {
    std::vector<std::pair<int, int>> branches;
    // Only the exact value 0 counts as unobservable; any other value is treated as observable.
    for (const auto& line : s.doc.LineArray())
        if (line->m_observable == 0) branches.emplace_back(line->m_bus1, line->m_bus2);
    printUnobservable(s.out, branches);
}

} // namespace

AnalysisSubcommand ObserveSubcommand() {
    // The document run expects the application to end in the kObservabilityResults state.
    const DocumentRun document{CSkemtorApp::Mode::StateEstimation, false, runCommand,
                               CSkemtorApp::kObservabilityResults, printDocument};
    // The empty options entry means the subcommand parses no arguments of its own.
    return {"observe", kHelp, {}, runFiles, document, WriteObservabilityJson};
}
