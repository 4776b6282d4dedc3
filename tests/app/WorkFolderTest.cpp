#include "app/CWorkFolder.h"

#include "tests/app/ProgramFixture.h"
#include "tests/support/FileText.h"

#include <QDir>
#include <QSettings>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using tarvex::test::ProgramFixture;
using tarvex::test::ScopedWorkDir;

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// A folder no one can create a file in, not even the super-user the tests may run as.
const QString kUnwritable = QStringLiteral("/proc");

// The private folders go below a state directory of the test's own.
class WorkFolderTest : public ::testing::Test {
protected:
    WorkFolderTest()
        : profile(q(dir.path() / "profile.ini"), QSettings::IniFormat),
          previousState(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", (dir.path() / "state").string().c_str());
        fs::create_directory(dir.path() / "start");
    }
    ~WorkFolderTest() override {
        if (previousState.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", previousState);
    }
    QString state(const char* name) const { return q(dir.path() / "state" / "tarvex" / name); }
    QString start() const { return q(dir.path() / "start"); }

    ScopedWorkDir dir;
    QSettings profile;
    QByteArray previousState;
};

TEST_F(WorkFolderTest, TheStartFolderWhenItCanBeWrittenElseAPrivateOneAnnounced) {
    CWorkFolder here(profile, start());
    ASSERT_TRUE(here.Enter());
    EXPECT_EQ(here.Path(), start());
    EXPECT_EQ(QDir::currentPath(), start());
    EXPECT_FALSE(here.IsPrivate());
    EXPECT_TRUE(here.Announcement().isEmpty());

    CWorkFolder readOnly(profile, kUnwritable);
    ASSERT_TRUE(readOnly.Enter());
    EXPECT_EQ(readOnly.Path(), state("work-1"));
    EXPECT_EQ(QDir::currentPath(), state("work-1"));
    EXPECT_TRUE(readOnly.IsPrivate());
    EXPECT_EQ(readOnly.Announcement(),
              "/proc cannot be written: the analyses exchange their files in " + state("work-1"));
    EXPECT_TRUE(CWorkFolder::IsWritable(readOnly.Path()));
}

TEST_F(WorkFolderTest, TwoProgramsNeverShareAPrivateFolderButMayShareAChosenOne) {
    auto first = std::make_unique<CWorkFolder>(profile, kUnwritable);
    CWorkFolder second(profile, kUnwritable);
    ASSERT_TRUE(first->Enter());
    ASSERT_TRUE(second.Enter());
    EXPECT_EQ(first->Path(), state("work-1"));
    EXPECT_EQ(second.Path(), state("work-2"));
    // Entering again keeps the folder held.
    ASSERT_TRUE(second.Enter());
    EXPECT_EQ(second.Path(), state("work-2"));
    // A folder given up is taken by the next program.
    first.reset();
    CWorkFolder third(profile, kUnwritable);
    ASSERT_TRUE(third.Enter());
    EXPECT_EQ(third.Path(), state("work-1"));

    // The user's own folder is used by every program that is told it.
    ASSERT_TRUE(second.Choose(start()));
    ASSERT_TRUE(third.Enter());
    EXPECT_EQ(second.Path(), start());
    EXPECT_EQ(third.Path(), start());
    EXPECT_FALSE(third.IsPrivate());
    EXPECT_TRUE(third.Announcement().isEmpty());
}

TEST_F(WorkFolderTest, ASecondProgramStartedInTheSameFolderWorksInAPrivateOne) {
    auto first = std::make_unique<CWorkFolder>(profile, start());
    CWorkFolder second(profile, start());
    ASSERT_TRUE(first->Enter());
    ASSERT_TRUE(second.Enter());
    EXPECT_EQ(first->Path(), start());
    EXPECT_EQ(second.Path(), state("work-1"));
    EXPECT_EQ(second.Announcement(), "Another Tarvex works in " + start() +
                                         ": the analyses exchange their files in " +
                                         state("work-1"));
    // Entering again keeps the start folder for the program that works there.
    ASSERT_TRUE(first->Enter());
    EXPECT_EQ(first->Path(), start());
    // Once the first has ended the folder is free again.
    first.reset();
    ASSERT_TRUE(second.Enter());
    EXPECT_EQ(second.Path(), start());
    EXPECT_FALSE(second.IsPrivate());
}

TEST_F(WorkFolderTest, AChosenFolderThatCannotBeWrittenFallsBackAndSaysSo) {
    CWorkFolder folder(profile, start());
    ASSERT_TRUE(folder.Choose(kUnwritable));
    EXPECT_EQ(folder.Chosen(), kUnwritable);
    EXPECT_EQ(folder.Path(), state("work-1"));
    EXPECT_TRUE(folder.Announcement().startsWith("/proc cannot be written"));
    // Back to the automatic choice: the start folder, which can be written.
    ASSERT_TRUE(folder.Choose(QString()));
    EXPECT_TRUE(folder.Chosen().isEmpty());
    EXPECT_FALSE(profile.contains(QLatin1String(CWorkFolder::kProfileKey)));
    EXPECT_EQ(folder.Path(), start());
    EXPECT_FALSE(folder.IsPrivate());
}

TEST(WorkFolderState, FollowsXdgStateHomeElseTheHomeFolder) {
    const QByteArray previous = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(CWorkFolder::StateDirectory(), "/somewhere/state/tarvex");
    // A relative path is not a state directory.
    qputenv("XDG_STATE_HOME", "relative");
    EXPECT_EQ(CWorkFolder::StateDirectory(), QDir::homePath() + "/.local/state/tarvex");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(CWorkFolder::StateDirectory(), QDir::homePath() + "/.local/state/tarvex");
    if (!previous.isNull()) qputenv("XDG_STATE_HOME", previous);
}

// The program's Work Folder command and the exchange files of a run.
class WorkFolderCommandTest : public ProgramFixture {
protected:
    WorkFolderCommandTest() : start(q(dir.path())) {
        fs::create_directory(dir.path() / "mine");
        workFolder = std::make_unique<CWorkFolder>(*profile, start);
        workFolder->Enter();
        program->SetWorkFolder(workFolder.get());
    }
    ~WorkFolderCommandTest() override {
        QDir::setCurrent(start);
        program.reset();
    }
    QString start;
    std::unique_ptr<CWorkFolder> workFolder;
};

TEST_F(WorkFolderCommandTest, TheChosenFolderReceivesTheNextRunsFiles) {
    const QString mine = q(dir.path() / "mine");
    ui.workFolders.push_back(mine.toStdString());
    trigger(CommandId::WorkFolderOptions);
    ASSERT_EQ(ui.workFolderQuestions.size(), 1u);
    EXPECT_EQ(ui.workFolderQuestions[0].first, "");
    EXPECT_EQ(ui.workFolderQuestions[0].second, start.toStdString());
    EXPECT_EQ(QDir::currentPath(), mine);
    EXPECT_EQ(profile->value(CWorkFolder::kProfileKey).toString(), mine);
    EXPECT_EQ(frame().statusBar()->currentMessage(),
              "The analyses exchange their files in " + mine);

    state().SetCaseName("TWO BUS TEST");
    buildTwoBusNetwork();
    trigger(CommandId::ModePowerFlow);
    trigger(CommandId::RunPowerFlow);
    for (const auto& message : ui.messages) ADD_FAILURE() << message.text;
    EXPECT_TRUE(fs::exists(dir.path() / "mine" / "pfoutput.dat"));
    EXPECT_FALSE(fs::exists(dir.path() / "pfoutput.dat"));

    // Cancel changes nothing; the sheet shows the choice made.
    ui.workFolders.push_back(std::nullopt);
    trigger(CommandId::WorkFolderOptions);
    ASSERT_EQ(ui.workFolderQuestions.size(), 2u);
    EXPECT_EQ(ui.workFolderQuestions[1].first, mine.toStdString());
    EXPECT_EQ(QDir::currentPath(), mine);
}

TEST_F(WorkFolderCommandTest, ARunThatCannotWriteNamesTheFolder) {
    buildTwoBusNetwork();
    // The folder of the run's input file is taken by a folder of that name.
    fs::create_directory(dir.path() / "pfinput.dat");
    trigger(CommandId::ModePowerFlow);
    trigger(CommandId::RunPowerFlow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot write pfinput.dat in " + dir.path().string() +
                                       ".  The analysis was not run.");
}

} // namespace
