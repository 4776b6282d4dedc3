#include "view/CVoltagePlotView.h"

#include "model/SkemtorApp.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

class VoltagePlotViewTest : public ::testing::Test {
protected:
    VoltagePlotViewTest() { view.resize(370, 530); }

    QImage paint() { return view.grab().toImage(); }

    ScopedWorkDir dir;
    CSkemtorApp app;
    std::vector<int> reported;
    CVoltagePlotView view{app, dir.path(), [this](int code) { reported.push_back(code); }};
};

TEST_F(VoltagePlotViewTest, PaintsTheBarsOfTheLastPowerFlowInTheirColours) {
    writeFileText("busotp.dat",
                  "     0\n"
                  "     1  1.0700    0.00    0.00000    0.00000    0.00000    0.00000\n"
                  "     2  1.0000   -1.20    0.00000    0.00000   -0.20000   -0.10000\n");
    app.m_resultState = CSkemtorApp::kPowerFlowResults;
    app.m_powerFlowBusCount = 2;
    const QImage image = paint();
    // u = 2 / 300: bus 1 at x = 205, bus 2 at x = 355; both bars reach below y =
    // 300.
    EXPECT_EQ(image.pixelColor(205, 300), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(355, 300), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(300, 300), QColor(Qt::white));

    app.m_resultState = CSkemtorApp::kNoResults;
    const QImage empty = paint();
    EXPECT_EQ(empty.pixelColor(205, 300), QColor(Qt::white)) << "other results: an empty pane";
}

TEST_F(VoltagePlotViewTest, ReportsTooManyRecordsOnceAndAfterThePaint) {
    writeFileText("dyplot.dat", "   1 10000\n");
    app.m_resultState = CSkemtorApp::kTransientResults;
    paint();
    EXPECT_TRUE(reported.empty()) << "never from inside the paint";
    QCoreApplication::processEvents();
    paint();
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, std::vector<int>{80});
}

TEST_F(VoltagePlotViewTest, TheScaleChoiceIsInTheContextMenuAndRememberedInTheProfile) {
    writeFileText("busotp.dat",
                  "     0\n"
                  "     1  1.0000    0.00    0.00000    0.00000    0.00000    0.00000\n");
    app.m_resultState = CSkemtorApp::kPowerFlowResults;
    app.m_powerFlowBusCount = 1;
    QSettings profile(QString::fromStdString((dir.path() / "profile.ini").string()),
                      QSettings::IniFormat);
    view.UseProfile(profile);
    std::unique_ptr<QMenu> menu(view.CreateContextMenu(nullptr));
    QAction* scale = view.ScaleAroundLimitsAction();
    ASSERT_TRUE(menu->actions().contains(scale));
    EXPECT_EQ(scale->text(), QStringLiteral("Scale Profile Around Limits"));
    EXPECT_TRUE(scale->isCheckable());
    EXPECT_FALSE(scale->isChecked()) << "from 0 p.u. until chosen";

    // From 0 p.u. the bar of bus 1 (x 355) reaches down to the foot; around the limits
    // (0.9..1.1 for 0.95..1.05) its top is halfway up the axis, so the pixel 60 above
    // the foot is still blue but the one 300 above it is white.
    EXPECT_EQ(paint().pixelColor(355, 230), QColor(Qt::blue));
    scale->trigger();
    EXPECT_TRUE(profile.value(QString::fromLatin1(CVoltagePlotView::kScaleKey)).toBool());
    const QImage around = paint();
    EXPECT_EQ(around.pixelColor(355, 445), QColor(Qt::blue));
    EXPECT_EQ(around.pixelColor(355, 205), QColor(Qt::white));

    // A new pane, as at the next start, reads the choice back.
    CVoltagePlotView next(app, dir.path(), nullptr);
    next.UseProfile(profile);
    EXPECT_TRUE(next.ScaleAroundLimitsAction()->isChecked());
}

} // namespace
