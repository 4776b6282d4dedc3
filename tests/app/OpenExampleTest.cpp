/*
 * Tests of File > Open Example against a copy of the bundled 14-bus example placed in a temporary
 * examples folder. The fixture's scripted ui supplies the names chosen in the pickers and records
 * the folders offered and the messages shown. The tests check that the opened document is an
 * untitled copy that Save writes elsewhere, that cancelling or picking an unreadable file keeps
 * the open document, and that a missing folder is reported.
 */
#include "tests/app/ProgramFixture.h"

#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tarvex::test::ProgramFixture;
using tarvex::test::readFileText;
using tarvex::test::writeFileText;

// The examples as installed: in a folder of their own that saving must never touch.
class OpenExampleTest : public ProgramFixture {
protected:
    // examples is declared before example, so it is initialised first and example can be built
    // from it.
    OpenExampleTest() : examples(dir.path() / "examples"), example(examples / "ieee14.tvx") {
        fs::create_directory(examples);
        fs::copy_file(fs::path(TARVEX_SOURCE_DIR) / "examples/ieee14.tvx", example);
        program->SetExampleDirectory(QString::fromStdString(examples.string()));
    }
    fs::path examples;
    fs::path example;
};

TEST_F(OpenExampleTest, OpensAnUntitledCopyThatIsSavedElsewhere) {
    const std::string original = readFileText(example);
    // The queued answer of the example picker.
    ui.exampleNames.push_back(example.string());
    trigger(CommandId::FileOpenExample);
    // Exactly one picker was offered, and it opened in the examples folder.
    ASSERT_EQ(ui.exampleFolders.size(), 1u);
    EXPECT_EQ(ui.exampleFolders[0], examples.string());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(doc().GetBusCount(), 14);
    EXPECT_TRUE(program->DocumentPath().isEmpty());
    EXPECT_EQ(program->DocumentTitle(), "Untitled");
    EXPECT_FALSE(program->RecentFiles().Files().contains(QString::fromStdString(example.string())));

    // Save asks where to, and the example stays as it was.
    const fs::path mine = dir.path() / "mine.tvx";
    // The document has no path, so Save asks for a file name, which is answered with mine.
    ui.documentNames.push_back(mine.string());
    trigger(CommandId::FileSave);
    EXPECT_EQ(program->DocumentPath(), QString::fromStdString(mine.string()));
    EXPECT_EQ(readFileText(example), original);
    EXPECT_EQ(readFileText(mine).size(), original.size());
}

TEST_F(OpenExampleTest, CancelOrAFileThatIsNoDocumentKeepsTheOpenDocument) {
    buildTwoBusNetwork();
    // nullopt stands for cancelling the picker.
    ui.exampleNames.push_back(std::nullopt);
    trigger(CommandId::FileOpenExample);
    EXPECT_EQ(doc().GetBusCount(), 2);

    const fs::path broken = examples / "broken.tvx";
    // A file in the examples folder that is not a document: one message, and the two-bus network
    // stays.
    writeFileText(broken.string(), "not a document");
    ui.exampleNames.push_back(broken.string());
    trigger(CommandId::FileOpenExample);
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(OpenExampleTest, NoExamplesFolderIsReported) {
    // With an empty example folder no picker is offered; only the message appears.
    program->SetExampleDirectory(QString());
    // The test program ships no examples beside it.
    trigger(CommandId::FileOpenExample);
    EXPECT_TRUE(ui.exampleFolders.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The examples that come with the program cannot be found.");
}

} // namespace
