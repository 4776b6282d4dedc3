#pragma once

#include <QSizeF>
#include <QString>

#include <memory>

class CLabReport;
class CLabReportDiagramObject;
class CSkemtorView;
class QPaintDevice;
class QPainter;
class QTextDocument;

// The lab report laid out on pages, from its HTML page: the title block, then the
// diagram drawn as lines and texts, as large as the width and the rest of the first page
// allow (never past true size), then the verdict, the convergence summary and the
// tables, a table's header row repeated on each page it continues on, and a footer with
// the case and the page number on every page. The same layout paints the PDF, the
// printer's pages and the guide's picture of a page.
class CLabReportLayout {
public:
    // Lays `report` out for pages of `page` (device pixels of `device`, margins already
    // taken off) with the diagram of `view`.
    CLabReportLayout(CSkemtorView& view, const CLabReport& report, QPaintDevice& device,
                     QSizeF page);
    ~CLabReportLayout();
    CLabReportLayout(const CLabReportLayout&) = delete;
    CLabReportLayout& operator=(const CLabReportLayout&) = delete;

    int PageCount() const;
    // Paints page `index` (from 0) with the painter's origin at the page's top left.
    void PaintPage(QPainter& painter, int index) const;
    // The diagram's place on the first page (device pixels).
    QSizeF DiagramSize() const { return m_diagramSize; }

    // The img source the layout puts the drawn diagram in place of.
    static constexpr const char* kDiagramSource = "tarvex-diagram";
    // The footer's height, in inches.
    static constexpr double kFooterInches = 0.3;

private:
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<CLabReportDiagramObject> m_diagram;
    QSizeF m_body;
    QSizeF m_diagramSize;
    double m_dotsPerInch = 0;
    QString m_footer;
};
