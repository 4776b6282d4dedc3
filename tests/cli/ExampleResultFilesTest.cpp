// Every analysis, run by tarvex-engine on its bundled example through the editor's
// command (--document), leaves exactly the files recorded under
// tests/data/example-results: every input the command wrote, every result and report
// file the engine wrote, ERROR.LOG, and what the program printed. A change meant to keep
// behaviour (a refactor of the commands, the engine tables or the readers) must leave
// them byte for byte.
//
// To record them again after a deliberate change of output, run the suite with
// TARVEX_RECORD_EXAMPLE_RESULTS=1 and review the difference before committing it.

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace tarvex::test;

namespace {

struct ExampleRun {
    const char* name;     // the folder of its recorded files
    const char* command;  // the subcommand and its options, before --document
    const char* document; // the example, under examples/
};

const ExampleRun kRuns[] = {
    {"powerflow-ieee14", "powerflow", "ieee14"},
    {"powerflow-five-bus", "powerflow", "five-bus"},
    {"powerflow-three-bus", "powerflow", "three-bus"},
    {"observe-observability", "observe", "observability"},
    {"wls-state-estimation", "wls", "state-estimation"},
    {"lav-state-estimation", "lav", "state-estimation"},
    {"placement-observability", "placement", "observability"},
    {"shortcircuit-short-circuit", "shortcircuit", "short-circuit"},
    {"stability-line-fault",
     "stability --fault line --bus 7 --to 5 --clear 0.1 --time 1 --step 0.002 "
     "--tolerance 0.0001",
     "transient-3-machine"},
    {"opf-optimal-power-flow", "opf", "optimal-power-flow"},
};

// Every regular file of a folder, by name.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readFileText(entry.path());
    return files;
}

class ExampleResultFilesTest : public ::testing::TestWithParam<ExampleRun> {};

TEST_P(ExampleResultFilesTest, SameFilesByteForByte) {
    const ExampleRun& run = GetParam();
    ScopedWorkDir outer;
    const fs::path work = outer.path() / "work";
    fs::create_directory(work);
    const fs::path document =
        fs::path(TARVEX_SOURCE_DIR) / "examples" / (std::string(run.document) + ".tvx");
    const std::string commandLine = std::string(TARVEX_ENGINE_EXE) + " " + run.command +
                                    " --document " + document.string() + " --dir " + work.string() +
                                    " >" + (outer.path() / "stdout").string() + " 2>" +
                                    (outer.path() / "stderr").string();
    const int status = std::system(commandLine.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << commandLine;

    std::map<std::string, std::string> files = filesIn(work);
    // The printed text names the temporary folder; keep it out of the comparison.
    std::string printed = readFileText(outer.path() / "stdout");
    for (std::size_t at; (at = printed.find(work.string())) != std::string::npos;)
        printed.replace(at, work.string().size(), "DIR");
    files["(stdout)"] = printed;
    files["(stderr)"] = readFileText(outer.path() / "stderr");
    files["(exit)"] = std::to_string(WEXITSTATUS(status)) + "\n";

    const fs::path recorded = testDataPath("example-results") / run.name;
    if (std::getenv("TARVEX_RECORD_EXAMPLE_RESULTS") != nullptr) {
        fs::remove_all(recorded);
        fs::create_directories(recorded);
        for (const auto& [name, text] : files) writeFileText(recorded / name, text);
        GTEST_SKIP() << "recorded " << recorded;
    }
    ASSERT_TRUE(fs::is_directory(recorded)) << recorded;
    const std::map<std::string, std::string> expected = filesIn(recorded);
    for (const auto& [name, text] : expected) {
        const auto found = files.find(name);
        if (found == files.end()) {
            ADD_FAILURE() << run.name << ": " << name << " was not written";
            continue;
        }
        EXPECT_EQ(found->second, text) << run.name << ": " << name << " differs";
    }
    for (const auto& [name, text] : files)
        EXPECT_TRUE(expected.count(name) != 0) << run.name << ": " << name << " is new";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleResultFilesTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<ExampleRun>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
