/*
 * Tests the File menu commands through the fixture's scripted user interface. Each test queues the
 * answers its dialogs will give (case names, save choices, file names), triggers a command, then
 * checks the document, the application state, the window title, the recent file list or the
 * profile. A queued answer must be pushed before the trigger that reads it, and a queue left empty
 * afterwards shows the command asked for it. disturbState moves mode, tool, results and canvas
 * size off their defaults so a test can see which of them a command puts back.
 */
#include "tests/app/ProgramFixture.h"

#include "model/DocumentFile.h"
#include "tests/support/FileText.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

namespace {

using tarvex::test::ProgramFixture;
using Mode = CSkemtorApp::Mode;
using Tool = CSkemtorApp::Tool;
using SaveChoice = CDesktopUserInterface::SaveChoice;

class FileCommandsTest : public ProgramFixture {
protected:
    // Leaves the program in a state File New and File Open must reset.
    void disturbState() {
        state().m_mode = Mode::StateEstimation;
        state().m_tool = Tool::VoltageMeasurement;
        state().m_resultState = CSkemtorApp::kWlsResults;
        // 9000 x 7000 differs from the 6000 x 6000 that File New restores, and File Open leaves it
        // as it is.
        state().m_canvasSize = {9000, 7000};
    }
};

TEST_F(FileCommandsTest, FileNewForcesTheCaseNameToThirtyOneCharacters) {
    const std::string forty(40, 'N');
    struct Case {
        std::optional<std::string> entered;
        std::string expected;
    };
    // 40 N's are cut to 31, "ABC" gets 28 trailing spaces, an empty name becomes 31 spaces, and
    // exactly 31 characters pass unchanged.
    const Case cases[] = {
        {forty, std::string(31, 'N')},
        {"ABC", "ABC" + std::string(28, ' ')},
        {"", std::string(31, ' ')},
        {std::string(31, 'x'), std::string(31, 'x')},
    };
    for (const Case& c : cases) {
        ui.caseNames.push_back(c.entered);
        trigger(CommandId::FileNew);
        EXPECT_EQ(state().m_caseName, c.expected);
        EXPECT_EQ(state().m_caseName.size(), 31u);
    }
}

TEST_F(FileCommandsTest, CancelledCaseNameKeepsTheOldNameAndStillResets) {
    state().m_caseName = "OLD";
    // As a document opened with that name: unmodified, so File New asks nothing first.
    program->History().Reset();
    disturbState();
    // A nullopt answer stands for the case name dialog being cancelled.
    ui.caseNames.push_back(std::nullopt);
    trigger(CommandId::FileNew);
    ASSERT_EQ(ui.caseNamePrompts.size(), 1u);
    // The prompt offers the current name as its default.
    EXPECT_EQ(ui.caseNamePrompts[0], "OLD");
    // The kept name is still padded to 31 characters.
    EXPECT_EQ(state().m_caseName, "OLD" + std::string(28, ' '));
    EXPECT_EQ(state().m_mode, Mode::NetworkEdit);
    EXPECT_EQ(state().m_tool, Tool::Pointer);
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults);
    EXPECT_EQ(state().m_canvasSize.width, 6000);
    EXPECT_EQ(state().m_canvasSize.height, 6000);
}

TEST_F(FileCommandsTest, FileNewAsksToSaveAModifiedDocumentFirst) {
    buildTwoBusNetwork();
    ASSERT_TRUE(doc().IsModified());
    // Cancel: nothing happens, not even the case name question.
    ui.saveChoices.push_back(SaveChoice::Cancel);
    trigger(CommandId::FileNew);
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_TRUE(ui.caseNamePrompts.empty());
    // Save: asks for a name, writes it, then empties the document.
    ui.saveChoices.push_back(SaveChoice::Save);
    ui.documentNames.push_back((dir.path() / "kept").string());
    trigger(CommandId::FileNew);
    // The document has never been saved, so both questions use the title "Untitled".
    EXPECT_EQ(ui.saveChangesTitles, std::vector<std::string>({"Untitled", "Untitled"}));
    EXPECT_EQ(doc().GetBusCount(), 0);
    EXPECT_FALSE(doc().IsModified());
    CSkemtorDoc reread;
    CSkemtorApp readState;
    // The name "kept" was given without an extension; the file is written as kept.tvx.
    ASSERT_TRUE(CDocumentFile::Load(dir.path() / "kept.tvx", reread, readState).ok);
    EXPECT_EQ(reread.GetBusCount(), 2);
}

