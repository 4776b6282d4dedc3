/*
 * Tests the Meter Cost dialog. It lists meter names from the meter cost index file beside costs
 * from the edited cost file, and each cost can be edited in place in a MyListCtrl. On Save it
 * checks every cost and writes the same lines to both the edited and the plain cost file. The
 * fixture writes both input files in a scoped work directory before each test, and EditCost drives
 * the in-place editor with real mouse and key events. A cost must be a whole number from 0 to
 * 1000000; a bad one is reported by its meter's name, and neither file changes.
 */
#include "dialogs/CommandDialogs.h"
#include "dialogs/DialogMeterCostMPL.h"
#include "dialogs/MyListCtrl.h"

#include "ScriptedDialogs.h"
#include "engine/core/ExchangeFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tarvex::test::readFileText;
using tarvex::test::ScriptedDialogs;
using tarvex::test::writeFileText;

class MeterCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the Set Meter Cost command writes them for a 3-bus network with branches
        // 1-2 and 2-3 and one flow meter on 1-2.
        writeFileText(tarvex::files::kMeterCostIndex, "Flow   1-  2\n"
                                                      "Flow   2-  3\n"
                                                      "Inj    1    \n"
                                                      "Inj    2    \n"
                                                      "Inj    3    \n");
        // One cost per index line, with leading blanks; the saved files hold the same numbers
        // without them.
        writeFileText(tarvex::files::kMeterCostEdited, " 0\n 10\n 5\n 5\n 5\n");
    }

    // Clicks 4 by 3 pixels inside the value cell of the row to open its editor, types the text,
    // and ends with Return to keep it or Escape to drop it. ASSERT_NE returns only from this
    // helper, so the calling test goes on with the failure recorded.
    static void EditCost(CDialogMeterCostMPL& dialog, int row, const char* text,
                         Qt::Key end = Qt::Key_Return) {
        MyListCtrl& list = dialog.List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.ValueRect(row).topLeft() + QPoint(4, 3));
        auto* edit = qobject_cast<QLineEdit*>(list.Editor());
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(text));
        QTest::keyClick(edit, end);
    }

    tarvex::test::ScopedWorkDir dir;
    ScriptedDialogs ui;
};

TEST_F(MeterCostTest, RowsPairEachNameWithItsCost) {
    // 5 is the meter count, matching the five index lines.
    CDialogMeterCostMPL dialog(5);
    EXPECT_EQ(dialog.windowTitle(), "Meter Cost");
    const MyListCtrl& list = dialog.List();
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Meter");
    EXPECT_EQ(list.horizontalHeaderItem(1)->text(), "Cost");
    // The widest meter name fits on one line ("Flow 1-⏎2" once wrapped).
    EXPECT_GE(list.columnWidth(0), list.fontMetrics().horizontalAdvance("Flow 999-999 "));
    EXPECT_EQ(list.columnWidth(1), 60);
    ASSERT_EQ(list.GetItemCount(), 5);
    // Names keep their inner blanks and gain one trailing blank; every row is plain text.
    const char* names[] = {"Flow   1-  2 ", "Flow   2-  3 ", "Inj    1     ", "Inj    2     ",
                           "Inj    3     "};
    const char* costs[] = {"0", "10", "5", "5", "5"};
    for (int row = 0; row < 5; ++row) {
        MyListCtrl::Item item;
        ASSERT_TRUE(list.GetItem(row, item));
        EXPECT_EQ(item.name, names[row]);
        EXPECT_EQ(item.value, costs[row]);
        EXPECT_EQ(item.kind, MyListCtrl::kText);
    }
}

TEST_F(MeterCostTest, SaveWritesTheCostsToBothCostFiles) {
    CDialogMeterCostMPL dialog(5);
    dialog.show();
    EditCost(dialog, 1, "12");
    // The blanks around " 1000000 " are dropped, and 1000000 is the largest cost accepted.
    EditCost(dialog, 3, " 1000000 ");
    EditCost(dialog, 4, "99", Qt::Key_Escape); // Escape restores the previous text
    EXPECT_TRUE(dialog.isVisible());           // and is not taken as closing the dialog
    // Found by object name, which is the decimal text of the button id.
    dialog.findChild<QPushButton*>(QString::number(CDialogMeterCostMPL::kSave))->click();
    const std::string expected = "0\n12\n5\n1000000\n5\n";
    EXPECT_EQ(readFileText(tarvex::files::kMeterCostEdited), expected);
    // The meter placement reads this one.
    EXPECT_EQ(readFileText(tarvex::files::kMeterCost), expected);
    // Saved, the dialog closes as with OK.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Saving again writes the same bytes.
    writeFileText(tarvex::files::kMeterCost, "stale\n");
    dialog.Save();
    EXPECT_EQ(readFileText(tarvex::files::kMeterCostEdited), expected);
    EXPECT_EQ(readFileText(tarvex::files::kMeterCost), expected);
    EXPECT_TRUE(ui.messages.empty());

    // The name column holds the longest name on one line.
    const QString longest = QStringLiteral("Flow 999-999 ");
    EXPECT_GE(dialog.List().columnWidth(0), dialog.List().fontMetrics().horizontalAdvance(longest));
}

