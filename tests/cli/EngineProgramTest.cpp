// The tarvex-engine program itself, started from a folder of the test's own, as a user
// or a script starts it.
#include "exchange/CaseFileWriter.h"
#include "tests/cli/TestDocument.h"
#include "tests/support/FileText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;

namespace {

using Outcome = tarvex::test::ProgramOutcome;
using tarvex::test::runProgram;

// The shipped catalogue's text for `code`, read straight from the source tree.
std::string shippedText(int code) {
    const std::string catalogue = readFileText(fs::path(TARVEX_SOURCE_DIR) / "data/tvx.err");
    // Built in place: GCC 12 at -O3 misreports "..." + std::string as an overflow.
    std::string key = "\n";
    key.append(std::to_string(code)).append(" ");
    const std::size_t at = std::string("\n").append(catalogue).find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() - 1;
    return catalogue.substr(start, catalogue.find('\n', start) - start + 1);
}

} // namespace

// No tvx.err in the folder the program runs in: the one installed beside it is used.
TEST(EngineProgram, FindsTheCatalogueBesideItselfWhenTheFolderHasNone) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    tarvex::test::buildThreeBusNetwork(doc, app);
    doc.GetBus(0)->m_type = CBus::kGenerator; // no slack bus
    tarvex::test::saveDocument("network.tvx", doc, app);
    ASSERT_FALSE(fs::exists("tvx.err"));

    const Outcome outcome = runProgram("powerflow --document network.tvx");
    EXPECT_EQ(outcome.status, 1);
    const std::string text = shippedText(100);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(outcome.output, std::string("Error: 100.  ").append(text));
}

TEST(EngineProgram, RunsTheDocumentCommands) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    tarvex::test::buildThreeBusNetwork(doc, app);
    tarvex::test::saveDocument("network.tvx", doc, app);
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "editor.dat"));

    const Outcome written = runProgram("case network.tvx");
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.output, readFileText("editor.dat"));

    const Outcome solved = runProgram("powerflow --document network.tvx");
    EXPECT_EQ(solved.status, 0) << solved.output;
    EXPECT_NE(solved.output.find("bus    3  V "), std::string::npos) << solved.output;
    EXPECT_NE(solved.output.find("branch    3 ->    2  P "), std::string::npos);

    const Outcome help = runProgram("case --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: tarvex-engine case", 0), 0u);
    EXPECT_EQ(runProgram("case").status, 2);
}

// A document whose values the case file cannot hold (here a load read from a damaged
// file) is refused by every analysis that runs on the case file, in the words of the
// case command, which name the document; the short circuit, which does not use the case
// file, runs.
TEST(EngineProgram, EveryAnalysisOnTheCaseFileNamesADocumentItCannotHold) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    tarvex::test::buildThreeBusNetwork(doc, app);
    for (const auto& bus : doc.BusArray())
        if (bus->m_number == 3) bus->m_loadP = -5.95e300;
    tarvex::test::saveDocument("damaged.tvx", doc, app);
    const Outcome refused = runProgram("case damaged.tvx");
    ASSERT_EQ(refused.status, 1);
    ASSERT_EQ(refused.output.rfind("tarvex-engine: damaged.tvx: The case file cannot hold the "
                                   "real load (MW) of bus 3",
                                   0),
              0u)
        << refused.output;
    for (const char* command : {"powerflow", "wls", "lav", "observe", "placement", "opf",
                                "stability", "powerflow --json"}) {
        SCOPED_TRACE(command);
        fs::create_directory("run");
        const Outcome o = runProgram(std::string(command) + " --document damaged.tvx --dir run");
        EXPECT_EQ(o.status, 1);
        if (std::string(command).find("--json") == std::string::npos) {
            EXPECT_EQ(o.output, refused.output);
        } else {
            EXPECT_NE(o.output.find("The case file cannot hold"), std::string::npos) << o.output;
        }
        EXPECT_FALSE(fs::exists("run/pfinput.dat")) << "no case file is written";
        fs::remove_all("run");
    }
    EXPECT_NE(runProgram("shortcircuit --document damaged.tvx").status, 1);
}
