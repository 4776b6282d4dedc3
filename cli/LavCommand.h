#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine lav [--dir DIR]`: LAVEST on pfinput.dat, measure.dat and parameter.dat
// in DIR; prints the estimated state and every measurement with its measured and
// estimated value, marking the ones listed in rn.dat as bad data.
// `tarvex-engine lav --document DOC.tvx [--dir DIR] [--output OUT.tvx]`: the editor's Run
// LAV estimation command on the document, run in DIR; prints the estimates as imported.
AnalysisSubcommand LavSubcommand();
