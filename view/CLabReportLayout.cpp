/*
 * Lays a lab report out on pages with a Qt text document built from the report's HTML, in which
 * the img element named kDiagramSource is swapped for the diagram object. The constructor lays the
 * document out once with a provisional diagram size to learn where the diagram starts, sizes the
 * diagram to fit the room left, lays out again, then forces page breaks before headings too close
 * to a page's foot. PaintPage draws one body-high slice of the document and the footer beneath it.
 */
#include "view/CLabReportLayout.h"

#include "exchange/LabReport.h"
#include "exchange/LabReportHtml.h"
#include "view/CDiagramExporter.h"
#include "view/CLabReportDiagramObject.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>

namespace {

// Puts the diagram object in place of the img element the HTML page gives it; the block
// it stands in, invalid when the page has none.
QTextBlock placeDiagram(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat() ||
                format.toImageFormat().name() != QLatin1String(CLabReportLayout::kDiagramSource))
                continue;
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat object;
            object.setObjectType(CLabReportDiagramObject::kObjectType);
            // The whole image fragment is selected and replaced by one object character of the
            // diagram's object type, which the registered handler sizes and draws; only the first
            // matching image is replaced.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
            return cursor.block();
        }
    return {};
}

// Moves each heading that ends too near the foot of its page to the top of the next, so
// that a table's title stays with its first rows.
void keepHeadingsWithTables(QTextDocument& document, double pageHeight, double room) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) continue;
        const QRectF rect = layout->blockBoundingRect(block);
        // The foot of the page the heading starts on: with a page height of 1000 and a top of
        // 1850, floor gives 1 and pageEnd is 2000.
        const double pageEnd = (std::floor(rect.top() / pageHeight) + 1) * pageHeight;
        // A heading with at least `room` left below it stays put, as does one at the very top of
        // the document.
        if (pageEnd - rect.bottom() >= room || rect.top() < 1) continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

} // namespace

CLabReportLayout::CLabReportLayout(CSkemtorView& view, const CLabReport& report,
                                   QPaintDevice& device, QSizeF page)
    : m_document(std::make_unique<QTextDocument>()),
      m_diagram(std::make_unique<CLabReportDiagramObject>(view)),
      m_dotsPerInch(device.logicalDpiY()) {
    // The body is the page less the footer band, never under 1 pixel high; at 600 dpi the footer
    // takes 0.3 × 600 = 180 pixels.
    const double footer = kFooterInches * m_dotsPerInch;
    m_body = QSizeF(page.width(), std::max(page.height() - footer, 1.0));
    m_footer = QString::fromStdString(
        "Lab report: " + (report.caseName.empty() ? std::string("(unnamed)") : report.caseName) +
        ", " + report.analysis + (report.name.empty() ? std::string() : ", " + report.name));

    // Point sizes are taken at the device's resolution.
    m_document->documentLayout()->setPaintDevice(&device);
    m_document->documentLayout()->registerHandler(CLabReportDiagramObject::kObjectType,
                                                  m_diagram.get());
    m_document->setDocumentMargin(0);
    m_document->setHtml(QString::fromStdString(CLabReportHtml::Compose(report, kDiagramSource)));
    const QTextBlock diagram = placeDiagram(*m_document);
    m_document->setPageSize(m_body);
    if (diagram.isValid()) {
        // The diagram fills the width, or the first page below the title block, whichever is
        // the smaller, and never grows past true size.
        m_diagram->SetSize(QSizeF(m_body.width(), 1));
        // Marking all contents dirty makes the layout ask the object for its size again; this
        // first pass, at a height of 1, only finds where the diagram's block starts.
        m_document->markContentsDirty(0, m_document->characterCount());
        const double top = m_document->documentLayout()->blockBoundingRect(diagram).top();
        const double room = m_body.height() - top - 0.15 * m_dotsPerInch;
        const CRectL bounds = CDiagramExporter::PictureBounds(view);
        const int width = std::max(bounds.m_xMax - bounds.m_xMin, 1);
        const int height = std::max(bounds.m_yMax - bounds.m_yMin, 1);
        // With a 1000-by-500 picture at 600 dpi, a 4500-pixel body width and 2000 pixels of room:
        // min(4.5, 4, 6) = 4, so the diagram is 4000 by 2000; 6 is true size, and the max with 0
        // stops a negative room from giving a negative size.
        const double scale =
            std::max(std::min({m_body.width() / width, room / height, m_dotsPerInch / 100.0}), 0.0);
        m_diagramSize = QSizeF(width * scale, height * scale);
        m_diagram->SetSize(m_diagramSize);
        m_document->markContentsDirty(0, m_document->characterCount());
    }
    // Room for a heading's table's header and first rows.
    keepHeadingsWithTables(*m_document, m_body.height(), 0.8 * m_dotsPerInch);
}

CLabReportLayout::~CLabReportLayout() = default;

int CLabReportLayout::PageCount() const {
    return m_document->pageCount();
}

void CLabReportLayout::PaintPage(QPainter& painter, int index) const {
    painter.save();
    const QRectF body(QPointF(0, 0), m_body);
    // Clipping to the body keeps other pages' content out, and shifting up by `index` body heights
    // brings that page's slice to the origin; the context clip, in document coordinates, tells the
    // layout which part to draw.
    painter.setClipRect(body);
    painter.translate(0, -index * m_body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = body.translated(0, index * m_body.height());
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();

    painter.save();
    painter.setClipping(false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7.5);
    painter.setFont(font);
    painter.setPen(QPen(QColor(96, 96, 96), std::max(1.0, m_dotsPerInch / 150.0)));
    const double footer = kFooterInches * m_dotsPerInch;
    // The footer is drawn below the body with clipping off: its rule sits a third of the way into
    // the band (60 pixels at 600 dpi), and the texts share the remaining two thirds.
    const double line = m_body.height() + footer / 3;
    painter.drawLine(QPointF(0, line), QPointF(m_body.width(), line));
    const QRectF text(0, line, m_body.width(), footer - footer / 3);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_footer);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(index + 1).arg(PageCount()));
    painter.restore();
}
