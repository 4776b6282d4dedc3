#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvex-engine opf`: runs OPFMAIN on the exchange files in DIR (pfinput.dat,
// pfparam.dat, opfinputgen.dat), or with --document the editor's Run Optimal Power Flow
// command on a document with the settings of DIR/tvx.ini, and prints the dispatch table
// and the total cost.
int RunOptimalPowerFlowSubcommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);
