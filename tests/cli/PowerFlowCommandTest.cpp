/*
 * Tests the powerflow subcommand in two ways. In-process, the argument list goes through
 * CommandLine and PowerFlowCommand, with string streams for the output. As a separate process, the
 * built engine is run through the shell, and its exit code and redirected output are read back.
 * Each test works in a fresh ScopedWorkDir, where the command copies the case into pfinput.dat,
 * writes or keeps pfparam.dat, runs the engine and leaves the bus, branch and report files the
 * tests read. CommandLineTest checks parsing alone against a table of argument lists. Exit code 2
 * is bad usage, 1 a failed run, and 3 (from the program) a run that did not converge.
 */
#include "cli/PowerFlowCommand.h"
#include "cli/CommandLine.h"
#include "engine/core/ExchangeFiles.h"
#include "exchange/PowerFlowSteps.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

using namespace tarvex::test;
namespace files = tarvex::files;
namespace fs = std::filesystem;

namespace {

// Default pfparam.dat line: iteration limit 100, the two tolerances at 1e-3, and a last flag of 1,
// which --ignore-q-limits turns to 0.
const std::string kDefaultParameters = "   100  1.000000e-03 1.000000e-03  1\n";

// The 14-bus case file, found through casePath; later tests edit copies of its text and rely on
// its 20 branch cards.
std::string ieee14() {
    return casePath("ieee14cdf.txt").string();
}

struct CommandRun {
    int code;
    std::string out, err;
};

// The list must start with the subcommand name "powerflow", as on the real command line. The
// action check prints the parser's error text when parsing does not give a power flow.
CommandRun runCommand(const std::vector<std::string>& args) {
    const CommandLine line(args);
    EXPECT_EQ(line.action(), CommandLine::Action::PowerFlow) << line.error();
    std::ostringstream out, err;
    const int code = PowerFlowCommand(line.powerFlow()).run(out, err);
    return {code, out.str(), err.str()};
}

TEST(PowerFlowCommandTest, CopiesTheCaseWritesDefaultSettingsAndReportsSuccess) {
    ScopedWorkDir dir;
    fs::create_directory("work");
    const CommandRun r = runCommand({"powerflow", "--dir", "work", "--case", ieee14()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The case is copied byte for byte into the working folder under the fixed input name.
    EXPECT_EQ(readFileText("work/pfinput.dat"), readFileText(ieee14()));
    EXPECT_EQ(readFileText("work/pfparam.dat"), kDefaultParameters);
    const std::string report = (fs::absolute("work") / files::kPowerFlowReport).string();
    EXPECT_EQ(r.out,
              "Status 0: the power flow ran to the end\nConverged\nReport: " + report + "\n");
    EXPECT_EQ(readFileText(report).substr(0, 26), "  Power Flow Case Title : ");
    // The first line of busotp.dat holds the engine status right-aligned in seven columns; 0 here.
    EXPECT_EQ(readFileText("work/busotp.dat").substr(0, 8), "      0\n");
    // The command returns to the directory it started in.
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST(PowerFlowCommandTest, SettingsOptionsAreWrittenAndAnExistingFileKeptWithoutThem) {
    ScopedWorkDir dir;
    // A hand-written settings file with its own number layout; the check below shows it survives a
    // run with no settings option.
    writeFileText("pfparam.dat", "   7  1.0e-02 2.0e-02  0\n");
    writeFileText("pfinput.dat", readFileText(ieee14()));
    // No settings option: the directory's own pfparam.dat is used as it is.
    CommandRun r = runCommand({"powerflow"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readFileText("pfparam.dat"), "   7  1.0e-02 2.0e-02  0\n");

    r = runCommand({"powerflow", "--max-iterations", "12", "--tolerance", "0.0001", "0.002",
                    "--ignore-q-limits"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Rewritten in the command's own layout: 0.0001 becomes 1.000000e-04, and --ignore-q-limits
    // sets the last item to 0.
    EXPECT_EQ(readFileText("pfparam.dat"), "   12  1.000000e-04 2.000000e-03  0\n");
    // Any one settings option writes the whole file, the others at their defaults. No
    // iteration at all is status 0, but no solution.
    r = runCommand({"powerflow", "--max-iterations", "0"});
    EXPECT_EQ(r.code, PowerFlowCommand::kExitNotConverged) << r.err;
    // The 1e-4 and 2e-3 tolerances of the previous run are not kept: they return to 1e-3, and the
    // flag returns to 1.
    EXPECT_EQ(readFileText("pfparam.dat"), "   0  1.000000e-03 1.000000e-03  1\n");
}

// --method newton writes the method item and runs Newton-Raphson on the same case: the
// same result files, a report naming the method, and the iteration count on the console
// equal to the one in the report; --method fdlf writes the four items of a plain run.
TEST(PowerFlowCommandTest, MethodOptionChoosesNewtonRaphson) {
    ScopedWorkDir dir;
    CommandRun r = runCommand({"powerflow", "--case", ieee14(), "--method", "newton"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Newton adds a fifth item, 1, to the default four.
    EXPECT_EQ(readFileText("pfparam.dat"), "   100  1.000000e-03 1.000000e-03  1  1\n");
    const std::string report = readFileText(files::kPowerFlowReport);
    const std::size_t method = report.find("  METHOD : NEWTON-RAPHSON, ");
    ASSERT_NE(method, std::string::npos) << report;
    // 27 is the length of the "  METHOD : NEWTON-RAPHSON, " marker, so atoi starts at the
    // iteration count that follows it.
    const int iterations = std::atoi(report.c_str() + method + 27);
    EXPECT_GE(iterations, 1);
    EXPECT_NE(
        r.out.find("Converged\nNewton-Raphson: " + std::to_string(iterations) + " iterations\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(readFileText(files::kBusResults).substr(0, 8), "      0\n");
    const std::string branches = readFileText(files::kBranchResults);
    // One line per branch end: 20 branches give 40 lines.
    EXPECT_EQ(std::count(branches.begin(), branches.end(), '\n'), 2 * 20); // both ends

    r = runCommand({"powerflow", "--method", "fdlf"});
    EXPECT_EQ(r.code, 0) << r.err;
    // With fdlf the method item is left out altogether, so the line equals the default four-item
    // one.
    EXPECT_EQ(readFileText("pfparam.dat"), kDefaultParameters);
    EXPECT_EQ(readFileText(files::kPowerFlowReport).find("NEWTON"), std::string::npos);
    EXPECT_EQ(r.out.find("Newton"), std::string::npos);
}

TEST(PowerFlowCommandTest, FailedRunPrintsItsStatusAndExitsWithOne) {
    ScopedWorkDir dir;
    std::string text = readFileText(ieee14());
    // The first "100.0" in the text is the base MVA on the title card; "  0.0" keeps the field
    // five characters wide, so the columns do not shift.
    text.replace(text.find("100.0"), 5, "  0.0"); // base MVA zero: status 2
    writeFileText("bad.dat", text);
    const CommandRun r = runCommand({"powerflow", "--case", "bad.dat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Status 2: the base MVA is zero or negative");
    // A failed run still writes its status to busotp.dat, and nothing follows it.
    EXPECT_EQ(readFileText(files::kBusResults), "      2\n");
}

// --steps leaves the record of the run, and after a run that did not converge or failed
// prints the largest mismatch of its last step and the likely causes; without it no record
// is left, not even an earlier run's.
TEST(PowerFlowCommandTest, StepsOptionWritesTheRecordAndExplainsAFailure) {
    ScopedWorkDir dir;
    CommandRun r = runCommand({"powerflow", "--case", ieee14(), "--steps"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Read returns an empty optional when no record exists, so the ASSERT stops the test before
    // the dereference.
    std::optional<CPowerFlowSteps> steps = CPowerFlowSteps::Read(".");
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->Converged());
    EXPECT_EQ(r.out.find("mismatch"), std::string::npos) << r.out;

    // Two iterations cannot reach 1e-9 on this case, which forces the not-converged outcome
    // recorded in the steps file.
    r = runCommand(
        {"powerflow", "--max-iterations", "2", "--tolerance", "1e-9", "1e-9", "--steps"});
    EXPECT_EQ(r.code, PowerFlowCommand::kExitNotConverged) << r.err;
    steps = CPowerFlowSteps::Read(".");
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->RunOutcome(), CPowerFlowSteps::Outcome::NotConverged);
    const PowerFlowStep& last = steps->Steps().back();
    // The expected sentence is rebuilt from the record's last step with the same format, so the
    // console and the record must agree to six significant digits.
    char line[160];
    std::snprintf(line, sizeof line,
                  "The largest mismatch at the last step (step %d, a %c half-iteration) is %.6g "
                  "p.u., at bus %d.\n",
                  last.number, last.half, last.largestMismatchPu, last.largestBus);
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;

    // Bus 14 without its two branches: an island the help names.
    std::string text = readFileText(ieee14());
    // Each pattern starts with a newline, so it matches only a branch card that begins with buses
    // 9 and 14 or 13 and 14. The erase runs from that newline to the card's closing newline, which
    // removes the card and keeps a single newline between its neighbours.
    for (const char* branch : {"\n   9   14 ", "\n  13   14 "}) {
        const std::size_t at = text.find(branch);
        text.erase(at, text.find('\n', at + 1) - at);
    }
    writeFileText("island.dat", text);
    r = runCommand({"powerflow", "--case", "island.dat", "--steps"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Likely causes:\n- Bus 14 is not connected to the slack bus 1"),
              std::string::npos)
        << r.out;

    // Any settings option rewrites pfparam.dat at its defaults, replacing the 2-iteration, 1e-9
    // file left by the runs above, which would otherwise stop this run from converging.
    r = runCommand({"powerflow", "--case", ieee14(), "--max-iterations", "100"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(files::kPowerFlowSteps));
}

TEST(PowerFlowCommandTest, MissingDirectoryOrCaseIsAnError) {
    ScopedWorkDir dir;
    // A missing directory is reported on the error stream before anything runs, and nothing goes
    // to standard output.
    CommandRun r = runCommand({"powerflow", "--dir", "nowhere"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tarvex-engine: no such directory: nowhere\n");
    r = runCommand({"powerflow", "--case", "missing.dat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // No pfinput.dat is left behind: a missing case stops the command before any copy.
    EXPECT_FALSE(fs::exists(files::kCaseFile));
}

struct UsageCase {
    std::vector<std::string> args;
    CommandLine::Action action;
};

TEST(CommandLineTest, RecognisesHelpAndRefusesBadUsage) {
    using A = CommandLine::Action;
    // The lists carry no program name. Help after the subcommand wins even after other options,
    // but "--help" followed by a subcommand is refused. --tolerance needs two numbers, neither
    // negative, and --max-iterations needs a non-negative whole number.
    const UsageCase cases[] = {
        {{"--help"}, A::ProgramHelp},
        {{"-h"}, A::ProgramHelp},
        {{"powerflow", "--help"}, A::PowerFlowHelp},
        {{"powerflow", "--dir", "x", "-h"}, A::PowerFlowHelp},
        {{"powerflow", "--dir", "x", "--case", "c.dat"}, A::PowerFlow},
        {{}, A::BadUsage},
        {{"--help", "powerflow"}, A::BadUsage},
        {{"estimate"}, A::BadUsage},
        {{"powerflow", "--verbose"}, A::BadUsage},
        {{"powerflow", "--dir"}, A::BadUsage},
        {{"powerflow", "--tolerance", "0.001"}, A::BadUsage},
        {{"powerflow", "--tolerance", "0.001", "-1"}, A::BadUsage},
        {{"powerflow", "--tolerance", "x", "0.001"}, A::BadUsage},
        {{"powerflow", "--max-iterations", "-3"}, A::BadUsage},
        {{"powerflow", "--max-iterations", "ten"}, A::BadUsage},
        {{"powerflow", "--max-iterations", "1.5"}, A::BadUsage},
        {{"powerflow", "--method", "newton"}, A::PowerFlow},
        {{"powerflow", "--method", "gauss"}, A::BadUsage},
        {{"powerflow", "--method"}, A::BadUsage},
    };
    for (const UsageCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        const CommandLine line(c.args);
        EXPECT_EQ(line.action(), c.action) << joined;
        // The parser sets an error text exactly when the action is BadUsage.
        EXPECT_EQ(line.error().empty(), c.action != A::BadUsage) << joined;
    }
}

// The program itself: exit codes and the help texts on standard output.
struct ProgramRun {
    int code;
    std::string out, err;
};

// The output goes to files in the scoped folder, and the wait status is decoded. A run ended by a
// signal gives -1, which no test expects.
ProgramRun runProgram(const std::string& args) {
    const std::string command =
        std::string(TARVEX_ENGINE_EXE) + " " + args + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileText("stdout.txt"),
            readFileText("stderr.txt")};
}

TEST(EngineProgramTest, ExitCodesAndHelp) {
    ScopedWorkDir dir;
    ProgramRun r = runProgram("--help");
    EXPECT_EQ(r.code, 0);
    // The program prints exactly the text that programHelp returns, so the two cannot drift apart.
    EXPECT_EQ(r.out, CommandLine::programHelp());
    r = runProgram("powerflow --help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, CommandLine::powerFlowHelp());

    r = runProgram("powerflow --max-iterations lots");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tarvex-engine: --max-iterations needs a whole number from 0 to 1000\n"
                     "Run 'tarvex-engine --help' for usage.\n");
    EXPECT_EQ(runProgram("").code, 2);
    EXPECT_FALSE(fs::exists(files::kBusResults)); // bad usage runs nothing

    r = runProgram("powerflow --case " + ieee14());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Status 0: the power flow ran to the end");
    r = runProgram("powerflow --max-iterations 100 --tolerance 1e-9 1e-9 --case " + ieee14() +
                   " --dir .");
    EXPECT_EQ(r.code, 0) << r.err;

    // A zero-impedance branch: status 1, exit code 1.
    std::string text = readFileText(ieee14());
    // The 17 characters of the first branch's resistance and reactance are replaced by zeros
    // padded to the same 17 characters, so every later column stays in place.
    text.replace(text.find("0.01938   0.05917"), 17, "0.0       0.0    ");
    writeFileText("zero.dat", text);
    r = runProgram("powerflow --case zero.dat");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Status 1: a branch has zero reactance");
}

// A run that uses up its iterations ends with status 0 by the engine's rules; the
// command says it did not converge and exits with its own code.
TEST(EngineProgramTest, IterationLimitReachedIsNotConverged) {
    ScopedWorkDir dir;
    const ProgramRun r =
        runProgram("powerflow --max-iterations 2 --tolerance 1e-9 1e-9 --case " + ieee14());
    // The engine's status is 0 while the program exits with 3; the two are separate numbers.
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.out.find("Status 0: the power flow ran to the end\nNot converged: the iteration "
                         "limit was reached"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readFileText(files::kBusResults).substr(0, 8), "      0\n");
}

// The catalogue text of a failed run alone hides which card is at fault: the lines of
// ERROR.LOG follow it.
TEST(EngineProgramTest, FailedRunPrintsTheCatalogueTextAndTheErrorLog) {
    ScopedWorkDir dir;
    // The test writes its own catalogue line for status 8, so the expected "Error:" text does not
    // depend on the bundled tvx.err.
    writeFileText("tvx.err", "8 The iteration limit is too high.\n");
    writeFileText("pfinput.dat", readFileText(ieee14()));
    writeFileText("pfparam.dat", "   5000  1.0e-03 1.0e-03  1\n"); // beyond the engine's 1000
    const ProgramRun r = runProgram("powerflow");
    EXPECT_EQ(r.code, 1);
    // The comparison stops at "Report: ", so the absolute report path does not enter the expected
    // text.
    EXPECT_EQ(r.out.substr(0, r.out.find("Report: ")),
              "Status 8: the iteration limit is above 1000\n"
              "Error: 8.  The iteration limit is too high.\n"
              "ERROR.LOG:\n"
              "   DATA ERROR : MAXIT IN pfparam.dat IS OUTSIDE 0 TO 1000\n");
}

} // namespace
