#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine shortcircuit [--dir DIR]`: runs the short-circuit solver on DIR/short.dat
// and prints the bus and branch results. With `--document DOC.tvx [--dir DIR] [--output
// OUT.tvx]` it runs the editor's Run short circuit analysis on the document in DIR (the
// short.dat writer, the solver, the result import) and prints the imported results.
// Exit codes: 0 solved, 1 an engine status or a failure to run, 2 bad usage.
AnalysisSubcommand ShortCircuitSubcommand();

// The text of `tarvex-engine shortcircuit --help`.
const char* ShortCircuitHelp();
