// Export of the plot pane: the plotted values as comma-separated text, worked out by
// hand from small result files, and the pictures, checked where the bars and curves
// must stand.
#include "view/CPlotExporter.h"

#include "model/SkemtorApp.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "view/CVoltagePlotView.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// Four buses in the file; the last power flow had three, so bus 4 is not plotted.
const char* const kBusResults = "     0\n"
                                "     1  1.0600    0.00  232.39   -16.55    2.32390   -0.16550\n"
                                "     2  1.0450   -4.98   40.00    43.56    0.18300    0.29860\n"
                                "     3  0.8500  -12.72    0.00    25.08   -0.94200    0.06080\n"
                                "     4  1.0180  -10.31    0.00     0.00   -0.47800    0.03900\n";

// Two plotted machines, three records: time, then V and angle of each.
const char* const kTransientPlot = "   2   3\n"
                                   "0.00  1.00 10.0  0.99  5.0\n"
                                   "0.01  0.98 12.0  0.97  4.0\n"
                                   "0.02  0.97 15.0  0.96  3.5\n";

// Fixture for the plot-pane export tests. The file names are relative, and `dir` is declared
// first, so it is built before `view` takes its path; the test files are written and read through
// those relative names. `reported` gathers every code the view passes to its callback.
class PlotExportTest : public ::testing::Test {
protected:
    // These limits go into every voltage-profile CSV row and decide bar colours. Bus 3 at 0.85
    // p.u. is below the 0.9 minimum, so its bar is red.
    PlotExportTest() {
        app.m_vMin = 0.9;
        app.m_vMax = 1.1;
    }

    // Puts the bus results on show as after a power flow of three buses. Bus 4's row stays in the
    // file but must be ignored.
    void showVoltageProfile() {
        writeFileText("busotp.dat", kBusResults);
        app.m_resultState = CSkemtorApp::kPowerFlowResults;
        app.m_powerFlowBusCount = 3;
    }
    // Puts two machines' swing curves on show. The header "2 3" of kTransientPlot matches
    // `m_plotVariableCount`, and the two names become the legend entries.
    void showSwingCurves() {
        writeFileText("dyplot.dat", kTransientPlot);
        app.m_resultState = CSkemtorApp::kTransientResults;
        app.m_plotVariableCount = 2;
        app.m_plotVariables[0] = "Bus 1";
        app.m_plotVariables[1] = "Bus 2";
    }

    ScopedWorkDir dir;
    CSkemtorApp app;
    std::vector<int> reported;
    CVoltagePlotView view{app, dir.path(), [this](int code) { reported.push_back(code); }};
};

TEST_F(PlotExportTest, VoltageProfileDataHasOneRowPerBarWithTheDisplayLimits) {
    showVoltageProfile();
    QString error;
    ASSERT_TRUE(CPlotExporter::ExportData(view, "profile.csv", error)) << error.toStdString();
    // Each value is written in its shortest form, so 1.0600 becomes 1.06. Only three rows appear
    // because the bus count is 3.
    EXPECT_EQ(readFileText("profile.csv"), "bus,voltage_pu,vmin_pu,vmax_pu\n"
                                           "1,1.06,0.9,1.1\n"
                                           "2,1.045,0.9,1.1\n"
                                           "3,0.85,0.9,1.1\n");
}

TEST_F(PlotExportTest, SwingDataHasTheAnglesRelativeToTheFirstMachineAsPlotted) {
    showSwingCurves();
    QString error;
    ASSERT_TRUE(CPlotExporter::ExportData(view, "swing.csv", error)) << error.toStdString();
    // Only the second machine's angle is made relative to the first one's. For example, 5.0 - 10.0
    // = -5, 4.0 - 12.0 = -8 and 3.5 - 15.0 = -11.5, while ang1 keeps 10, 12 and 15.
    EXPECT_EQ(readFileText("swing.csv"), "time,V1,V2,ang1,ang2\n"
                                         "0,1,0.99,10,-5\n"
                                         "0.01,0.98,0.97,12,-8\n"
                                         "0.02,0.97,0.96,15,-11.5\n");
}

