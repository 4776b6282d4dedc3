#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine observe [--dir DIR]`: OBSERV on pfinput.dat and measure.dat in DIR;
// prints the unobservable branches, or that the network is fully observable.
// `tarvex-engine observe --document DOC.tvx [--dir DIR] [--output OUT.tvx]`: the editor's
// Run observability analysis command on the document, run in DIR; prints the branches
// marked unobservable on the diagram.
AnalysisSubcommand ObserveSubcommand();