TEST_F(FileCommandsTest, SaveAndOpenRoundTripAndResetTheState) {
    buildTwoBusNetwork();
    ui.documentNames.push_back((dir.path() / "net.tvx").string());
    trigger(CommandId::FileSave);
    EXPECT_FALSE(doc().IsModified());
    // "[*]" is Qt's placeholder for the modified mark; IdleUpdate sets the window's modified flag,
    // which decides whether the mark shows.
    EXPECT_EQ(frame().windowTitle(), "net.tvx[*] - Tarvex");
    frame().IdleUpdate();
    EXPECT_FALSE(frame().isWindowModified());
    // A second save goes to the same file without asking.
    doc().GetBus(1)->m_loadP = 75.0;
    // Checkpoint is what marks the document modified after this direct edit.
    program->History().Checkpoint(); // as after every edit
    frame().IdleUpdate();
    EXPECT_TRUE(frame().isWindowModified()) << "the title bar marks the unsaved change";
    trigger(CommandId::FileSave);
    // The name queue was not read: the file already has a path.
    EXPECT_TRUE(ui.documentNames.empty());

    disturbState();
    ui.openNames.push_back((dir.path() / "net.tvx").string());
    trigger(CommandId::FileOpen);
    ASSERT_EQ(doc().GetBusCount(), 2);
    EXPECT_DOUBLE_EQ(doc().GetBus(1)->m_loadP, 75.0);
    EXPECT_EQ(state().m_mode, Mode::NetworkEdit);
    EXPECT_EQ(state().m_tool, Tool::Pointer);
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults);
    // Opening keeps the canvas size.
    EXPECT_EQ(state().m_canvasSize.width, 9000);
}

// The file is read before anything of the open document is given up: a damaged one is
// named in the message and the network on the screen stays.
TEST_F(FileCommandsTest, ADamagedDocumentIsReportedAndKeepsTheOpenDocument) {
    // Three bytes that are not a Tarvex document.
    tarvex::test::writeFileText("broken.tvx", std::string("\x03\x00\xff", 3));
    buildTwoBusNetwork();
    // The network is marked saved, so opening raises no save question and needs no queued choice.
    program->History().MarkSaved();
    EXPECT_FALSE(program->OpenDocumentFile("broken.tvx"));
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind with position 0 is a prefix test.
    EXPECT_EQ(ui.messages[0].text.rfind("broken.tvx is not a Tarvex document (", 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_EQ(frame().windowTitle(), "Untitled[*] - Tarvex");
    // A failed open is not added to the recent file list.
    EXPECT_TRUE(program->RecentFiles().Files().isEmpty());
}

TEST_F(FileCommandsTest, RecentFilesKeepTheNewestFourAndOpenFromTheMenu) {
    for (int i = 1; i <= 5; ++i) {
        ui.documentNames.push_back((dir.path() / ("net" + std::to_string(i) + ".tvx")).string());
        trigger(CommandId::FileSaveAs);
    }
    const QStringList files = program->RecentFiles().Files();
    // Five saves, but only the newest four are kept, newest first.
    ASSERT_EQ(files.size(), 4);
    EXPECT_TRUE(files.at(0).endsWith("net5.tvx"));
    EXPECT_TRUE(files.at(3).endsWith("net2.tvx"));
    const QStringList fileMenu = menuTexts(CMenuLayout::kFile);
    const qsizetype first = fileMenu.indexOf("&1 net5.tvx");
    ASSERT_GE(first, 0) << fileMenu.join('|').toStdString();
    // The entries are numbered with & accelerators, and a separator follows the fourth.
    EXPECT_EQ(fileMenu.at(first + 3), "&4 net2.tvx");
    EXPECT_EQ(fileMenu.at(first + 4), "---");

    // The list survives in the profile, under the names the profile has always used.
    profile->sync();
    EXPECT_TRUE(profile->value("Recent File List/File1").toString().endsWith("net5.tvx"));
    CRecentFileList reloaded(*profile);
    reloaded.Load();
    EXPECT_EQ(reloaded.Files(), files);

    doc().DeleteContents();
    // Reset leaves the emptied document unmodified, so opening from the menu asks nothing.
    program->History().Reset();
    // The third entry is net3.tvx.
    trigger(CommandId::FileRecent3);
    EXPECT_EQ(frame().windowTitle(), "net3.tvx[*] - Tarvex");
}

TEST_F(FileCommandsTest, ExitAsksToSaveAModifiedDocument) {
    frame().show();
    buildTwoBusNetwork();
    ui.saveChoices.push_back(SaveChoice::Cancel);
    // With Cancel the window stays open; with Discard it closes.
    trigger(CommandId::AppExit);
    EXPECT_TRUE(frame().isVisible());
    ui.saveChoices.push_back(SaveChoice::Discard);
    trigger(CommandId::AppExit);
    EXPECT_FALSE(frame().isVisible());
    EXPECT_EQ(ui.saveChangesTitles.size(), 2u);
}

TEST_F(FileCommandsTest, ADroppedDocumentOpens) {
    buildTwoBusNetwork();
    saveDocument("dropped.tvx");
    doc().DeleteContents();
    program->History().Reset();

    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString((dir.path() / "notes.txt").string())),
         QUrl::fromLocalFile(QString::fromStdString((dir.path() / "dropped.tvx").string()))});
    // The drag carries one file that is not a document and one .tvx file; the frame accepts it and
    // opens the document.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &drop);
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_EQ(frame().windowTitle(), "dropped.tvx[*] - Tarvex");

    QMimeData other;
    other.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString((dir.path() / "notes.txt").string()))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // A Qt event starts out accepted, so it is ignored first; only then does isAccepted show what
    // the frame decided.
    refused.ignore();
    QApplication::sendEvent(&frame(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
