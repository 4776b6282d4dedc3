/*
 * Connects the short-circuit solver to the command line in two ways. A file run solves the
 * exchange files of a folder and prints the rows of shbus.out and shline.out. A document run
 * drives the editor's short-circuit command and prints the values it stored on buses and lines.
 * Both runs print through printBus and printBranch, so their lines look the same.
 * ShortCircuitSubcommand bundles the two runs with the help text and WriteShortCircuitJson for
 * JSON output.
 */
#include "cli/ShortCircuitCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/ResultsJson.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "exchange/ShortCircuitCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
namespace files = tarvex::files;

namespace {

const char* const kName = "shortcircuit";

void printBus(std::ostream& out, int bus, double v, double va, double i, double ia) {
    // snprintf cuts the formatted line to the buffer size, so an over-wide value is truncated
    // instead of overflowing the buffer.
    char line[160];
    std::snprintf(line, sizeof line,
                  "bus %4d  V %9.6f pu at %9.4f deg  fault current %10.6f pu at %9.4f deg\n", bus,
                  v, va, i, ia);
    out << line;
}

void printBranch(std::ostream& out, int from, int to, double i, double ia) {
    char line[120];
    std::snprintf(line, sizeof line, "branch %4d -> %4d  I %10.6f pu at %9.4f deg\n", from, to, i,
                  ia);
    out << line;
}

// The solver on the files of DIR; the rows of shbus.out and shline.out are printed as read.
int runOnFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    // If the engine run fails, the exit code is 1 and neither output file is read.
    if (!RunEngineOnFiles(
            kName, dir, [] { tarvex::engine::shortcircuit::SHORTCKT(); }, files::kShortCircuitBuses,
            out, err))
        return 1;
    // Printed at the files' own precision (the editor reads them in single precision).
    std::FILE* buses = std::fopen((dir / files::kShortCircuitBuses).c_str(), "r");
    int status = 0, bus = 0, from = 0, to = 0;
    double v = 0, va = 0, i = 0, ia = 0;
    // The first integer of shbus.out is a status header and is skipped. Rows are printed until one
    // does not yield all five fields or the file ends. A missing file prints no bus rows.
    if (buses != nullptr && std::fscanf(buses, "%d", &status) == 1)
        while (std::fscanf(buses, "%d %lf %lf %lf %lf", &bus, &v, &va, &i, &ia) == 5)
            printBus(out, bus, v, va, i, ia);
    if (buses != nullptr) std::fclose(buses);
    // shline.out is optional: without it, only the bus rows are printed and the exit code still
    // depends on the stream alone.
    if (std::FILE* lines = std::fopen((dir / files::kShortCircuitLines).c_str(), "r")) {
        while (std::fscanf(lines, "%d %d %lf %lf", &from, &to, &i, &ia) == 4)
            printBranch(out, from, to, i, ia);
        std::fclose(lines);
    }
    // 0 only if every write to `out` succeeded.
    return out ? 0 : 1;
}

// The editor's command.
void runCommand(DocumentSession& s) {
    // The solver function is passed to the command, not called here; the command decides when to
    // run it.
    CShortCircuitCommands(s.doc, s.app, s.ui, s.errors, tarvex::engine::shortcircuit::SHORTCKT)
        .RunShortCircuit();
}

void printDocument(DocumentSession& s) {
    for (const auto& bus : s.doc.BusArray())
        printBus(s.out, bus->m_number, bus->m_scVoltage, bus->m_scAngle, bus->m_scCurrent,
                 bus->m_scCurrentAngle);
    for (const auto& line : s.doc.LineArray())
        if (line->m_scValid1 || line->m_scValid2)
            printBranch(s.out, line->m_scValid1 ? line->m_bus1 : line->m_bus2,
                        line->m_scValid1 ? line->m_bus2 : line->m_bus1, line->m_scCurrent,
                        line->m_scCurrentAngle);
}

} // namespace

const char* ShortCircuitHelp() {
    return "Usage: tarvex-engine shortcircuit [--dir DIR]\n"
           "       tarvex-engine shortcircuit --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
           "\n"
           "Runs the short-circuit solver. Without --document it reads DIR/short.dat (the\n"
           "faults, then the positive- and zero-sequence networks as the editor writes them),\n"
           "writes DIR/shbus.out and DIR/shline.out and prints them. With --document it runs\n"
           "the editor's Run short circuit analysis on the document in DIR and prints the\n"
           "results taken into its buses and branches.\n"
           "\n"
           "All faults are applied together on the unloaded network at 1.0 p.u. before the\n"
           "fault: three-phase (type 3), line to ground on phase a (1), line to line between\n"
           "phases b and c (2) or double line to ground on b and c (4), bolted or through a\n"
           "fault impedance. Results are per unit and degrees, of phase a, or of phase b when\n"
           "a fault is of type 2 or 4: per bus the voltage during the fault and the current\n"
           "drawn from the bus into its fault (its fault's phase a for types 3 and 1, b for\n"
           "types 2 and 4; 0 at a bus without one); per branch the current from its first\n"
           "bus to its second.\n"
           "\n"
           "Options:\n"
           "  --dir DIR            folder of the exchange files (default: the current one)\n"
           "  --document DOC.tvx   run the editor's command on this document\n"
           "  --output OUT.tvx     with --document: save the document with its results\n"
           "  --help, -h           this text\n"
           "\n"
           "Exit status: 0 solved, 1 the solver reported a status (printed with its\n"
           "catalogue text and the ERROR.LOG lines) or could not run, 2 bad usage.\n";
}

AnalysisSubcommand ShortCircuitSubcommand() {
    const DocumentRun document{CSkemtorApp::Mode::ShortCircuit, false, runCommand,
                               CSkemtorApp::kShortCircuitResults, printDocument};
    // The empty third member means the subcommand has no option parser of its own, unlike the
    // stability subcommand.
    return {kName, ShortCircuitHelp(), {}, runOnFiles, document, WriteShortCircuitJson};
}
