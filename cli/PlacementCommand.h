#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine placement [--dir DIR]`: runs the meter placement on the exchange files in
// DIR (pfinput.dat, measure.dat, costmeas.dat) and prints the proposed meters with their
// costs and the total cost. Exit 0 on success, 1 on a placement status (printed with the
// catalogue text and the ERROR.LOG lines), 2 on bad usage.
AnalysisSubcommand PlacementSubcommand();
