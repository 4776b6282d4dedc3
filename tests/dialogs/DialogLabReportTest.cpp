// The Lab Report dialog offers the kept name and paper and gives back what was typed and
// chosen, the name without its surrounding blanks.
#include "dialogs/DialogLabReport.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(DialogLabReportTest, OffersTheKeptChoicesAndReturnsTheEditedOnes) {
    const struct {
        CLabReport::PageSize offered;
        int chosenIndex;
        CLabReport::PageSize expected;
    } cases[] = {{CLabReport::PageSize::A4, 1, CLabReport::PageSize::Letter},
                 {CLabReport::PageSize::Letter, 0, CLabReport::PageSize::A4},
                 {CLabReport::PageSize::Letter, 1, CLabReport::PageSize::Letter}};
    for (const auto& c : cases) {
        CDialogLabReport dialog(QStringLiteral("Ada"), c.offered);
        EXPECT_EQ(dialog.NameField()->text(), "Ada");
        EXPECT_EQ(dialog.PageSize(), c.offered);
        EXPECT_EQ(dialog.PageSizeField()->currentText().startsWith(
                      QLatin1String(CLabReport::PageSizeName(c.offered))),
                  true);
        dialog.NameField()->setText(QStringLiteral("  Ada Lovelace \t"));
        dialog.PageSizeField()->setCurrentIndex(c.chosenIndex);
        EXPECT_EQ(dialog.Name(), "Ada Lovelace");
        EXPECT_EQ(dialog.PageSize(), c.expected);
    }
}

} // namespace
