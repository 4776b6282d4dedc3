// `tarvex-engine case`: the document's case file through the editor's own writer.
#include "cli/CaseCommand.h"

#include "exchange/CaseFileWriter.h"
#include "model/DocumentFile.h"
#include "tests/cli/TestDocument.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

namespace {

// Every test starts from the same three-bus network, with a breaker on branch 2-3, saved as
// network.tvx; editor.dat holds what the editor's own writer produces for that document, which is
// what the command's output is compared with.
class CaseCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        tarvex::test::buildThreeBusNetwork(doc, app);
        auto breaker = std::make_unique<CCircuitBreaker>(0, 0, 3, 2);
        breaker->Toggle(); // branch 2-3 out of service
        doc.AddBreaker(std::move(breaker));
        // The command reads the document back from this file, so it must be saved before any run.
        tarvex::test::saveDocument("network.tvx", doc, app);
        // What the editor writes for the same document.
        ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "editor.dat"));
        editorCase = readFileText("editor.dat");
    }

    // Builds a fresh command from the options and returns its exit status; its output and errors
    // are collected in out and err so each test can check both streams.
    int run(const CaseOptions& options) { return CaseCommand(options).run(out, err); }

    // Members are constructed in declaration order, so dir is set up before the document,
    // application and streams, and is destroyed after them.
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    std::string editorCase;
    std::ostringstream out, err;
};

} // namespace

TEST_F(CaseCommandTest, WritesTheEditorsCaseToTheStandardOutput) {
    // An empty output name sends the case to the standard output.
    EXPECT_EQ(run({"network.tvx", ""}), 0);
    EXPECT_EQ(out.str(), editorCase);
    EXPECT_TRUE(err.str().empty());
    // The case of this document: its title, three buses and the two branches in service.
    EXPECT_EQ(out.str().substr(0, 37), "CLI THREE BUS" + std::string(18, ' ') + "100.0\n");
    EXPECT_NE(out.str().find("   3 BUS3"), std::string::npos);
    EXPECT_NE(out.str().find("\n   1    3  0000 0 0"), std::string::npos);
    // The record for branch 2-3 is absent because its breaker was toggled out of service.
    EXPECT_EQ(out.str().find("\n   2    3"), std::string::npos);
    // Nothing is left behind in the working folder.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 2);
}

TEST_F(CaseCommandTest, WritesTheCaseToAFile) {
    // The old content checks that the file is replaced rather than appended to.
    writeFileText("case.dat", "older content that must go\n");
    EXPECT_EQ(run({"network.tvx", "case.dat"}), 0);
    EXPECT_EQ(readFileText("case.dat"), editorCase);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(CaseCommandTest, DocumentThatCannotBeReadIsNamed) {
    // The first 40 characters of a valid document make a truncated one that cannot be read.
    writeFileText("broken.tvx", readFileText("network.tvx").substr(0, 40));
    const struct {
        const char* document;
        const char* named;
    } cases[] = {{"broken.tvx", "broken.tvx is not a Tarvex document"},
                 {"absent.tvx", "absent.tvx"}};
    // For both documents the status is 1, the error names the file, and no case file is created.
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(run({c.document, "case.dat"}), 1) << c.document;
        EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists("case.dat"));
    }
    EXPECT_TRUE(out.str().empty());
}

TEST_F(CaseCommandTest, OutputThatCannotBeWrittenFails) {
    // The folder does not exist, so the file cannot be created; the error must name the path as it
    // was given.
    EXPECT_EQ(run({"network.tvx", "no/such/folder/case.dat"}), 1);
    EXPECT_NE(err.str().find("no/such/folder/case.dat"), std::string::npos);
}
