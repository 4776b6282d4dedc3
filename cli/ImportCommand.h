#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvex-engine import CASE --output DOC.tvx`: imports a standard power flow case (an
// IEEE common data format file or a MATPOWER case file) as a drawn document and saves
// it. Prints what the document does not keep. Exit codes: 0 saved, 1 the case was
// refused (the message names the line and field) or the document could not be saved,
// 2 bad usage.
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
extern const char* const kImportHelp;