TEST_F(PlotExportTest, OneMachineKeepsItsOwnAngles) {
    // The header "1 2" gives one machine and two records. `m_plotVariableCount` is left unset
    // because PlottedValues reads only the app state and the file.
    writeFileText("dyplot.dat", "   1   2\n0.00 1.02 7.5\n0.05 1.01 8.25\n");
    app.m_resultState = CSkemtorApp::kTransientResults;
    std::string error;
    EXPECT_EQ(CPlotExporter::PlottedValues(app, dir.path(), error),
              "time,V1,ang1\n0,1.02,7.5\n0.05,1.01,8.25\n");
}

TEST_F(PlotExportTest, VoltageProfilePictureHasTheBarsAtTheirBusNumbers) {
    showVoltageProfile();
    QString error;
    ASSERT_TRUE(CPlotExporter::ExportPlot(view, "profile.png", error, QSize(800, 400)))
        << error.toStdString();
    const QImage image("profile.png");
    ASSERT_EQ(image.size(), QSize(800, 400));
    // Along a row just above the foot of the bars (at y = 362), left to right: the bars
    // of buses 1 and 2 in blue and of bus 3, below Vmin, in red, evenly spaced.
    std::vector<std::pair<QColor, int>> bars; // colour and first x
    // Scans row 355, near the foot of the bars. Only exact blue or red pixels count, so
    // anti-aliased edges and axis ink are skipped.
    for (int x = 0; x < image.width(); ++x) {
        const QColor color = image.pixelColor(x, 355);
        if (color != QColor(Qt::blue) && color != QColor(Qt::red)) continue;
        // A pixel opens a new bar when there is no bar yet, when its colour differs from the last
        // bar's, or when it lies more than 20 pixels past that bar's first x.
        if (bars.empty() || bars.back().first != color || x > bars.back().second + 20)
            bars.emplace_back(color, x);
    }
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].first, QColor(Qt::blue));
    EXPECT_EQ(bars[1].first, QColor(Qt::blue));
    EXPECT_EQ(bars[2].first, QColor(Qt::red));
    // Equal spacing, within one pixel, shows the bars stand at evenly spaced bus numbers.
    EXPECT_NEAR(bars[1].second - bars[0].second, bars[2].second - bars[1].second, 1);

    // No size is passed here, so the SVG must fall back to the default 800 x 400 view box.
    ASSERT_TRUE(CPlotExporter::ExportPlot(view, "profile.svg", error)) << error.toStdString();
    const std::string svg = readFileText("profile.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 800 400\""), std::string::npos) << "the default size";
    // The limit label is printed with three decimals, so 1.1 appears as "1.100".
    EXPECT_NE(svg.find(">Vmax 1.100</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Voltage magnitude V (p.u.)</text>"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#0000ff\""), std::string::npos);
}

// Exact colour matches only count solid curve pixels. The blue total must be higher because blue
// draws two curves.
TEST_F(PlotExportTest, SwingPictureHoldsTheCurvesInTheirColours) {
    showSwingCurves();
    QString error;
    ASSERT_TRUE(CPlotExporter::ExportPlot(view, "swing.png", error)) << error.toStdString();
    const QImage image("swing.png");
    ASSERT_EQ(image.size(), QSize(CPlotExporter::kDefaultWidth, CPlotExporter::kDefaultHeight));
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            red += color == QColor(Qt::red);
            blue += color == QColor(Qt::blue);
        }
    EXPECT_GT(red, 100) << "the first machine's voltage curve";
    EXPECT_GT(blue, 200) << "the second machine's voltage and relative angle curves";

    ASSERT_TRUE(CPlotExporter::ExportPlot(view, "swing.svg", error)) << error.toStdString();
    const std::string svg = readFileText("swing.svg");
    EXPECT_NE(svg.find(">Bus 1</text>"), std::string::npos) << "the legend names the buses";
    EXPECT_NE(svg.find(">Bus 2</text>"), std::string::npos);
    EXPECT_TRUE(reported.empty());
}

