/*
 * Lays out the diagram on printed pages, with a title block across the foot of each. Sizes are in
 * device pixels at the device's dots per inch; one diagram unit is a hundredth of an inch, so true
 * size is dotsPerInch/100 pixels per unit. The fitted mode scales the whole picture into the
 * drawing area above the title. The true-size mode cuts it into a grid of overlapping tiles, which
 * Print walks row by row, starting a new page before every tile but the first. The two-argument
 * BestOrientation runs the same layout helpers at a nominal 100 dpi to compare portrait with
 * landscape.
 */
#include "view/CDiagramPrinter.h"

#include "model/SkemtorApp.h"
#include "view/CDiagramExporter.h"
#include "view/CSkemtorView.h"

#include <QDate>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

QString CDiagramPrinter::ModeName(int mode) {
    // The int is cast back to the mode enum; a value outside the listed modes falls out of the
    // switch and gives an empty string.
    switch (static_cast<CSkemtorApp::Mode>(mode)) {
    case CSkemtorApp::Mode::NetworkEdit:
        return QStringLiteral("Network Edit");
    case CSkemtorApp::Mode::PowerFlow:
        return QStringLiteral("Power Flow");
    case CSkemtorApp::Mode::StateEstimation:
        return QStringLiteral("State Estimation");
    case CSkemtorApp::Mode::ShortCircuit:
        return QStringLiteral("Short Circuit");
    case CSkemtorApp::Mode::TransientStability:
        return QStringLiteral("Transient Stability");
    case CSkemtorApp::Mode::OptimalPowerFlow:
        return QStringLiteral("Optimal Power Flow");
    }
    return {};
}

QString CDiagramPrinter::AnalysisShown(int resultState) {
    // The value is compared with the app's result-state constants, and any other value reads
    // "none".
    switch (resultState) {
    case CSkemtorApp::kObservabilityResults:
        return QStringLiteral("observability");
    case CSkemtorApp::kWlsResults:
        return QStringLiteral("WLS state estimation");
    case CSkemtorApp::kLavResults:
        return QStringLiteral("LAV state estimation");
    case CSkemtorApp::kPowerFlowResults:
        return QStringLiteral("power flow");
    case CSkemtorApp::kShortCircuitResults:
        return QStringLiteral("short circuit");
    case CSkemtorApp::kTransientResults:
        return QStringLiteral("transient stability");
    case CSkemtorApp::kOptimalPowerFlowResults:
        return QStringLiteral("optimal power flow");
    default:
        return QStringLiteral("none");
    }
}

CDiagramPrinter::TitleBlock CDiagramPrinter::TitleOf(const CSkemtorView& view) {
    const CSkemtorApp& app = view.App();
    TitleBlock title;
    title.caseName = QString::fromStdString(app.m_caseName).trimmed();
    title.mode = ModeName(static_cast<int>(app.m_mode));
    title.analysis = AnalysisShown(app.m_resultState);
    // The date of printing, in ISO form (year-month-day).
    title.date = QDate::currentDate().toString(Qt::ISODate);
    return title;
}

