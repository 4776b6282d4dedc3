// The real dialogs of the desktop user interface. Each test answers the modal dialog from
// a timer once it is on the screen, as a person would, after checking what it shows.
#include "app/CQtUserInterface.h"
#include "dialogs/DialogCaseName.h"
#include "dialogs/DialogLosses.h"
#include "dialogs/DialogMeterCostMPL.h"
#include "dialogs/MyListCtrl.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Runs `answer` on the modal dialog of type W as soon as it shows.
template <class W> void whenShown(std::function<void(W*)> answer) {
    // The timer has no parent and polls every 10 ms. It must be started before the blocking dialog
    // call, and its ticks then run inside that dialog's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // qobject_cast returns null when no modal widget is active or when it is of another type,
        // so that tick waits for the next one.
        if (auto* dialog = qobject_cast<W*>(QApplication::activeModalWidget())) {
            // The timer is stopped before the answer runs, so a later tick cannot answer a second
            // time. deleteLater frees it once control returns to the event loop.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

void clickButton(QMessageBox* box, QMessageBox::StandardButton which) {
    box->button(which)->click();
}

TEST(QtUserInterfaceTest, MessagesShowTheirTitleTextAndIcon) {
    const std::pair<CUserInterface::Icon, QMessageBox::Icon> icons[] = {
        {CUserInterface::Icon::Exclamation, QMessageBox::Warning},
        {CUserInterface::Icon::Information, QMessageBox::Information},
        {CUserInterface::Icon::Stop, QMessageBox::Critical},
    };
    CQtUserInterface ui;
    // Each pass registers its own answer, because the timer from the previous pass has already
    // deleted itself.
    for (const auto& [icon, expected] : icons) {
        QString title, text;
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        // The lambda captures the locals by reference. That is valid because ShowMessage blocks
        // until the box is closed, and these variables outlive that call.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            shown = box->icon();
            clickButton(box, QMessageBox::Ok);
        });
        ui.ShowMessage("Error Message", "Error: 3.  The case file could not be read.", icon);
        EXPECT_EQ(title, "Error Message");
        EXPECT_EQ(text, "Error: 3.  The case file could not be read.");
        EXPECT_EQ(shown, expected);
    }
}

TEST(QtUserInterfaceTest, QuestionsDefaultToNo) {
    CQtUserInterface ui;
    // Both answers are tried, and the default button must be No in each case.
    for (bool yes : {true, false}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* noButton = nullptr;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            icon = box->icon();
            defaultButton = box->defaultButton();
            noButton = box->button(QMessageBox::No);
            clickButton(box, yes ? QMessageBox::Yes : QMessageBox::No);
        });
        EXPECT_EQ(ui.AskYesNo("Delete Short Circuits", "Do you wish to continue?"), yes);
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(defaultButton, noButton);
    }
}

TEST(QtUserInterfaceTest, SaveChangesOffersSaveDiscardAndCancel) {
    CQtUserInterface ui;
    const std::pair<QMessageBox::StandardButton, CDesktopUserInterface::SaveChoice> answers[] = {
        {QMessageBox::Yes, CDesktopUserInterface::SaveChoice::Save},
        {QMessageBox::No, CDesktopUserInterface::SaveChoice::Discard},
        {QMessageBox::Cancel, CDesktopUserInterface::SaveChoice::Cancel},
    };
    for (const auto& [button, choice] : answers) {
        QString text;
        // The init-capture copies the binding, because structured bindings cannot be captured
        // directly before C++20.
        whenShown<QMessageBox>([&, button = button](QMessageBox* box) {
            text = box->text();
            clickButton(box, button);
        });
        EXPECT_EQ(ui.AskSaveChanges("ieee14.tvx"), choice);
        EXPECT_EQ(text, "Save changes to ieee14.tvx?");
    }
}

TEST(QtUserInterfaceTest, CaseNameIsTheTypedTextOrNothingOnCancel) {
    CQtUserInterface ui;
    QString initial;
    whenShown<CDialogCaseName>([&](CDialogCaseName* dialog) {
        initial = dialog->Name();
        dialog->NameField()->setText("NEW CASE");
        dialog->accept();
    });
    // The name is passed padded with 23 trailing spaces, and the dialog shows it without them as
    // "OLD CASE". The result is the newly typed text.
    EXPECT_EQ(ui.AskCaseName("OLD CASE" + std::string(23, ' ')), "NEW CASE");
    EXPECT_EQ(initial, "OLD CASE");

    whenShown<CDialogCaseName>([](CDialogCaseName* dialog) {
        dialog->NameField()->setText("IGNORED");
        // Rejecting gives std::nullopt even though text was typed.
        dialog->reject();
    });
    EXPECT_EQ(ui.AskCaseName("OLD"), std::nullopt);
}

TEST(QtUserInterfaceTest, LossesShowTheFiguresWithFourDecimals) {
    CQtUserInterface ui;
    QString real, shunt;
    whenShown<CDialogLosses>([&](CDialogLosses* dialog) {
        real = dialog->FieldText(1017);
        shunt = dialog->FieldText(1061);
        dialog->accept();
    });
    // The figures are shown with four decimals: 13.393 becomes "13.3930" and 2.25 becomes
    // "2.2500".
    ui.ShowLosses({13.393, -54.54, 0.0, 2.25});
    EXPECT_EQ(real, "13.3930");
    EXPECT_EQ(shunt, "2.2500");
}

