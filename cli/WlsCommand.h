#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine wls [--dir DIR]`: WLSEST on pfinput.dat, measure.dat and parameter.dat in
// DIR; prints the estimated state and every measurement with its measured, estimated and
// normalized residual value and its class.
// `tarvex-engine wls --document DOC.tvx [--dir DIR] [--output OUT.tvx]`: the editor's Run
// WLS estimation command on the document, run in DIR; prints the estimates as imported
// into the buses and meters.
AnalysisSubcommand WlsSubcommand();
