// Picture export of the diagram on the IEEE 14-bus example after a real power flow: each
// file is checked for its size (from the elements' own extents, worked out here), and
// for content a reader of the lab report would see: branches in blue where the lines
// run, the bus names and the solved voltages as real text.
#include "view/CDiagramExporter.h"

#include "engine/core/PowerFlow.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowCommands.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/editor/EditorFixture.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "view/CDiagramPrinter.h"
#include "view/CSkemtorView.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using tarvex::test::FakeDialogs;
using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;

std::string format3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The extents of what the power flow mode draws, from the elements themselves: every
// branch point, every bus bar and every shunt capacitor and breaker.
struct Extents {
    int xMin = 1 << 30, xMax = -(1 << 30), yMin = 1 << 30, yMax = -(1 << 30);
    void Add(int x, int y) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    template <class Array> void AddRects(const Array& array) {
        for (const auto& element : array) {
            Add(element->m_xMin, element->m_yMin);
            Add(element->m_xMax, element->m_yMax);
        }
    }
};

class DiagramExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto loaded =
            CDocumentFile::Load(fs::path(TARVEX_SOURCE_DIR) / "examples/ieee14.tvx", doc, app);
        ASSERT_TRUE(loaded.ok) << loaded.message;
        app.m_mode = CSkemtorApp::Mode::PowerFlow;
        const CErrorReporter errors{{}};
        CPowerFlowCommands(doc, app, ui, errors, tarvex::engine::PFLINFLO).RunPowerFlow();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        ASSERT_EQ(app.m_resultState, CSkemtorApp::kPowerFlowResults);

        for (const auto& line : doc.LineArray())
            for (int i = 0; i < line->GetPointCount(); ++i)
                extents.Add(line->GetPoint(i).x, line->GetPoint(i).y);
        extents.AddRects(doc.BusArray());
        extents.AddRects(doc.CapacitanceArray());
        extents.AddRects(doc.BreakerArray());
        picture = CDiagramExporter::PictureBounds(view);
        left = picture.m_xMin;
        top = picture.m_yMax;
        width = picture.m_xMax - picture.m_xMin;
        height = picture.m_yMax - picture.m_yMin;
    }

    // Exports and, when the guide's pictures are asked for, keeps a copy there.
    void exportTo(const std::string& name) {
        QString error;
        ASSERT_TRUE(CDiagramExporter::Export(view, QString::fromStdString(name), error))
            << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        if (const char* guide = std::getenv("TARVEX_GUIDE_PICTURES"); guide && *guide)
            fs::copy_file(
                name, fs::path(guide) / ("ieee14-power-flow" + fs::path(name).extension().string()),
                fs::copy_options::overwrite_existing);
    }

    // The PNG pixel of a diagram point at two pixels per unit.
    static QPoint pixelOf(int x, int y, int left, int top) {
        const double scale = CDiagramExporter::kPngPixelsPerUnit;
        return {static_cast<int>((x - left) * scale), static_cast<int>((top - y) * scale)};
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    FakeDialogs dialogs;
    CSkemtorView view{doc, app, ui, dialogs};
    Extents extents;
    CRectL picture;
    int left = 0, top = 0, width = 0, height = 0;
};

