// `tarvex-engine opf`: the editor's command on the bundled example (with and without the
// settings file), the engine on the files that run left behind, a status with the log line
// that names the generator, and the exit codes.
#include "cli/OptimalPowerFlowCommand.h"

#include "model/Settings.h"
#include "model/SkemtorApp.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace {

using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = OptimalPowerFlowSubcommand().Run(args, out, err);
    return {status, out.str(), err.str()};
}

const std::string kExample = std::string(TARVEX_SOURCE_DIR) + "/examples/optimal-power-flow.tvx";

// Real output (MW) by bus from the printed dispatch table.
std::map<int, double> printedOutputs(const std::string& out) {
    std::map<int, double> p;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        int bus = 0;
        double mw = 0, mvar = 0, lambda = 0;
        if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &bus, &mw, &mvar, &lambda) == 4)
            p[bus] = mw;
    }
    return p;
}

TEST(OptimalPowerFlowCommand, DocumentRunPrintsTheDispatchAndTheFilesGiveTheSameTable) {
    ScopedWorkDir dir;
    const Outcome document = run({"--document", kExample, "--dir", dir.path().string()});
    ASSERT_EQ(document.status, 0) << document.out << document.err;
    const auto dispatched = printedOutputs(document.out);
    ASSERT_EQ(dispatched.size(), 3u) << document.out;
    EXPECT_NE(document.out.find("Total cost:"), std::string::npos) << document.out;
    for (int bus : {1, 2, 3})
        EXPECT_NE(document.out.find("generator at bus    " + std::to_string(bus) + "  cost"),
                  std::string::npos)
            << document.out;

    // The engine alone on the files the command wrote: the same table.
    const Outcome files = run({"--dir", dir.path().string()});
    ASSERT_EQ(files.status, 0) << files.out << files.err;
    EXPECT_EQ(files.out, document.out.substr(0, files.out.size()));
}

// A settings file read without fault turns "Limit Constraints" on: the cheap generator 2
// gives up output to keep the line 5-7 within its rating.
TEST(OptimalPowerFlowCommand, SettingsFileOfTheFolderTurnsTheLimitConstraintsOn) {
    ScopedWorkDir dir;
    const auto free = printedOutputs(run({"--document", kExample}).out);
    writeFileText(CSettings::kFileName, CSettings::Format(CSkemtorApp()));
    const Outcome limited = run({"--document", kExample});
    ASSERT_EQ(limited.status, 0) << limited.out << limited.err;
    const auto constrained = printedOutputs(limited.out);
    ASSERT_EQ(free.size(), 3u);
    ASSERT_EQ(constrained.size(), 3u);
    EXPECT_LT(constrained.at(2), free.at(2) - 5.0);
}

TEST(OptimalPowerFlowCommand, AStatusIsPrintedWithTheLogLineNamingTheGenerator) {
    ScopedWorkDir dir;
    ASSERT_EQ(run({"--document", kExample}).status, 0);
    // Generator 2's second and third cost points made equal.
    std::string costs = readFileText("opfinputgen.dat");
    const auto at = costs.find(" 80.00 ");
    ASSERT_NE(at, std::string::npos) << costs;
    costs.replace(at, 7, "160.00 ");
    writeFileText("opfinputgen.dat", costs);
    writeFileText("tvx.err", "75 Cost points not increasing.\n");
    const Outcome r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error: 75.  Cost points not increasing."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("GENERATOR AT BUS 2 HAS COST POINTS NOT INCREASING"), std::string::npos)
        << r.out;
}

// --minimise-losses reaches the engine through the generator file's settings line.
TEST(OptimalPowerFlowCommand, MinimiseLossesIsPassedToTheEngine) {
    ScopedWorkDir dir;
    const Outcome r = run({"--document", kExample, "--minimise-losses"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string costs = readFileText("opfinputgen.dat");
    EXPECT_EQ(costs.substr(costs.rfind('\n', costs.size() - 2) + 1),
              "    0        20  0.001  1.050  0.950 1\n");
    // Without a document the option has nothing to set.
    EXPECT_EQ(run({"--minimise-losses"}).status, 2);
}

TEST(OptimalPowerFlowCommand, UsageAndHelp) {
    ScopedWorkDir dir;
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_EQ(run({"--help"}).out.rfind("Usage: tarvex-engine opf", 0), 0u);
    EXPECT_EQ(run({"--bogus"}).status, 2);
    EXPECT_EQ(run({"--dir", "no-such-folder"}).status, 1);
    EXPECT_EQ(run({"--document", "no-such.tvx"}).status, 1);
    // No exchange files: the engine's status for a missing generator file, exit 1.
    EXPECT_EQ(run({}).status, 1);
}

} // namespace
