/*
 * Implements the `placement` subcommand. runFiles runs MPLMAIN on the exchange files. The document
 * form runs the editor's meter placement command. Both then print the proposals from addmeas.out
 * in the working directory through printProposals. Each proposal's cost, and whether it is an
 * existing meter, come from placementProposalCost and placementProposalExisting, indexed by the
 * proposal's 1-based position in the file. The file's order must therefore match the engine's
 * proposal order.
 */
#include "cli/PlacementCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/ResultsJson.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"
#include "exchange/PlacementCommands.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kHelp =
    "usage: tarvex-engine placement [--dir DIR]\n"
    "       tarvex-engine placement --document DOC.tvx [--output NEW.tvx] [--dir DIR]\n"
    "\n"
    "Proposes new meters so that the network is observable, and stays observable after\n"
    "the loss of any one meter, at least cost.\n"
    "\n"
    "Reads, in DIR (default: the current directory):\n"
    "  pfinput.dat    the network (IEEE common data format)\n"
    "  measure.dat    the existing meters (only real injection and real flow meters count)\n"
    "  costmeas.dat   one cost per meter and candidate, a whole number from 0 to 1000000:\n"
    "                 existing flows, existing injections, then one per unmetered branch\n"
    "                 and one per unmetered bus\n"
    "Writes addmeas.out (2 BUS for an injection meter, 4 FROM TO for a flow meter, closed\n"
    "by 0), addmeas.sts (status), the work files H.dat, candcost.out, candbranch.out,\n"
    "candmeas.out and solution.txt, and replaces measure.dat by the observing basis.\n"
    "\n"
    "Prints one line per proposed meter (type, buses, cost) and the total cost. An existing\n"
    "meter that the protection relies on as a spare is listed too, as existing.\n"
    "\n"
    "With --document the editor's Run meter placement command runs on the document in\n"
    "DIR: it writes pfinput.dat, measure.dat and costmeas.dat (the costs saved by Set meter\n"
    "cost in costmeasidx.dat and costmeas1.dat in DIR, else the defaults 10 per flow and\n"
    "5 per injection meter), runs the placement and adds the proposed meters to the\n"
    "document; --output saves the document with them.\n"
    "\n"
    "Options:\n"
    "  --dir DIR             the folder of the exchange files\n"
    "  --document DOC.tvx    run the editor's command on this document\n"
    "  --output NEW.tvx      with --document: save the document with the new meters\n"
    "  --help, -h            this text\n"
    "\n"
    "Placement statuses (printed with their text and the ERROR.LOG lines):\n"
    "  90  pfinput.dat cannot be read, or more than 300 buses or 600 branches\n"
    "  91  measure.dat cannot be read, or a flow meter is on no branch\n"
    "  92  costmeas.dat is missing, too short, or a cost is not a whole number from 0 to\n"
    "      1000000 (ERROR.LOG names the meter)\n"
    "  93  the protection needs more than 300 covering rows or 900 candidate meters\n"
    "  94  a bus is linked to the reference bus by no branch with non-zero reactance, so\n"
    "      even a meter everywhere cannot observe it (ERROR.LOG names the bus)\n"
    "A failed run leaves measure.dat as it was and writes no addmeas.out.\n"
    "\n"
    "Exit status: 0 success, 1 a placement status or a failure to run, 2 bad usage.\n";

// The proposals of addmeas.out with their costs, then the count and the total.
void printProposals(const fs::path& dir, std::ostream& out) {
    // Each record is a type followed by its buses. A type of 0, or a failed read, ends the list.
    CResultFile in((dir / tarvex::files::kAddedMeters).string());
    int type = 0;
    int k = 0;
    int spares = 0;
    long total = 0;
    char line[96];
    char cost[32];
    while (in.ReadInt(type) && type != 0) {
        // k is the 1-based position that the engine queries use.
        ++k;
        // Existing meters are counted as spares. They are printed as "existing" and add nothing to
        // the total.
        if (tarvex::engine::placementProposalExisting(k)) {
            ++spares;
            std::snprintf(cost, sizeof cost, "existing");
        } else {
            // The int costs are summed into a long.
            total += tarvex::engine::placementProposalCost(k);
            std::snprintf(cost, sizeof cost, "cost %6d", tarvex::engine::placementProposalCost(k));
        }
        // Type 2 carries one bus. Any other non-zero type is read as a flow with two buses.
        if (type == 2) {
            int bus = 0;
            in.ReadInt(bus);
            std::snprintf(line, sizeof line, "injection  bus %4d          %s\n", bus, cost);
        } else {
            int from = 0;
            int to = 0;
            in.ReadInt(from);
            in.ReadInt(to);
            std::snprintf(line, sizeof line, "flow       %4d -> %4d       %s\n", from, to, cost);
        }
        out << line;
    }
    // Spares are not counted as proposed. For example, 5 records with 2 existing give "3 meters
    // proposed", and the spare line reads 2.
    std::snprintf(line, sizeof line, "%d meters proposed, total cost %ld\n", k - spares, total);
    out << line;
    // The spare line appears only when at least one existing meter was listed.
    if (spares > 0) {
        std::snprintf(line, sizeof line, "%d existing meters kept as spares\n", spares);
        out << line;
    }
}

// Returns 1 only when RunEngineOnFiles, given the addmeas.sts status file, reports failure.
// Otherwise it returns 0 after printing, without checking the stream.
int runFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    if (!RunEngineOnFiles(
            "placement", dir, [] { tarvex::engine::MPLMAIN(); }, tarvex::files::kPlacementStatus,
            out, err))
        return 1;
    printProposals(dir, out);
    return 0;
}

// The editor's command.
void runCommand(DocumentSession& s) {
    // Unlike the other commands, no engine function is passed in here.
    CPlacementCommands(s.doc, s.app, s.ui, s.errors).RunMeterPlacement();
}

} // namespace

AnalysisSubcommand PlacementSubcommand() {
    // The document run expects the application to end in the kObservabilityResults state. It
    // prints the proposals from the files the command left in s.dir.
    const DocumentRun document{CSkemtorApp::Mode::StateEstimation, false, runCommand,
                               CSkemtorApp::kObservabilityResults,
                               [](DocumentSession& s) { printProposals(s.dir, s.out); }};
    // The empty options entry means the subcommand parses no arguments of its own.
    return {"placement", kHelp, {}, runFiles, document, WritePlacementJson};
}