namespace {

int titleHeightOf(double dotsPerInch) {
    // At 600 dpi, the 0.9-inch block is 540 pixels high.
    return static_cast<int>(CDiagramPrinter::kTitleInches * dotsPerInch);
}

// The page less its title block.
QRect drawingArea(const QRect& page, double dotsPerInch) {
    // The title block is taken from the bottom; the area keeps the page's top, left and width.
    return {page.left(), page.top(), page.width(), page.height() - titleHeightOf(dotsPerInch)};
}

// Device pixels per diagram unit that fit the picture in `area`, at most true size.
double fitScale(const CRectL& bounds, const QRect& area, double dotsPerInch) {
    // The floor of 1 keeps a flat picture from dividing by zero below.
    const int width = std::max(bounds.m_xMax - bounds.m_xMin, 1);
    const int height = std::max(bounds.m_yMax - bounds.m_yMin, 1);
    // Example: a picture of 1700 by 1100 units in a 4800 by 6000 pixel area at 600 dpi gives
    // min(6, 2.82, 5.45) = 2.82.
    return std::min({dotsPerInch / 100.0, area.width() / static_cast<double>(width),
                     area.height() / static_cast<double>(height)});
}

// Columns and rows of pages of `area` that cover the picture at true size, neighbours
// sharing `overlap` pixels.
QSize grid(const CRectL& bounds, const QRect& area, double dotsPerInch) {
    const double scale = dotsPerInch / 100.0;
    const double overlap = CDiagramPrinter::kOverlapInches * dotsPerInch;
    auto count = [&](double length, double room) {
        // One page when the picture fits, or when the room is no larger than the overlap, where a
        // page would move on by zero or less.
        if (length <= room || room <= overlap) return 1;
        // Each page after the first adds room less overlap: length 2000, room 900 and overlap 150
        // give ceil(1850/750) = 3. The small epsilon stops a quotient that is a hair above a whole
        // number from adding a spare page.
        return static_cast<int>(std::ceil((length - overlap) / (room - overlap) - 1e-9));
    };
    return {count((bounds.m_xMax - bounds.m_xMin) * scale, area.width()),
            count((bounds.m_yMax - bounds.m_yMin) * scale, area.height())};
}

// The framed strip across the foot of the page: case and date, mode and results with
// the name field, and the scale (with the page's place in the grid) across the last row.
void paintTitle(QPainter& painter, const QRect& page, double dotsPerInch,
                const CDiagramPrinter::TitleBlock& title, const QString& scale) {
    const int titleHeight = titleHeightOf(dotsPerInch);
    painter.save();
    // Clipping is switched off so that a clip left on the painter cannot hide the block; restore
    // brings it back.
    painter.setClipping(false);
    // A tenth of the title height stays empty above the frame, between the drawing and the block.
    const int gap = titleHeight / 10;
    // A rectangle's outline is drawn on its right and lower edges' outer side: one pixel
    // less keeps it on the page.
    const QRect block(page.left(), page.bottom() - titleHeight + 1 + gap, page.width() - 1,
                      titleHeight - gap - 1);
    painter.setPen(QPen(Qt::black, std::max(1.0, dotsPerInch / 100.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(block);
    // Three equal rows; the divider at two thirds runs through the top two only, so the last row
    // spans the full width for the scale line.
    const int row = block.height() / 3;
    painter.drawLine(block.left(), block.top() + row, block.right(), block.top() + row);
    painter.drawLine(block.left(), block.top() + 2 * row, block.right(), block.top() + 2 * row);
    const int third = block.width() / 3;
    painter.drawLine(block.left() + 2 * third, block.top(), block.left() + 2 * third,
                     block.top() + 2 * row);
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    // Text is inset a sixteenth of an inch from each side of its cell.
    const int pad = static_cast<int>(dotsPerInch / 16);
    auto cell = [&](int x, int y, int w, const QString& text) {
        painter.drawText(QRect(x + pad, y, w - 2 * pad, row), Qt::AlignVCenter | Qt::AlignLeft,
                         text);
    };
    cell(block.left(), block.top(), 2 * third,
         QStringLiteral("Case: ") +
             (title.caseName.isEmpty() ? QStringLiteral("(unnamed)") : title.caseName));
    cell(block.left() + 2 * third, block.top(), block.width() - 2 * third,
         QStringLiteral("Date: ") + title.date);
    cell(block.left(), block.top() + row, 2 * third,
         QStringLiteral("Mode: ") + title.mode + QStringLiteral("   Results shown: ") +
             title.analysis);
    cell(block.left() + 2 * third, block.top() + row, block.width() - 2 * third,
         QStringLiteral("Name:"));
    cell(block.left(), block.top() + 2 * row, block.width(), scale);
    painter.restore();
}

} // namespace

QPageLayout::Orientation CDiagramPrinter::BestOrientation(CSkemtorView& view) {
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    // A square picture gets portrait.
    return bounds.m_xMax - bounds.m_xMin > bounds.m_yMax - bounds.m_yMin ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait;
}

QPageLayout::Orientation CDiagramPrinter::BestOrientation(CSkemtorView& view, Scale scale,
                                                          const QPageLayout& layout) {
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    // At 100 dpi, a device pixel equals a diagram unit, and only the ratios between the two
    // orientations matter.
    constexpr double kDpi = 100.0;
    struct Choice {
        QPageLayout::Orientation orientation;
        double fit;
        int pages;
    };
    std::vector<Choice> choices;
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        QPageLayout turned = layout;
        turned.setOrientation(orientation);
        // The sheet's paintable area within its margins, for this orientation, in inches.
        const QRectF inches = turned.paintRect(QPageLayout::Inch);
        const QRect area = drawingArea(QRect(0, 0, static_cast<int>(inches.width() * kDpi),
                                             static_cast<int>(inches.height() * kDpi)),
                                       kDpi);
        const QSize pages = grid(bounds, area, kDpi);
        choices.push_back(
            {orientation, fitScale(bounds, area, kDpi), pages.width() * pages.height()});
    }
    const Choice& portrait = choices[0];
    const Choice& landscape = choices[1];
    // At true size the orientation with fewer pages wins. With equal page counts, or in fitted
    // mode, the larger fit wins, and portrait wins when the fits are equal too.
    if (scale == Scale::TrueSize && portrait.pages != landscape.pages)
        return portrait.pages < landscape.pages ? QPageLayout::Portrait : QPageLayout::Landscape;
    return landscape.fit > portrait.fit ? QPageLayout::Landscape : QPageLayout::Portrait;
}

double CDiagramPrinter::PaintPage(CSkemtorView& view, QPainter& painter, const QRect& page,
                                  double dotsPerInch, const TitleBlock& title) {
    const QRect area = drawingArea(page, dotsPerInch);
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    const int width = std::max(bounds.m_xMax - bounds.m_xMin, 1);
    // Device pixels per diagram unit (a hundredth of an inch) at true size, then fitted.
    const double trueSize = dotsPerInch / 100.0;
    const double fit = fitScale(bounds, area, dotsPerInch);
    painter.save();
    // Centred across the page, from the top of the area.
    const double left = area.left() + (area.width() - width * fit) / 2;
    // Places the picture's left edge at `left` and its top, m_yMax, at the top of the area.
    painter.translate(left - bounds.m_xMin * fit, area.top() + bounds.m_yMax * fit);
    view.DrawDiagram(painter, fit, false);
    painter.restore();

    // The fit never exceeds true size, but rounding makes 99.6% read as 100 and so as true size.
    const int percent = static_cast<int>(std::lround(100 * fit / trueSize));
    paintTitle(painter, page, dotsPerInch, title,
               percent >= 100
                   ? QStringLiteral("Scale: true size, the whole diagram on one page")
                   : QStringLiteral("Scale: fitted to the page, %1% of true size").arg(percent));
    // The same ratio, unrounded.
    return fit / trueSize;
}

QSize CDiagramPrinter::TrueSizeGrid(CSkemtorView& view, QSize page, double dotsPerInch) {
    return grid(CDiagramExporter::PictureBounds(view),
                drawingArea(QRect(QPoint(0, 0), page), dotsPerInch), dotsPerInch);
}

void CDiagramPrinter::PaintTile(CSkemtorView& view, QPainter& painter, const QRect& page,
                                double dotsPerInch, const TitleBlock& title, QSize grid,
                                QPoint tile) {
    const QRect area = drawingArea(page, dotsPerInch);
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    const double scale = dotsPerInch / 100.0;
    const double overlap = kOverlapInches * dotsPerInch;
    // Each page moves on by its area less the strip it shares with the next.
    const double stepX = area.width() - overlap;
    const double stepY = area.height() - overlap;
    painter.save();
    // The clip keeps the tile's part from spilling into the margin or the title block.
    painter.setClipRect(area);
    painter.translate(area.left() - tile.x() * stepX - bounds.m_xMin * scale,
                      area.top() - tile.y() * stepY + bounds.m_yMax * scale);
    view.DrawDiagram(painter, scale, false);
    painter.restore();

    // Crop marks at the edges of the area where this page's own part ends and a
    // neighbour's begins: trimmed there, the sheets join edge to edge.
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(1.0, dotsPerInch / 150.0)));
    // Marks are 0.15 inch long, drawn in from both edges of the area.
    const int mark = static_cast<int>(0.15 * dotsPerInch);
    auto across = [&](double x) {
        const int at = area.left() + static_cast<int>(std::lround(x));
        painter.drawLine(at, area.top(), at, area.top() + mark);
        painter.drawLine(at, area.bottom() - mark, at, area.bottom());
    };
    auto down = [&](double y) {
        const int at = area.top() + static_cast<int>(std::lround(y));
        painter.drawLine(area.left(), at, area.left() + mark, at);
        painter.drawLine(area.right() - mark, at, area.right(), at);
    };
    // Marks sit in the middle of each shared strip. This page's right mark, at stepX + overlap/2,
    // falls on the same picture line as the next page's left mark, at overlap/2.
    if (tile.x() > 0) across(overlap / 2);
    if (tile.x() + 1 < grid.width()) across(stepX + overlap / 2);
    if (tile.y() > 0) down(overlap / 2);
    if (tile.y() + 1 < grid.height()) down(stepY + overlap / 2);
    painter.restore();

