#pragma once

#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CSkemtorView;
class QPagedPaintDevice;
class QPainter;

// The printed diagram, everything it shows (texts and result labels included), above a
// title block on every page. Two scales:
// - fitted to one page, never enlarged past true size (the default);
// - true size over several pages: the picture cut into a grid of pages, numbered row by
//   row from the top left, neighbours sharing a strip of kOverlapInches with crop marks
//   where each page's own part ends, so that the sheets can be trimmed and joined.
// The orientation chosen is the one in which the diagram fits larger, or at true size
// takes fewer pages.
class CDiagramPrinter {
public:
    enum class Scale { FitToPage, TrueSize };

    // The title block's fields; the name field is left blank for the student to write.
    struct TitleBlock {
        QString caseName;
        QString mode;     // "Power Flow"
        QString analysis; // the results on display, "none" without any
        QString date;     // "2026-12-13"
    };

    // The results on display as the title block names them.
    static QString AnalysisShown(int resultState);
    static QString ModeName(int mode);
    // The title block for what `view` shows today.
    static TitleBlock TitleOf(const CSkemtorView& view);

    // Landscape when the diagram is wider than tall (the fitted page on a sheet whose
    // proportions are not known).
    static QPageLayout::Orientation BestOrientation(CSkemtorView& view);
    // The orientation of `layout`'s sheet in which the diagram is fitted larger, or at
    // true size takes fewer pages (fitted larger again on a tie).
    static QPageLayout::Orientation BestOrientation(CSkemtorView& view, Scale scale,
                                                    const QPageLayout& layout);

    // Paints the fitted page into `page` (device pixels) of a device with `dotsPerInch`.
    // Returns the scale used, 1.0 at true size.
    static double PaintPage(CSkemtorView& view, QPainter& painter, const QRect& page,
                            double dotsPerInch, const TitleBlock& title);

    // The grid of pages at true size: columns and rows for pages of `page` device pixels
    // at `dotsPerInch` (the title block is taken from each).
    static QSize TrueSizeGrid(CSkemtorView& view, QSize page, double dotsPerInch);
    // Paints page `tile` (column, row from 0) of the true-size grid into `page`.
    static void PaintTile(CSkemtorView& view, QPainter& painter, const QRect& page,
                          double dotsPerInch, const TitleBlock& title, QSize grid, QPoint tile);

    // Every page on a printer or a PDF writer, from its current page in its page
    // layout; returns how many pages were painted.
    static int Print(CSkemtorView& view, QPagedPaintDevice& device, Scale scale,
                     const TitleBlock& title);

    // The height of the title block, in inches.
    static constexpr double kTitleInches = 0.9;
    // The strip that two neighbouring pages at true size both show, in inches.
    static constexpr double kOverlapInches = 0.25;
};