TEST_F(MeterCostTest, CostsThatAreNotWholeNumbersInTheRangeAreRefusedNamingTheMeter) {
    struct Case {
        int row;
        const char* text;
        const char* message;
    };
    // Each case puts one bad cost in one row, and the message must name that row's meter: rows 0
    // and 1 are flow meters 1-2 and 2-3, and rows 2 to 4 are injections at buses 1 to 3. The
    // message shows the typed text in quotes, even when it is empty.
    for (const Case c : {
             Case{0, "1e9",
                  "The cost of the flow meter 1-2, \"1e9\", is not a whole number from "
                  "0 to 1000000.  The meter costs were not saved."},
             Case{3, "-5", "The cost of the injection meter at bus 2, \"-5\", is not"},
             Case{4, "abc", "The cost of the injection meter at bus 3, \"abc\", is not"},
             Case{1, "1000001", "flow meter 2-3, \"1000001\""},
             Case{2, "5.5", "injection meter at bus 1, \"5.5\""},
             Case{2, "", "injection meter at bus 1, \"\""},
         }) {
        SCOPED_TRACE(c.text);
        // A known text in the plain file shows that a refused Save leaves it untouched.
        writeFileText(tarvex::files::kMeterCost, "as before\n");
        ui.messages.clear();
        CDialogMeterCostMPL dialog(5);
        dialog.show();
        EditCost(dialog, c.row, c.text);
        dialog.Save();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Meter Cost");
        EXPECT_TRUE(ui.messages[0].text.contains(QString::fromUtf8(c.message)))
            << ui.messages[0].text.toStdString();
        EXPECT_EQ(readFileText(tarvex::files::kMeterCostEdited), " 0\n 10\n 5\n 5\n 5\n");
        EXPECT_EQ(readFileText(tarvex::files::kMeterCost), "as before\n");
    }
}

TEST_F(MeterCostTest, ACostFileTheEditorDidNotWriteShowsItsTextAsItIs) {
    // Read with %d, "1e9" would show (and be saved) as 1, the cheapest cost.
    writeFileText(tarvex::files::kMeterCostEdited, " 0\n1e9\n 5\n 5\n 5\n");
    CDialogMeterCostMPL dialog(5);
    MyListCtrl::Item item;
    ASSERT_TRUE(dialog.List().GetItem(1, item));
    // The text shows as written, Save refuses it with one message, and the plain cost file is
    // never created.
    EXPECT_EQ(item.value, "1e9");
    dialog.Save();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(tarvex::files::kMeterCost));
}

TEST_F(MeterCostTest, RowsMissingFromTheIndexAreReportedAndSkipped) {
    // Four meters are asked for but the index has two lines, so the list holds two rows and Save
    // writes only their costs. The first of the two messages comes from MyListCtrl.
    writeFileText(tarvex::files::kMeterCostIndex, "Flow   1-  2\nFlow   2-  3\n");
    CDialogMeterCostMPL dialog(4);
    ASSERT_EQ(dialog.List().GetItemCount(), 2);
    dialog.Save();
    EXPECT_EQ(readFileText(tarvex::files::kMeterCost), "0\n10\n");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "MyListCtrl Error");
    EXPECT_EQ(ui.messages[0].text, "Out of Range");
}

TEST_F(MeterCostTest, CommandEntryRunsTheDialogOverTheGivenMeterCount) {
    int rows = -1;
    ui.script = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDialogMeterCostMPL&>(d);
        rows = dialog.List().GetItemCount();
        dialog.Save();
        dialog.reject();
    };
    // Runs the dialog once over 3 meters. The script saves and then rejects, and the file still
    // holds three costs, so reject does not undo a Save.
    EditMeterCosts(nullptr, 3);
    EXPECT_EQ(ui.runs, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(readFileText(tarvex::files::kMeterCost), "0\n10\n5\n");
}

} // namespace
