#pragma once

#include <QPageLayout>
#include <QRect>
#include <QString>

class CSkemtorView;
class QPainter;

// The printed page of the diagram: everything the diagram shows (texts and result labels
// included) scaled to fit the page above a title block, never enlarged past true size,
// and the orientation in which it fits larger.
class CDiagramPrinter {
public:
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

    // Landscape when the diagram is wider than tall.
    static QPageLayout::Orientation BestOrientation(CSkemtorView& view);

    // Paints the page into `page` (device pixels) of a device with `dotsPerInch`.
    // Returns the scale used, 1.0 at true size.
    static double PaintPage(CSkemtorView& view, QPainter& painter, const QRect& page,
                            double dotsPerInch, const TitleBlock& title);

    // The height of the title block, in inches.
    static constexpr double kTitleInches = 0.75;
};