    // Pages are numbered row by row from 1: column 2, row 1 of a grid 3 wide is page 6.
    const int number = tile.y() * grid.width() + tile.x() + 1;
    paintTitle(painter, page, dotsPerInch, title,
               QStringLiteral("Scale: true size, page %1 of %2 (row %3, column %4 of %5 x %6); "
                              "trim at the crop marks and join the pages edge to edge")
                   .arg(number)
                   .arg(grid.width() * grid.height())
                   .arg(tile.y() + 1)
                   .arg(tile.x() + 1)
                   .arg(grid.height())
                   .arg(grid.width()));
}

int CDiagramPrinter::Print(CSkemtorView& view, QPagedPaintDevice& device, Scale scale,
                           const TitleBlock& title) {
    // The horizontal resolution is used for both axes.
    const double dotsPerInch = device.logicalDpiX();
    // The page rectangle starts at the origin and takes the size of the layout's paint rectangle
    // in device pixels.
    const QRect page(QPoint(0, 0),
                     device.pageLayout().paintRectPixels(static_cast<int>(dotsPerInch)).size());
    QPainter painter(&device);
    // A painter that could not begin on the device means no pages.
    if (!painter.isActive()) return 0;
    if (scale == Scale::FitToPage) {
        PaintPage(view, painter, page, dotsPerInch, title);
        return 1;
    }
    const QSize pages = TrueSizeGrid(view, page.size(), dotsPerInch);
    int painted = 0;
    for (int row = 0; row < pages.height(); ++row)
        for (int column = 0; column < pages.width(); ++column) {
            // A new page comes before every tile but the first; if one cannot be started, the
            // pages painted so far are returned.
            if (painted > 0 && !device.newPage()) return painted;
            PaintTile(view, painter, page, dotsPerInch, title, pages, QPoint(column, row));
            ++painted;
        }
    return painted;
}
