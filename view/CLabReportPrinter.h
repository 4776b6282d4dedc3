#pragma once

#include "exchange/LabReport.h"

#include <QPageLayout>
#include <QString>

class CSkemtorView;
class QImage;
class QLocale;
class QPagedPaintDevice;

// The lab report of what the diagram shows, on paper: its contents gathered from the
// view (the title block as the printed diagram has it, the run's verdict and convergence
// summary), and its pages painted on a printer or a PDF writer.
class CLabReportPrinter {
public:
    // The report of the results `view` shows today, by `name`: their tables as the
    // results pane has them, read from the working folder's result files.
    static CLabReport ReportOf(CSkemtorView& view, const QString& name,
                               CLabReport::PageSize pageSize);

    // A portrait page of the size with margins of kMarginMillimetres.
    static QPageLayout PageLayoutOf(CLabReport::PageSize pageSize);
    // Letter where it is the usual paper (the United States, Canada, Mexico and the
    // other countries of the Americas that use it, the Philippines), A4 elsewhere.
    static CLabReport::PageSize LocalePageSize(const QLocale& locale);

    // Every page of the report on `device` in its present page layout; how many pages
    // were painted (0 when the device could not be painted on).
    static int Print(CSkemtorView& view, const CLabReport& report, QPagedPaintDevice& device);
    // Page `index` (from 0) as a picture of the sheet at `dotsPerInch`, margins white.
    static QImage PageImage(CSkemtorView& view, const CLabReport& report, int index,
                            double dotsPerInch);

    static constexpr double kMarginMillimetres = 15.0;
};