TEST_F(DiagramExportTest, PictureHoldsEveryElementAndLabelWithABorder) {
    const int margin = CDiagramExporter::kMargin;
    EXPECT_LE(left, extents.xMin - margin);
    EXPECT_GE(top, extents.yMax + margin);
    EXPECT_GE(picture.m_xMax, extents.xMax + margin);
    EXPECT_LE(picture.m_yMin, extents.yMin - margin);

    exportTo("diagram.png");
    const QImage image("diagram.png");
    ASSERT_FALSE(image.isNull());
    const double scale = CDiagramExporter::kPngPixelsPerUnit;
    ASSERT_EQ(image.width(), static_cast<int>(width * scale));
    ASSERT_EQ(image.height(), static_cast<int>(height * scale));
    // Distance from each edge to the first pixel drawn: the border, no less (a label
    // cut at the edge) and not much more (room wasted on the page). Texts are measured
    // by their line boxes, so their ink may stand a little inside.
    int fromLeft = image.width(), fromRight = image.width(), fromTop = image.height(),
        fromBottom = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
            fromLeft = std::min(fromLeft, x);
            fromRight = std::min(fromRight, image.width() - 1 - x);
            fromTop = std::min(fromTop, y);
            fromBottom = std::min(fromBottom, image.height() - 1 - y);
        }
    const int border = static_cast<int>(margin * scale);
    for (const int gap : {fromLeft, fromRight, fromTop, fromBottom}) {
        EXPECT_GE(gap, border - 2);
        EXPECT_LE(gap, border + 12);
    }
}

TEST_F(DiagramExportTest, PngShowsBranchesAndBusesWhereTheyAre) {
    exportTo("diagram.png");
    const QImage image("diagram.png");
    ASSERT_EQ(image.width(), static_cast<int>(width * CDiagramExporter::kPngPixelsPerUnit));

    // The middle of the longest segment of every line is blue (the pen is two units wide).
    int lines = 0;
    for (const auto& line : doc.LineArray()) {
        if (line->m_transformer) continue;
        int best = 0, length = -1;
        for (int i = 0; i + 1 < line->GetPointCount(); ++i) {
            const CPointL a = line->GetPoint(i), b = line->GetPoint(i + 1);
            const int l = std::abs(b.x - a.x) + std::abs(b.y - a.y);
            if (l > length) best = i, length = l;
        }
        const CPointL a = line->GetPoint(best), b = line->GetPoint(best + 1);
        const QPoint p = pixelOf((a.x + b.x) / 2, (a.y + b.y) / 2, left, top);
        SCOPED_TRACE("branch " + std::to_string(line->m_bus1) + "-" + std::to_string(line->m_bus2));
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::blue));
        ++lines;
    }
    EXPECT_GT(lines, 10);

    // Bus bars in the colours of their types, upright (a mirrored picture would miss).
    for (const auto& bus : doc.BusArray()) {
        const CRectL bar = bus->GetRect();
        const QPoint p =
            pixelOf((bar.m_xMin + bar.m_xMax) / 2, (bar.m_yMin + bar.m_yMax) / 2, left, top);
        const QColor expected = bus->m_type == CBus::kSlack       ? QColor(Qt::cyan)
                                : bus->m_type == CBus::kGenerator ? QColor(Qt::green)
                                                                  : QColor(Qt::black);
        EXPECT_EQ(image.pixelColor(p), expected) << "bus " << bus->m_number;
    }
}

TEST_F(DiagramExportTest, SvgKeepsTheRealSizeAndTheLabelsAsText) {
    exportTo("diagram.svg");
    const std::string svg = readFileText("diagram.svg");
    ASSERT_FALSE(svg.empty());
    // A hundredth of an inch per unit, so the picture is as large as on paper.
    std::smatch box;
    ASSERT_TRUE(std::regex_search(svg, box, std::regex(R"re(viewBox="0 0 (\d+) (\d+)")re")));
    EXPECT_EQ(std::stoi(box[1]), width);
    EXPECT_EQ(std::stoi(box[2]), height);

    auto hasText = [&](const std::string& text) {
        return std::regex_search(svg, std::regex("<text[^>]*>\\s*" + text + "\\s*</text>"));
    };
    for (int number = 1; number <= 14; ++number)
        EXPECT_TRUE(hasText(std::string("B").append(std::to_string(number))))
            << "bus label B" << number;
    // Every solved voltage is labelled with its unit; the slack bus holds its 1.060 p.u.
    for (const auto& bus : doc.BusArray()) {
        ASSERT_TRUE(bus->m_pfValid);
        EXPECT_TRUE(hasText(format3(bus->m_pfVoltage) + " p\\.u\\.")) << "bus " << bus->m_number;
    }
    EXPECT_TRUE(hasText("1\\.060 p\\.u\\."));
    // Branches are drawn in blue.
    EXPECT_NE(svg.find("stroke=\"#0000ff\""), std::string::npos);
}

