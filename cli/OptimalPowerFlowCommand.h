#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine opf`: runs OPFMAIN on the exchange files in DIR (pfinput.dat,
// pfparam.dat, opfinputgen.dat), or with --document the editor's Run Optimal Power Flow
// command on a document with the settings of DIR/tvx.ini, and prints the dispatch table
// and the total cost.
AnalysisSubcommand OptimalPowerFlowSubcommand();
