#include "tests/app/ProgramFixture.h"

#include "tests/support/FileText.h"

namespace {

using tarvex::test::casePath;
using tarvex::test::ProgramFixture;
using tarvex::test::readFileText;
using SaveChoice = CDesktopUserInterface::SaveChoice;

// File > Import Case with a saved two-bus document open.
class ImportCaseTest : public ProgramFixture {
protected:
    ImportCaseTest() {
        buildTwoBusNetwork();
        saveDocument("two.tvx");
        saved = readFileText("two.tvx");
        // Opened as the user would, whether or not the program took the network built
        // here for a change.
        ui.saveChoices.push_back(SaveChoice::Discard);
        opened = program->OpenDocumentFile(QStringLiteral("two.tvx"));
        ui.saveChoices.clear();
        ui.saveChangesTitles.clear();
    }

    void importCase(const std::string& path) {
        ui.caseFiles.push_back(path);
        trigger(CommandId::FileImportCase);
    }

    std::string saved;
    bool opened = false;
};

TEST_F(ImportCaseTest, ACaseBecomesANewUntitledModifiedDocument) {
    ASSERT_TRUE(opened);
    ASSERT_TRUE(program->DocumentPath().endsWith(QStringLiteral("two.tvx")));
    ASSERT_FALSE(doc().IsModified());
    importCase(casePath("ieee30cdf.txt").string());
    EXPECT_EQ(doc().GetBusCount(), 30);
    EXPECT_EQ(doc().GetLineCount(), 41);
    EXPECT_TRUE(program->DocumentPath().isEmpty());
    EXPECT_EQ(program->DocumentTitle(), QStringLiteral("Untitled"));
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(ui.saveChangesTitles.empty()) << "the open document was unmodified";
    // The canvas holds the whole diagram.
    for (const auto& bus : doc().BusArray()) {
        EXPECT_LT(bus->m_xMax, state().m_canvasSize.width);
        EXPECT_GT(bus->m_yMin, -state().m_canvasSize.height);
    }

    // Save asks for a name instead of writing over the document that was open; closing
    // asks to save first.
    trigger(CommandId::FileSave);
    EXPECT_EQ(readFileText("two.tvx"), saved);
    ui.saveChoices.push_back(SaveChoice::Cancel);
    EXPECT_FALSE(program->SaveModified());
    EXPECT_EQ(ui.saveChangesTitles, std::vector<std::string>({"Untitled"}));

    // Undo goes back to an empty document, not to the file that was open.
    program->Undo();
    EXPECT_EQ(doc().GetBusCount(), 0);
}

TEST_F(ImportCaseTest, AModifiedDocumentIsAskedAboutAndCancelKeepsIt) {
    doc().GetBus(0)->m_loadP = 75;
    program->History().Checkpoint();
    ASSERT_TRUE(doc().IsModified());
    ui.saveChoices.push_back(SaveChoice::Cancel);
    importCase(casePath("case9.m").string());
    EXPECT_EQ(ui.saveChangesTitles, std::vector<std::string>({"two.tvx"}));
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_TRUE(program->DocumentPath().endsWith(QStringLiteral("two.tvx")));

    ui.saveChoices.push_back(SaveChoice::Discard);
    importCase(casePath("case9.m").string());
    EXPECT_EQ(doc().GetBusCount(), 9);
    EXPECT_EQ(doc().GetGeneratorCount(), 3);
    EXPECT_EQ(readFileText("two.tvx"), saved);
}

TEST_F(ImportCaseTest, ARefusedCaseIsReportedByLineAndFieldAndChangesNothing) {
    // Bus 3's type (columns 25-26) made 7, on the file's fifth line.
    std::string text = readFileText(casePath("ieee14cdf.txt"));
    const std::size_t line5 = text.find("\n   3 Bus 3") + 1;
    text[line5 + 25] = '7';
    tarvex::test::writeFileText("broken.txt", text);
    doc().GetBus(0)->m_loadP = 75;
    program->History().Checkpoint();

    importCase("broken.txt");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Import Case");
    EXPECT_NE(ui.messages[0].text.find("broken.txt: line 5: bus type (columns 25-26)"),
              std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].icon, CUserInterface::Icon::Exclamation);
    EXPECT_TRUE(ui.saveChangesTitles.empty()) << "nothing to ask about before a refusal";
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_EQ(doc().GetBus(0)->m_loadP, 75);
    EXPECT_TRUE(program->DocumentPath().endsWith(QStringLiteral("two.tvx")));

    // A cancelled file dialog does nothing at all.
    trigger(CommandId::FileImportCase);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(doc().GetBusCount(), 2);
}

TEST_F(ImportCaseTest, AnOpenedDocumentGrowsTheCanvasToHoldIt) {
    ASSERT_EQ(state().m_canvasSize.width, CSkemtorApp::CanvasSize{}.width);
    ASSERT_TRUE(program->OpenDocumentFile(QStringLiteral(TARVEX_SOURCE_DIR) +
                                          QStringLiteral("/examples/ieee300.tvx")));
    int right = 0;
    for (const auto& bus : doc().BusArray()) right = std::max(right, bus->m_xMax);
    ASSERT_GT(right, CSkemtorApp::CanvasSize{}.width);
    EXPECT_GT(state().m_canvasSize.width, right);
}

} // namespace