TEST_F(DiagramExportTest, PdfIsOnePageTheSizeOfTheDiagram) {
    exportTo("diagram.pdf");
    const std::string pdf = readFileText("diagram.pdf");
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    const std::regex page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()),
        1);
    std::smatch box;
    ASSERT_TRUE(std::regex_search(
        pdf, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")));
    // 72 points per inch.
    EXPECT_NEAR(std::stod(box[1]), width * 0.72, 1.0);
    EXPECT_NEAR(std::stod(box[2]), height * 0.72, 1.0);
}

TEST_F(DiagramExportTest, RefusedFileNamesGiveAMessageAndLeaveNoFile) {
    fs::create_directory("out");
    tarvex::test::writeFileText("out/plain-file", "not a folder\n");
    for (const std::string name : {"out/diagram.bmp", "out/diagram", "out/missing/diagram.png",
                                   "out/plain-file/diagram.svg"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(CDiagramExporter::Export(view, QString::fromStdString(name), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(fs::exists(name));
    }
    std::vector<std::string> remaining;
    for (const auto& entry : fs::directory_iterator("out"))
        remaining.push_back(entry.path().filename().string());
    EXPECT_EQ(remaining, std::vector<std::string>{"plain-file"});
}

TEST(DiagramExportEmptyTest, AnEmptyDiagramGivesAPictureOfJustTheBorder) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    FakeDialogs dialogs;
    CSkemtorView view{doc, app, ui, dialogs};
    QString error;
    ASSERT_TRUE(CDiagramExporter::Export(view, "empty.png", error)) << error.toStdString();
    const QImage image("empty.png");
    const int side =
        static_cast<int>(2 * CDiagramExporter::kMargin * CDiagramExporter::kPngPixelsPerUnit);
    ASSERT_EQ(image.size(), QSize(side, side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white));
    EXPECT_TRUE(CDiagramExporter::Export(view, "empty.pdf", error)) << error.toStdString();
    EXPECT_EQ(readFileText("empty.pdf").rfind("%PDF", 0), 0u);
}

// The file dialog's chosen filter completes a name typed without an extension.
TEST(DiagramExportFileNameTest, ANameWithoutExtensionTakesTheChosenFiltersOne) {
    struct Case {
        const char *typed, *filter, *expected;
    };
    const Case cases[] = {
        {"report/fig1", "PNG picture (*.png)", "report/fig1.png"},
        {"report.d/fig1", "PDF document (*.pdf)", "report.d/fig1.pdf"},
        {"fig1.svg", "PNG picture (*.png)", "fig1.svg"},
        {"fig1.jpg", "PNG picture (*.png)", "fig1.jpg"},
        {"values", "Comma-separated values (*.csv)", "values.csv"},
        {"fig1", "", "fig1"},
        {"", "PNG picture (*.png)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiagramExporter::WithSuffixOf(c.typed, c.filter).toStdString(), c.expected)
            << c.typed << " with " << c.filter;
}

// The printed page: the whole IEEE 14-bus diagram, labels included, fitted inside the
// page's printable area above the title block, in landscape since it is wider than tall.
class DiagramPrintTest : public DiagramExportTest {
protected:
    struct Page {
        QImage image;
        double scale = 0;
    };
    // A letter sheet at 100 dots per inch with half-inch margins.
    Page print(bool landscape) {
        const QSize sheet = landscape ? QSize(1100, 850) : QSize(850, 1100);
        Page page{QImage(sheet, QImage::Format_RGB32), 0};
        page.image.fill(Qt::white);
        QPainter painter(&page.image);
        page.scale = CDiagramPrinter::PaintPage(view, painter, printable(sheet), 100.0,
                                                CDiagramPrinter::TitleOf(view));
        return page;
    }
    static QRect printable(QSize sheet) {
        return {50, 50, sheet.width() - 100, sheet.height() - 100};
    }
    // The box of every pixel that is not white above the title block.
    static QRect inked(const QImage& image, int above) {
        QRect box;
        for (int y = 0; y < above; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) box |= QRect(x, y, 1, 1);
        return box;
    }
};

TEST_F(DiagramPrintTest, TheWholeDiagramFitsOnePageAboveItsTitleBlock) {
    EXPECT_EQ(CDiagramPrinter::BestOrientation(view), QPageLayout::Landscape);
    const int titleTop = [](QSize sheet) {
        return 50 + sheet.height() - 100 - static_cast<int>(CDiagramPrinter::kTitleInches * 100);
    }(QSize(1100, 850));
    const Page landscape = print(true);
    const QRect drawn = inked(landscape.image, titleTop);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(printable(QSize(1100, 850)).contains(drawn)) << "nothing cut at the page edge";
    // Fitted: the picture (with its border) fills the width (1000) or the height (750
    // less the title block's 75) of the area, unless it is drawn at true size.
    const double across = width * landscape.scale;
    const double down = height * landscape.scale;
    EXPECT_TRUE(across > 998 || down > 673 || landscape.scale == 1.0) << across << " x " << down;
    EXPECT_LE(landscape.scale, 1.0);
    // The title block's frame runs across the printable width below the diagram.
    bool ruled = false;
    for (int y = titleTop; y < 800; ++y)
        ruled |= landscape.image.pixelColor(550, y) != QColor(Qt::white);
    EXPECT_TRUE(ruled);

    // In portrait the same diagram fits too, only smaller.
    const Page portrait = print(false);
    EXPECT_TRUE(
        printable(QSize(850, 1100))
            .contains(inked(portrait.image,
                            1100 - 50 - static_cast<int>(CDiagramPrinter::kTitleInches * 100))));
    EXPECT_LT(portrait.scale, landscape.scale);

    const CDiagramPrinter::TitleBlock title = CDiagramPrinter::TitleOf(view);
    EXPECT_EQ(title.mode, QStringLiteral("Power Flow"));
    EXPECT_EQ(title.analysis, QStringLiteral("power flow"));
    EXPECT_EQ(title.caseName, QString::fromStdString(app.m_caseName).trimmed());
    EXPECT_FALSE(title.date.isEmpty());
}

// At true size the IEEE 14-bus diagram takes a grid of pages: as many as it needs, each
// showing its part at 100%, neighbours sharing a strip, and together the whole picture.
TEST_F(DiagramPrintTest, TrueSizePagesTogetherShowTheWholeDiagramAtFullSize) {
    // The printable area of a landscape letter sheet at 100 dots per inch, one pixel per
    // unit; the diagram's part of each page is above the title block.
    const QSize page(1000, 750);
    const int areaWidth = 1000;
    const int areaHeight = 750 - static_cast<int>(CDiagramPrinter::kTitleInches * 100);
    const int overlap = static_cast<int>(CDiagramPrinter::kOverlapInches * 100);
    // The fewest pages whose parts, less the shared strips, reach across the picture.
    auto needed = [&](int length, int room) {
        int pages = 1;
        while (pages * room - (pages - 1) * overlap < length) ++pages;
        return pages;
    };
    const QSize grid = CDiagramPrinter::TrueSizeGrid(view, page, 100.0);
    EXPECT_EQ(grid.width(), needed(width, areaWidth));
    EXPECT_EQ(grid.height(), needed(height, areaHeight));
    ASSERT_GT(grid.width() * grid.height(), 1) << "IEEE 14 at true size is larger than a page";

    // The picture in one piece at the same scale.
    QImage whole(width, height, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        painter.translate(-left, top);
        view.DrawDiagram(painter, 1.0, false);
    }
    // The pages trimmed in the middle of their shared strips and laid edge to edge.
    QImage joined(grid.width() * areaWidth, grid.height() * areaHeight, QImage::Format_RGB32);
    joined.fill(Qt::white);
    const int stepX = areaWidth - overlap, stepY = areaHeight - overlap;
    for (int row = 0; row < grid.height(); ++row)
        for (int column = 0; column < grid.width(); ++column) {
            QImage sheet(page, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            {
                QPainter painter(&sheet);
                CDiagramPrinter::PaintTile(view, painter, QRect(QPoint(0, 0), page), 100.0,
                                           CDiagramPrinter::TitleOf(view), grid,
                                           QPoint(column, row));
            }
            const int x0 = column > 0 ? overlap / 2 : 0;
            const int y0 = row > 0 ? overlap / 2 : 0;
            const int x1 = column + 1 < grid.width() ? stepX + overlap / 2 : areaWidth;
            const int y1 = row + 1 < grid.height() ? stepY + overlap / 2 : areaHeight;
            QPainter paste(&joined);
            paste.drawImage(QPoint(column * stepX + x0, row * stepY + y0), sheet,
                            QRect(x0, y0, x1 - x0, y1 - y0));
        }
    // Equal everywhere but on the trim lines, where the crop marks are.
    auto nearTrim = [&](int at, int step, int count) {
        for (int k = 1; k < count; ++k)
            if (std::abs(at - (k * step + overlap / 2)) <= 2) return true;
        return false;
    };
    int differing = 0, inked = 0;
    for (int y = 0; y < joined.height(); ++y)
        for (int x = 0; x < joined.width(); ++x) {
            if (nearTrim(x, stepX, grid.width()) || nearTrim(y, stepY, grid.height())) continue;
            const QColor expected =
                x < width && y < height ? whole.pixelColor(x, y) : QColor(Qt::white);
            if (expected != QColor(Qt::white)) ++inked;
            if (joined.pixelColor(x, y) != expected) ++differing;
        }
    EXPECT_GT(inked, 10000);
    EXPECT_EQ(differing, 0);

    // Printed on a PDF writer, one page of the file per page of the grid, in the
    // orientation that takes fewer; fitted, one page.
    auto pagesOf = [&](QPageLayout::Orientation orientation) {
        QPageLayout layout(QPageSize(QPageSize::Letter), orientation, QMarginsF(0.5, 0.5, 0.5, 0.5),
                           QPageLayout::Inch);
        const QSize pages =
            CDiagramPrinter::TrueSizeGrid(view, layout.paintRectPixels(100).size(), 100.0);
        return pages.width() * pages.height();
    };
    const int fewest = std::min(pagesOf(QPageLayout::Portrait), pagesOf(QPageLayout::Landscape));
    auto pdfPages = [&](CDiagramPrinter::Scale scale) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&buffer);
            pdf.setResolution(100);
            QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                               QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
            layout.setOrientation(CDiagramPrinter::BestOrientation(view, scale, layout));
            pdf.setPageLayout(layout);
            EXPECT_EQ(CDiagramPrinter::Print(view, pdf, scale, CDiagramPrinter::TitleOf(view)),
                      scale == CDiagramPrinter::Scale::FitToPage ? 1 : fewest);
        }
        const std::string text = bytes.toStdString();
        const std::regex pageObject(R"(/Type\s*/Page[^s])");
        return std::distance(std::sregex_iterator(text.begin(), text.end(), pageObject),
                             std::sregex_iterator());
    };
    EXPECT_EQ(pdfPages(CDiagramPrinter::Scale::TrueSize), fewest);
    EXPECT_EQ(pdfPages(CDiagramPrinter::Scale::FitToPage), 1);
}

} // namespace
