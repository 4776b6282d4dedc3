#pragma once

#include <string>

namespace tarvex::test {

struct ProgramOutcome {
    int status = -1;    // the exit code; -1 when the program did not exit normally
    std::string output; // standard output and error together
};

// Runs `program` with `arguments` (a shell command line) and collects what it prints.
ProgramOutcome runProgram(const std::string& program, const std::string& arguments);

#ifdef TARVEX_ENGINE_EXE
// tarvex-engine, for the suites that build it.
inline ProgramOutcome runProgram(const std::string& arguments) {
    return runProgram(TARVEX_ENGINE_EXE, arguments);
}
#endif

} // namespace tarvex::test
