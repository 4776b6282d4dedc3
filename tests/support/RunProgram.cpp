/*
 * Runs a program through the shell with popen, collects its merged output until end of file, and
 * maps pclose's wait status to an exit code.
 */
#include "tests/support/RunProgram.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace tarvex::test {

ProgramOutcome runProgram(const std::string& program, const std::string& arguments) {
    // Only the path is quoted, so a path with spaces stays whole; the arguments reach the shell as
    // written.
    const std::string command = "'" + program + "' " + arguments + " 2>&1";
    ProgramOutcome outcome;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace tarvex::test
