/*
 * Drives CVoltagePlotView offscreen: writes result files, sets the application's result state,
 * grabs the painted widget and counts the pixels in the bar colours. Members are built in
 * declaration order, so the work directory and application exist before the view that takes them.
 * Every message code the view reports is collected in a vector.
 */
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

// Only exact colour matches count, so blended edge pixels are left out.
int countOf(const QImage& image, Qt::GlobalColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == QColor(color);
    return count;
}

using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

class VoltagePlotViewTest : public ::testing::Test {
protected:
    // A fixed size keeps the pixel-count thresholds meaningful.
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
    // The view draws from the result state and bus count at paint time; with other results the
    // same file draws nothing.
    app.m_resultState = CSkemtorApp::kPowerFlowResults;
    app.m_powerFlowBusCount = 2;
    const QImage image = paint();
    // Bus 1 above Vmax in red, bus 2 within the limits in blue.
    EXPECT_GT(countOf(image, Qt::red), 100) << "bus 1";
    EXPECT_GT(countOf(image, Qt::blue), 100) << "bus 2";

    app.m_resultState = CSkemtorApp::kNoResults;
    const QImage empty = paint();
    EXPECT_EQ(countOf(empty, Qt::red) + countOf(empty, Qt::blue), 0)
        << "other results: an empty pane";
}

TEST_F(VoltagePlotViewTest, ReportsTooManyRecordsOnceAndAfterThePaint) {
    // The header asks for 10000 records, too many, which draws report code 80.
    writeFileText("dyplot.dat", "   1 10000\n");
    app.m_resultState = CSkemtorApp::kTransientResults;
    paint();
    EXPECT_TRUE(reported.empty()) << "never from inside the paint";
    // The report is queued during the paint and delivered only when events are processed.
    QCoreApplication::processEvents();
    paint();
    QCoreApplication::processEvents();
    // The second paint and event pass add nothing, so the report comes once.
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
    // The caller owns the returned menu, which is deleted here.
    std::unique_ptr<QMenu> menu(view.CreateContextMenu(nullptr));
    QAction* scale = view.ScaleAroundLimitsAction();
    ASSERT_TRUE(menu->actions().contains(scale));
    EXPECT_EQ(scale->text(), QStringLiteral("Scale Profile Around Limits"));
    EXPECT_TRUE(scale->isCheckable());
    EXPECT_TRUE(scale->isChecked()) << "around the limits until cleared";

    // Around the limits (0.9..1.1 for 0.95..1.05) the bar of 1.0 p.u. rises half the
    // axis; from 0 p.u. nearly all of it.
    const int around = countOf(paint(), Qt::blue);
    scale->trigger();
    EXPECT_FALSE(profile.value(QString::fromLatin1(CVoltagePlotView::kScaleKey)).toBool());
    const int fromZero = countOf(paint(), Qt::blue);
    // Around the limits the 1.0 p.u. bar fills half the axis, and from zero nearly all of it, so
    // about twice the pixels; 3/2 leaves room.
    EXPECT_GT(fromZero, around * 3 / 2) << around << " " << fromZero;
    EXPECT_GT(around, 0);

    // A new pane, as at the next start, reads the choice back.
    CVoltagePlotView next(app, dir.path(), nullptr);
    next.UseProfile(profile);
    EXPECT_FALSE(next.ScaleAroundLimitsAction()->isChecked());
}

} // namespace
