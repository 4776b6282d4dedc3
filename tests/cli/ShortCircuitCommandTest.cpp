// `tarvex-engine shortcircuit`: the solver on the files of a folder, the editor's command
// on a document, the printed results and the exit codes.
#include "cli/ShortCircuitCommand.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

struct Outcome {
    int status;
    std::string out, err;
};

// Unlike powerflow, the argument list here does not include the subcommand name; Run parses it and
// prints to the given streams.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = ShortCircuitSubcommand().Run(args, out, err);
    return {status, out.str(), err.str()};
}

// The two-bus textbook case of the solver's tests: a line-to-ground fault at bus 2 draws
// 4 p.u. and leaves bus 1 at 0.4 p.u.
const char* const kTwoBus = "2 1\n2 2\n0 1 0 0.2\n1 2 0 0.1\n2 2\n0 1 0 0.05 0\n1 2 0 0.1 0\n";

TEST(ShortCircuitCommand, PrintsTheBusAndBranchResultsOfTheFiles) {
    ScopedWorkDir dir;
    writeFileText("short.dat", kTwoBus);
    // Without --dir the solver reads the current folder, which is the scoped folder where
    // short.dat was just written.
    const Outcome r = run({});
    EXPECT_EQ(r.status, 0) << r.err;
    // An exact comparison: the field widths, six decimals for magnitudes and four for angles are
    // all part of the checked format.
    EXPECT_EQ(
        r.out,
        "bus    1  V  0.400000 pu at    0.0000 deg  fault current   0.000000 pu at    0.0000 deg\n"
        "bus    2  V  0.000000 pu at    0.0000 deg  fault current   4.000000 pu at  -90.0000 deg\n"
        "branch    1 ->    2  I   4.000000 pu at  -90.0000 deg\n");
}

TEST(ShortCircuitCommand, AStatusIsPrintedWithItsLogLineAndExitsOne) {
    ScopedWorkDir dir;
    // The catalogue line for status 53 is written by the test, so the "Error:" text is known; the
    // second check is the engine's own log line.
    writeFileText("tvx.err", "53 No source at a faulted bus.\n");
    writeFileText("short.dat", "2 3\n2 1\n1 2 0 0.1\n2 0\n");
    const Outcome r = run({"--dir", dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error: 53.  No source at a faulted bus."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NO POSITIVE-SEQUENCE PATH TO GROUND"), std::string::npos) << r.out;
}

TEST(ShortCircuitCommand, UsageAndHelp) {
    ScopedWorkDir dir;
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_EQ(run({"--help"}).out.rfind("Usage: tarvex-engine shortcircuit", 0), 0u);
    EXPECT_EQ(run({"--bogus"}).status, 2);
    // --output with no --document is refused as bad usage.
    EXPECT_EQ(run({"--output", "x.tvx"}).status, 2);
    EXPECT_EQ(run({"--dir", "no-such-folder"}).status, 1);
}

// The document run writes the exchange file short.dat into the current folder and saves the solved
// document under the --output name.
TEST(ShortCircuitCommand, RunsTheEditorsCommandOnADocument) {
    ScopedWorkDir dir;
    const Outcome r =
        run({"--document", std::string(TARVEX_SOURCE_DIR) + "/examples/short-circuit.tvx",
             "--output", "solved.tvx"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("bus    3  V  0.000000 pu"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("branch    3 ->    4  I "), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists("short.dat"));
    EXPECT_TRUE(std::filesystem::exists("solved.tvx"));
}

} // namespace
