/*
 * Gathers a lab report from what the view shows and paints it onto paged devices or an image
 * through CLabReportLayout. ReportOf fills the report from the title block, the shown analysis,
 * the app's run and the result tables. PageLayoutOf gives the page and its margins to both the PDF
 * writer and the page images, and Print and PageImage each build their own layout for their
 * device, since the layout reads the device's resolution.
 */
#include "view/CLabReportPrinter.h"

#include "exchange/ResultTables.h"
#include "view/CDiagramPrinter.h"
#include "view/CLabReportLayout.h"
#include "view/CSkemtorView.h"

#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

CLabReport CLabReportPrinter::ReportOf(CSkemtorView& view, const QString& name,
                                       CLabReport::PageSize pageSize) {
    const CDiagramPrinter::TitleBlock title = CDiagramPrinter::TitleOf(view);
    CLabReport report;
    report.caseName = title.caseName.toStdString();
    const std::string analysis = ShownAnalysisName(view.App(), {});
    report.analysis = analysis.empty() ? std::string("none") : analysis;
    report.date = title.date.toStdString();
    report.name = name.trimmed().toStdString();
    report.pageSize = pageSize;
    report.TakeRun(view.App());
    report.tables = ResultTablesOf(view.Document(), view.App(), {});
    report.SortRows();
    return report;
}

QPageLayout CLabReportPrinter::PageLayoutOf(CLabReport::PageSize pageSize) {
    const double margin = kMarginMillimetres;
    return QPageLayout(
        QPageSize(pageSize == CLabReport::PageSize::Letter ? QPageSize::Letter : QPageSize::A4),
        QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

CLabReport::PageSize CLabReportPrinter::LocalePageSize(const QLocale& locale) {
    // Territories where Letter is the usual paper; any other territory, an unknown one included,
    // gives A4.
    static const QLocale::Territory kLetter[] = {
        QLocale::UnitedStates, QLocale::Canada,           QLocale::Mexico,     QLocale::Philippines,
        QLocale::Chile,        QLocale::Colombia,         QLocale::Venezuela,  QLocale::CostaRica,
        QLocale::Guatemala,    QLocale::Panama,           QLocale::PuertoRico, QLocale::ElSalvador,
        QLocale::Nicaragua,    QLocale::DominicanRepublic};
    return std::find(std::begin(kLetter), std::end(kLetter), locale.territory()) !=
                   std::end(kLetter)
               ? CLabReport::PageSize::Letter
               : CLabReport::PageSize::A4;
}

int CLabReportPrinter::Print(CSkemtorView& view, const CLabReport& report,
                             QPagedPaintDevice& device) {
    const int dotsPerInch = device.logicalDpiY();
    // The page's printable area in device pixels, margins already taken off, is what the layout
    // fills.
    const QSize page = device.pageLayout().paintRectPixels(dotsPerInch).size();
    QPainter painter(&device);
    // When painting cannot start on the device, nothing is laid out and 0 is returned.
    if (!painter.isActive()) return 0;
    const CLabReportLayout layout(view, report, device, page);
    for (int index = 0; index < layout.PageCount(); ++index) {
        // The first page is already open; each later one needs newPage, and when that fails the
        // count of pages painted so far is returned.
        if (index > 0 && !device.newPage()) return index;
        layout.PaintPage(painter, index);
    }
    return layout.PageCount();
}

QImage CLabReportPrinter::PageImage(CSkemtorView& view, const CLabReport& report, int index,
                                    double dotsPerInch) {
    const QPageLayout pageLayout = PageLayoutOf(report.pageSize);
    const int dpi = static_cast<int>(std::lround(dotsPerInch));
    const QRect sheet = pageLayout.fullRectPixels(dpi);
    const QRect paper = pageLayout.paintRectPixels(dpi);
    QImage image(sheet.size(), QImage::Format_RGB32);
    // The image carries the resolution as dots per metre so that the layout reads it back as its
    // dpi: 150 dpi gives lround(5905.5) = 5906.
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    const CLabReportLayout layout(view, report, image, paper.size());
    // An index out of range gives a null image; the layout comes first because only it knows the
    // page count.
    if (index < 0 || index >= layout.PageCount()) return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The origin moves to the margin's corner, so the margins stay white.
    painter.translate(paper.topLeft());
    layout.PaintPage(painter, index);
    return image;
}
