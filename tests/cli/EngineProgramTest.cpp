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
