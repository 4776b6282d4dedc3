#include "cli/StabilityCommand.h"

#include "model/Settings.h"
#include "model/SkemtorApp.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;

const std::string kExample =
    (std::filesystem::path(TARVEX_SOURCE_DIR) / "examples" / "transient-3-machine.tvx").string();

struct Outcome {
    int code;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = StabilitySubcommand().Run(args, out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::string> lineFault(const char* clear, const char* extra = nullptr,
                                   const char* extra2 = nullptr) {
    std::vector<std::string> args{"--document", kExample,      "--fault", "line",    "--bus",
                                  "7",          "--to",        "5",       "--start", "0",
                                  "--clear",    clear,         "--time",  "1.5",     "--step",
                                  "0.001",      "--tolerance", "0.0001"};
    // An extra argument is given here rather than pushed afterwards: GCC 12 at -O3 warns
    // falsely on the vector growing by a string.
    if (extra != nullptr) args.emplace_back(extra);
    if (extra2 != nullptr) args.emplace_back(extra2);
    return args;
}

// The bundled nine-bus example with the fault at bus 7 cleared by opening line 7-5:
// in step when cleared at 0.1 s, out of step at 0.4 s; the curves are in DIR.
TEST(StabilityCommandTest, ReportsInAndOutOfStep) {
    ScopedWorkDir dir;
    const Outcome stable = run(lineFault("0.1"));
    EXPECT_EQ(stable.code, 0) << stable.err;
    EXPECT_NE(stable.out.find("machine 2 (bus 2): largest angle to machine 1 (bus 1)"),
              std::string::npos);
    EXPECT_NE(stable.out.find("\nin step\n"), std::string::npos) << stable.out;
    EXPECT_FALSE(readFileText("dyplot.dat").empty());
    const Outcome unstable = run(lineFault("0.4"));
    EXPECT_EQ(unstable.code, 0) << unstable.err;
    EXPECT_NE(unstable.out.find("out of step"), std::string::npos) << unstable.out;
}

// The critical clearing time lies between the two runs above, to the time step: 0.168 s
// with the opened line's charging left in the network (the default, as textbook tables
// of this system are computed), 0.162 s with the line removed altogether, its charging
// too (the weaker post-fault network). The settings file names the choice only when made.
TEST(StabilityCommandTest, ClearingTimeSearchBracketsTheCriticalTime) {
    const struct {
        const char* option;
        double critical;
        bool lineWritten;
    } cases[] = {{nullptr, 0.168, false}, {"--remove-tripped-charging", 0.162, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option == nullptr ? "default" : c.option);
        ScopedWorkDir dir;
        const Outcome found = run(lineFault("0.1", "--clearing-time-search", c.option));
        ASSERT_EQ(found.code, 0) << found.err;
        double critical = 0, duration = 0, unstable = 0;
        const auto at = found.out.find("critical clearing time: ");
        ASSERT_NE(at, std::string::npos) << found.out;
        ASSERT_EQ(std::sscanf(found.out.c_str() + at,
                              "critical clearing time: %lf s (fault lasting %lf s stays in step; "
                              "cleared at %lf s",
                              &critical, &duration, &unstable),
                  3);
        EXPECT_NEAR(critical, c.critical, 1.0E-9);
        EXPECT_NEAR(unstable - critical, 0.001, 1.0E-9);
        const std::string settings = readFileText("TSparameter.dat");
        EXPECT_EQ(settings.ends_with(" -999\nREMOVE TRIPPED LINE CHARGING\n"), c.lineWritten);
        EXPECT_TRUE(c.lineWritten || settings.ends_with(" -999\n"));
    }
}

// Without run options the settings are those of tvx.ini in DIR, read as the program
// reads them (the fault kind and buses return to a bus fault at bus 1); every generator
// bus is recorded.
TEST(StabilityCommandTest, SettingsComeFromTheFolder) {
    ScopedWorkDir dir;
    CSkemtorApp app;
    app.m_tsTolerance = 0.0001;
    app.m_timeStep = 0.01;
    app.m_simTime = 0.5;
    app.m_faultStartTime = 0.0;
    app.m_faultClearTime = 0.05;
    ASSERT_EQ(CSettings::SaveSettings(app, "tvx.ini"), std::nullopt);
    const Outcome ran = run({"--document", kExample});
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_NE(ran.out.find("\nin step\n"), std::string::npos) << ran.out;
    const std::string settings = readFileText("TSparameter.dat");
    EXPECT_EQ(settings.substr(0, settings.find("BUS TO PLOT")),
              "    0.000100 \n    0.010000 \n    0.500000 \n    0 \n    0.000000 \n"
              "    0.050000 \n    1 \n    2 \n");
    EXPECT_EQ(readFileText("dyplot.dat").substr(0, 11), "   3    51\n");
}

TEST(StabilityCommandTest, FailedRunsAndBadUsage) {
    ScopedWorkDir dir;
    // No input files in DIR: the engine's status and its log line.
    const Outcome missing = run({});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("pfinput.dat"), std::string::npos) << missing.out;
    EXPECT_EQ(run({"--bus", "3"}).code, 2);
    EXPECT_EQ(run({"--document", kExample, "--fault", "ground"}).code, 2);
    EXPECT_EQ(run({"--document", kExample, "--step"}).code, 2);
    // A value that is not a finite number is bad usage, named in the message.
    for (const char* value : {"nan", "inf", "-inf", "1e999", "0.01x"}) {
        const Outcome bad = run({"--document", kExample, "--step", value});
        EXPECT_EQ(bad.code, 2) << value;
        EXPECT_NE(bad.err.find(std::string("--step takes a number, not ") + value),
                  std::string::npos)
            << bad.err;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
}

} // namespace