TEST(QtUserInterfaceTest, MeterCostDialogListsTheCostFiles) {
    tarvex::test::ScopedWorkDir dir;
    // The files are written in the scoped directory. Each expected row pairs a line of the index
    // file with the matching line of the values file, and the name carries one space more than its
    // line in the file.
    tarvex::test::writeFileText("costmeasidx.dat", "Flow   1-  2\nInj    1    \n");
    tarvex::test::writeFileText("costmeas1.dat", " 10\n 5\n");
    CQtUserInterface ui;
    QString title;
    QStringList rows;
    // This waits for any QDialog, so the title is still checked when the dialog is another class.
    // In that case no rows are read, and the row comparison fails.
    whenShown<QDialog>([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* meterCost = dynamic_cast<CDialogMeterCostMPL*>(dialog)) {
            MyListCtrl::Item item;
            // GetItem returns false past the last row, which ends the loop.
            for (int row = 0; meterCost->List().GetItem(row, item); ++row)
                rows << item.name + "=" + item.value;
        }
        dialog->reject();
    });
    ui.ShowMeterCostDialog(2);
    EXPECT_EQ(title, "Meter Cost");
    EXPECT_EQ(rows, QStringList({"Flow   1-  2 =10", "Inj    1     =5"}));
}

TEST(QtUserInterfaceTest, SaveDialogsProposeTheNameFilterAndAskBeforeOverwriting) {
    CQtUserInterface ui;
    QString proposed, suffix;
    QStringList filters;
    bool confirms = false;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        // value(0) gives an empty string when nothing is selected, instead of reading out of
        // range.
        proposed = dialog->selectedFiles().value(0);
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite) &&
                   dialog->acceptMode() == QFileDialog::AcceptSave;
        dialog->reject();
    });
    // The default suffix is given with its dot, and the dialog reports it without the dot, as
    // "dat". Rejecting the dialog gives std::nullopt.
    EXPECT_EQ(ui.AskSaveFileName({"pfout.dat", ".dat", "Data Files (*.dat)", "*.dat"}),
              std::nullopt);
    // The check uses endsWith because the dialog puts a directory before the proposed name.
    EXPECT_TRUE(proposed.endsWith("/pfout.dat")) << proposed.toStdString();
    EXPECT_EQ(suffix, "dat");
    EXPECT_EQ(filters, QStringList({"Data Files (*.dat)"}));
    EXPECT_TRUE(confirms);

    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    // Saving a document uses its own suffix and filter, not the ones passed for data files.
    EXPECT_EQ(ui.AskSaveDocumentName("Untitled.tvx"), std::nullopt);
    EXPECT_EQ(suffix, "tvx");
    EXPECT_EQ(filters, QStringList({"TVX Files (*.tvx)"}));
}

TEST(QtUserInterfaceTest, WaitCursorsNestAndAllEnd) {
    CQtUserInterface ui;
    // Two begins are pushed, so the cursor must last until the second end.
    ui.BeginWaitCursor();
    ui.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.EndWaitCursor();
    // The cursor is still set after one end, because one begin is still unmatched.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    ui.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An unmatched end does nothing.
    ui.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// The user guide opens in the program's own window, with its pictures loaded and its
// links followed inside it; no browser is needed.
TEST(QtUserInterfaceTest, TheUserGuideOpensInABuiltInBrowser) {
    // TARVEX_SOURCE_DIR comes from the build, so the guide is read from the source tree.
    const std::filesystem::path guide =
        std::filesystem::path(TARVEX_SOURCE_DIR) / "docs" / "userguide";
    // The parent is on the stack, so the browser window made as its child is destroyed with it at
    // the end of the test.
    QWidget parent;
    CQtUserInterface ui;
    ui.SetParentWindow(&parent);
    ASSERT_TRUE(ui.OpenHelp((guide / "index.html").string()));
    auto* browser = parent.findChild<QTextBrowser*>(QStringLiteral("userGuideBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->window()->isVisible());
    EXPECT_FALSE(browser->document()->isEmpty());

    // A page with a picture: the picture is found beside the page.
    ASSERT_TRUE(ui.OpenHelp((guide / "first-network.html").string()));
    QString picture;
    // The scan stops taking fragments once a picture name is found. That name is the one written
    // in the page, which may be relative.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd() && picture.isEmpty(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                picture = it.fragment().charFormat().toImageFormat().name();
    ASSERT_FALSE(picture.isEmpty());
    // The name is resolved against the page's own URL, so a relative picture is looked for beside
    // the page. An empty result counts as not loaded.
    const QVariant loaded = browser->loadResource(QTextDocument::ImageResource,
                                                  browser->source().resolved(QUrl(picture)));
    const bool image = loaded.isValid() && !loaded.toByteArray().isEmpty();
    EXPECT_TRUE(image) << "first-network.html shows its pictures";
    // OpenHelp returns false for a page that does not exist.
    EXPECT_FALSE(ui.OpenHelp((guide / "no-such-page.html").string()));
}

} // namespace