// Each case states the app state and any result file present, and the message every export must
// give. No PNG, SVG or CSV may be created in any of them.
TEST_F(PlotExportTest, NothingIsWrittenWithoutAPlotOrItsValues) {
    struct Case {
        const char* what;
        int resultState;
        const char* plotFile;
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"no results", CSkemtorApp::kNoResults, nullptr, nullptr, CPlotExporter::kNoPlot},
        {"state estimation results", CSkemtorApp::kWlsResults, "busotp.dat", kBusResults,
         CPlotExporter::kNoPlot},
        {"bus results missing", CSkemtorApp::kPowerFlowResults, nullptr, nullptr,
         CPlotExporter::kNoValues},
        {"transient plot missing", CSkemtorApp::kTransientResults, nullptr, nullptr,
         CPlotExporter::kNoValues},
        {"too many records", CSkemtorApp::kTransientResults, "dyplot.dat", "   1 10000\n",
         CPlotExporter::kTooManyRecords},
    };
    // Set once for every case, so the "bus results missing" case fails only because busotp.dat is
    // absent.
    app.m_powerFlowBusCount = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both result files are removed before each case so that no file written by an earlier
        // case is read.
        fs::remove("busotp.dat");
        fs::remove("dyplot.dat");
        if (c.plotFile) writeFileText(c.plotFile, c.content);
        app.m_resultState = c.resultState;
        // The extension chooses the call: ".csv" goes to ExportData and the others to ExportPlot.
        for (const char* name : {"plot.png", "plot.svg", "plot.csv"}) {
            QString error;
            const bool written = fs::path(name).extension() == ".csv"
                                     ? CPlotExporter::ExportData(view, name, error)
                                     : CPlotExporter::ExportPlot(view, name, error);
            EXPECT_FALSE(written) << name;
            EXPECT_EQ(error.toStdString(), c.message) << name;
            EXPECT_FALSE(fs::exists(name)) << name;
        }
    }
}

TEST_F(PlotExportTest, RefusedFileNamesGiveAMessageAndLeaveNoFile) {
    showVoltageProfile();
    QString error;
    // A valid plot is on show, so only the extension can make this export fail.
    EXPECT_FALSE(CPlotExporter::ExportPlot(view, "profile.jpg", error));
    EXPECT_EQ(error.toStdString(), CPlotExporter::kUnknownFormat);
    EXPECT_FALSE(fs::exists("profile.jpg"));
    // The "missing" folder does not exist. Each export must fail with a message and must not
    // create the folder, as checked afterwards.
    for (const char* name : {"missing/profile.png", "missing/profile.csv"}) {
        error.clear();
        const bool written = fs::path(name).extension() == ".csv"
                                 ? CPlotExporter::ExportData(view, name, error)
                                 : CPlotExporter::ExportPlot(view, name, error);
        EXPECT_FALSE(written) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(PlotExportTest, ContextMenuOffersBothExportsWhileAPlotIsShown) {
    // With no parent given, the menu is owned by the unique_ptr and deleted at the end of the
    // test.
    const std::unique_ptr<QMenu> empty(view.CreateContextMenu(nullptr));
    // The two exports, then the scale choice of the voltage profile after a separator.
    ASSERT_EQ(empty->actions().size(), 4);
    EXPECT_EQ(empty->actions()[0]->text(), "Export Plot...");
    EXPECT_EQ(empty->actions()[1]->text(), "Export Data...");
    EXPECT_TRUE(empty->actions()[2]->isSeparator());
    EXPECT_EQ(empty->actions()[3], view.ScaleAroundLimitsAction());
    // Without results on show, both export actions are in the menu but disabled.
    EXPECT_FALSE(view.ExportPlotAction()->isEnabled());
    EXPECT_FALSE(view.ExportDataAction()->isEnabled());

    // Showing the swing curves enables both exports; the menu must be rebuilt after the state
    // changes.
    showSwingCurves();
    const std::unique_ptr<QMenu> shown(view.CreateContextMenu(nullptr));
    EXPECT_TRUE(view.ExportPlotAction()->isEnabled());
    EXPECT_TRUE(view.ExportDataAction()->isEnabled());
}

} // namespace
