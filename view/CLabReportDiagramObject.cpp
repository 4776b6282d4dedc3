/*
 * Gives the text layout the size set from outside as the object's size, and draws the view's
 * diagram into the rect it is handed, scaled to fit and centred across the width.
 */
#include "view/CLabReportDiagramObject.h"

#include "view/CDiagramExporter.h"
#include "view/CSkemtorView.h"

#include <QPainter>

#include <algorithm>

QSizeF CLabReportDiagramObject::intrinsicSize(QTextDocument*, int, const QTextFormat&) {
    return m_size;
}

void CLabReportDiagramObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                         const QTextFormat&) {
    const CRectL bounds = CDiagramExporter::PictureBounds(m_view);
    const int width = std::max(bounds.m_xMax - bounds.m_xMin, 1);
    const int height = std::max(bounds.m_yMax - bounds.m_yMin, 1);
    const double scale = std::min(rect.width() / width, rect.height() / height);
    painter->save();
    // Moves the origin so that, at `scale`, the picture's left edge lands centred in the rect and
    // its top (y = m_yMax) at the rect's top; the floors of 1 above keep an empty picture from
    // dividing by zero.
    painter->translate(rect.left() + (rect.width() - width * scale) / 2 - bounds.m_xMin * scale,
                       rect.top() + bounds.m_yMax * scale);
    m_view.DrawDiagram(*painter, scale, false);
    painter->restore();
}
