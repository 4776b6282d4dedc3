#include "dialogs/DialogWorkFolder.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sheet gives back "" for the automatic choice and the folder typed otherwise; typing
// a folder picks "This folder", and OK without one keeps the sheet open.
TEST(DialogWorkFolderTest, TheChoiceMadeIsTheOneGivenBack) {
    CDialogWorkFolder automatic(QString(), QStringLiteral("/tmp/start"));
    EXPECT_TRUE(automatic.AutomaticButton()->isChecked());
    EXPECT_EQ(automatic.Chosen(), QString());
    QTest::keyClicks(automatic.FolderField(), QStringLiteral("/srv/lab"));
    EXPECT_FALSE(automatic.AutomaticButton()->isChecked());
    EXPECT_EQ(automatic.Chosen(), QStringLiteral("/srv/lab"));
    automatic.AutomaticButton()->setChecked(true);
    EXPECT_EQ(automatic.Chosen(), QString());

    CDialogWorkFolder fixed(QStringLiteral("/srv/lab"), QStringLiteral("/srv/lab"));
    EXPECT_FALSE(fixed.AutomaticButton()->isChecked());
    EXPECT_EQ(fixed.Chosen(), QStringLiteral("/srv/lab"));
    fixed.FolderField()->clear();
    fixed.accept();
    EXPECT_EQ(fixed.result(), QDialog::Rejected);
    fixed.FolderField()->setText(QStringLiteral("  /srv/other "));
    fixed.accept();
    EXPECT_EQ(fixed.result(), QDialog::Accepted);
    EXPECT_EQ(fixed.Chosen(), QStringLiteral("/srv/other"));
}

} // namespace
