#pragma once

#include "text/JsonWriter.h"

#include <functional>
#include <ostream>
#include <string>

// `--json`: an analysis run whose printed text is kept back and one JSON object printed
// in its place, on the standard output, whatever the outcome:
//   {"analysis": NAME, "status": "ok" | "not_converged" | "failed" | "usage_error",
//    "exit_code": N, "message": TEXT, ...the analysis's results}
// The exit code is the one the run returns without --json. The message is what the run
// told on its error stream (warnings, refusals), else, for a failure, what it printed
// (the status with its catalogue text and the ERROR.LOG lines); empty for a run that
// went well. The results are written after a run with exit code 0 or 3 (results that
// are no solution), read from the files the engine left.
class JsonRun {
public:
    using Run = std::function<int(std::ostream& out, std::ostream& err)>;
    using Results = std::function<void(tarvex::text::JsonWriter& json)>;

    static int Print(std::ostream& out, const std::string& analysis, const Run& run,
                     const Results& results);
    // "ok", "not_converged", "failed" or "usage_error" for an exit code.
    static const char* StatusName(int exitCode);
    // The paragraph every analysis subcommand's --help ends with.
    static const char* OptionHelp();
    // The description of the objects, for `tarvex-engine --help`.
    static const char* SchemaHelp();
};
