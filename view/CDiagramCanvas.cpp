/*
 * Turns Qt widget events into calls on the owning view and its editor. Painting draws the diagram
 * through the view at the view's offset and zoom. Pointer positions are converted to logical
 * coordinates by the view before they reach the editor, and tooltip text is asked of the view at
 * the hover position.
 */
#include "view/CDiagramCanvas.h"

#include "view/CSkemtorView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

CDiagramCanvas::CDiagramCanvas(CSkemtorView& view) : QWidget(nullptr), m_view(view) {
    // Move events then arrive with no button held, so the editor sees hovering as well as
    // dragging.
    setMouseTracking(true);
    // Keys reach keyPressEvent only once the widget has focus, which it takes by click or by tab.
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background first, so paintEvent must fill every exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CDiagramCanvas::event(QEvent* event) {
    // Only tooltip events are handled here; the rest go to QWidget::event, which sends them on to
    // the overrides below.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = m_view.ToolTipAt(help->pos());
    // An empty text closes a tooltip still showing, and returning true marks the event as handled
    // either way.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

void CDiagramCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The clip and the white fill cover only the exposed rectangle, so nothing stale is left under
    // the diagram.
    painter.setClipRect(event->rect());
    painter.fillRect(event->rect(), Qt::white);
    painter.translate(m_view.CanvasOffset());
    m_view.DrawDiagram(painter, m_view.PixelsPerUnit(), true);
}

void CDiagramCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Focus is taken on the click, so Escape, Delete and typed characters that follow reach this
    // widget.
    setFocus(Qt::MouseFocusReason);
    m_view.Editor().LeftButtonDown(m_view.ToLogical(event->position().toPoint()));
}

void CDiagramCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = event->position().toPoint();
    // The second argument tells the editor whether the pointer is inside the visible part of the
    // scroll area.
    m_view.Editor().MouseMove(m_view.ToLogical(pixel), m_view.IsInsideViewport(pixel));
}

void CDiagramCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_view.Editor().DoubleClick(m_view.ToLogical(event->position().toPoint()));
}

void CDiagramCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_view.Editor().Cancel();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        m_view.Editor().DeleteSelection();
        return;
    }
    const QString text = event->text();
    // Only a single ASCII character goes to the editor; other keys go to QWidget's handler, which
    // lets them pass to the parent.
    if (text.size() == 1 && text[0].unicode() < 128)
        m_view.Editor().Character(static_cast<char>(text[0].unicode()));
    else
        QWidget::keyPressEvent(event);
}
