#pragma once

#include "cli/AnalysisSubcommand.h"

// `tarvex-engine stability`: runs the transient stability program on the files in DIR,
// or the editor's Run transient stability command on a document, and prints per
// machine the largest angle difference to the first machine and whether the run stayed
// in step; --clearing-time-search finds the critical clearing time of the document's
// fault by bisection.
AnalysisSubcommand StabilitySubcommand();
