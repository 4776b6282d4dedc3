#include "view/CSkemtorView.h"

#include "editor/DiagramPainter.h"
#include "editor/FlowLegend.h"
#include "editor/ResultTooltip.h"
#include "model/SkemtorDoc.h"
#include "view/CDetailSurface.h"
#include "view/CDiagramCanvas.h"
#include "view/CDiagramExporter.h"
#include "view/CFlowLegendWidget.h"
#include "view/CPainterSurface.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

bool isEmpty(const CSkemtorDoc& doc) {
    return doc.GetBusCount() == 0 && doc.GetLineCount() == 0 && doc.GetCapacitanceCount() == 0 &&
           doc.GetBreakerCount() == 0 && doc.GetPowerFlowCount() == 0 &&
           doc.GetCurrentCount() == 0 && doc.GetPowerInjectionCount() == 0 &&
           doc.GetVoltageCount() == 0 && doc.GetShortCount() == 0 && doc.GetZgroundCount() == 0 &&
           doc.GetGeneratorCount() == 0;
}

} // namespace

CSkemtorView::CSkemtorView(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           CElementDialogRequests& dialogs, QWidget* parent)
    : QScrollArea(parent), m_doc(doc), m_app(app), m_canvas(new CDiagramCanvas(*this)),
      m_editor(doc, app, ui, dialogs, *this), m_legend(new CFlowLegendWidget(*this, viewport())) {
    m_flowTimer.setInterval(kFlowFrameMs);
    connect(&m_flowTimer, &QTimer::timeout, this, [this] { FlowTick(); });
    setWidget(m_canvas);
    setWidgetResizable(false);
    // The main window focuses the pane itself; the keys belong to the canvas, which is
    // the one that turns them into editing commands.
    setFocusProxy(m_canvas);
    setBackgroundRole(QPalette::Base);
    CanvasResized();
}

CSkemtorView::~CSkemtorView() = default;

double CSkemtorView::PixelsPerUnit() const {
    return logicalDpiX() / 100.0 * m_zoom;
}

QPointF CSkemtorView::CanvasOffset() const {
    const double scale = PixelsPerUnit();
    return {-m_origin.x * scale, m_origin.y * scale};
}

void CSkemtorView::ScrollTo(double x, double y, QPoint viewportPixel) {
    const double scale = PixelsPerUnit();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround((x - m_origin.x) * scale)) -
                                    viewportPixel.x());
    verticalScrollBar()->setValue(static_cast<int>(std::lround((m_origin.y - y) * scale)) -
                                  viewportPixel.y());
}

void CSkemtorView::SetZoom(double zoom, QPoint viewportPixel) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom) return;
    // The logical point under the anchor, unrounded, so that zooming in and out again
    // comes back to the same place.
    const QPoint canvasPixel = m_canvas->mapFrom(viewport(), viewportPixel);
    const double x = m_origin.x + canvasPixel.x() / PixelsPerUnit();
    const double y = m_origin.y - canvasPixel.y() / PixelsPerUnit();
    m_zoom = zoom;
    CanvasResized();
    ScrollTo(x, y, viewportPixel);
    m_canvas->update();
}

void CSkemtorView::SetZoom(double zoom) {
    SetZoom(zoom, viewport()->rect().center());
}

void CSkemtorView::ZoomIn() {
    SetZoom(m_zoom * kZoomStep);
}

void CSkemtorView::ZoomOut() {
    SetZoom(m_zoom / kZoomStep);
}

void CSkemtorView::FitToWindow(double largest) {
    if (!isVisible()) {
        m_pendingFit = largest;
        return;
    }
    m_pendingFit = 0;
    if (isEmpty(m_doc)) {
        SetZoom(1.0);
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        return;
    }
    CanvasResized();
    const CRectL bounds = CDiagramExporter::PictureBounds(*this);
    const double width = std::max(1, bounds.m_xMax - bounds.m_xMin);
    const double height = std::max(1, bounds.m_yMax - bounds.m_yMin);
    const double trueSize = logicalDpiX() / 100.0;
    // The room is the pane less the scroll bars that the canvas at the fitted zoom needs
    // (it is mostly larger than the diagram): a fit to the pane with the bars left out
    // would put the diagram's last row under one of them.
    const QSize whole = maximumViewportSize();
    const QSize canvas = m_canvasUnits;
    QSize room = whole;
    double fit = largest;
    for (int pass = 0; pass < 2; ++pass) {
        fit = std::min(
            {largest, room.width() / (width * trueSize), room.height() / (height * trueSize)});
        const double scale = std::clamp(fit, kMinZoom, kMaxZoom) * trueSize;
        const bool across = canvas.width() * scale > room.width();
        const bool down = canvas.height() * scale > room.height();
        room = whole - QSize(down ? verticalScrollBar()->sizeHint().width() : 0,
                             across ? horizontalScrollBar()->sizeHint().height() : 0);
    }
    fit =
        std::min({largest, room.width() / (width * trueSize), room.height() / (height * trueSize)});
    SetZoom(fit, QPoint(room.width() / 2, room.height() / 2));
    ScrollTo((bounds.m_xMin + bounds.m_xMax) / 2.0, (bounds.m_yMin + bounds.m_yMax) / 2.0,
             QPoint(room.width() / 2, room.height() / 2));
}

void CSkemtorView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        // The event comes through the viewport, in its coordinates.
        const QPoint at = event->position().toPoint();
        SetZoom(m_zoom * std::pow(kZoomStep, steps), at);
    }
    event->accept();
}

void CSkemtorView::SetFlows(const CFlowDisplay& flows) {
    const double seconds = m_flows.seconds;
    m_flows = flows;
    m_flows.seconds = seconds;
    SyncFlowPictures();
    m_canvas->update();
}

QString CSkemtorView::ToolTipAt(QPoint canvasPixel) const {
    // A step of a run on display is no solution to tell.
    if (!m_flows.tooltips || m_flows.Step(m_app) != nullptr) return {};
    const CPointL at = ToLogical(canvasPixel);
    return QString::fromStdString(CResultTooltip::At(at.x, at.y, m_doc, m_app));
}

void CSkemtorView::SyncFlowPictures() {
    m_legend->Sync();
    const bool moving = m_flows.MovesArrows(m_app) && isVisible();
    if (moving && !m_flowTimer.isActive()) {
        m_flowClock.start();
        m_flowTimer.start();
    } else if (!moving && m_flowTimer.isActive()) {
        m_flowTimer.stop();
    }
}

void CSkemtorView::FlowTick() {
    if (!m_flows.MovesArrows(m_app) || !isVisible()) {
        m_flowTimer.stop();
        m_canvas->update();
        return;
    }
    m_flows.seconds += m_flowClock.restart() / 1000.0;
    m_canvas->update();
}

void CSkemtorView::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    m_flowTimer.stop();
}

void CSkemtorView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    m_legend->Sync();
}

void CSkemtorView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    SyncFlowPictures();
    // The window's layout gives the pane its final size only after it shows.
    if (m_pendingFit > 0)
        QTimer::singleShot(0, this, [this] {
            if (m_pendingFit > 0) FitToWindow(m_pendingFit);
        });
}

CPointL CSkemtorView::ToLogical(QPoint pixel) const {
    const double scale = PixelsPerUnit();
    return {m_origin.x + static_cast<int>(std::lround(pixel.x() / scale)),
            m_origin.y - static_cast<int>(std::lround(pixel.y() / scale))};
}

QPoint CSkemtorView::ToPixel(CPointL point) const {
    const double scale = PixelsPerUnit();
    return {static_cast<int>(std::lround((point.x - m_origin.x) * scale)),
            static_cast<int>(std::lround((m_origin.y - point.y) * scale))};
}

bool CSkemtorView::IsInsideViewport(QPoint canvasPixel) const {
    return viewport()->rect().contains(m_canvas->mapTo(viewport(), canvasPixel));
}

void CSkemtorView::DrawDiagram(QPainter& painter, double pixelsPerUnit, bool withGhost) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(pixelsPerUnit, -pixelsPerUnit);
    {
        CPainterSurface surface(painter, true);
        if (withGhost) {
            // On screen, what is too small to read at this zoom is left out.
            CDetailSurface detail(surface, pixelsPerUnit);
            CDiagramPainter::Draw(detail, m_doc, m_app, m_flows);
            if (m_app.m_tool != CSkemtorApp::Tool::Pointer) m_editor.DrawGhost(surface);
        } else {
            // A picture or a page holds still.
            CFlowDisplay still = m_flows;
            still.animated = false;
            CDiagramPainter::Draw(surface, m_doc, m_app, still);
            // The colours' legend, which the pane shows in its corner, goes below the
            // diagram's lowest element, clear of the labels under it.
            const auto legend = CFlowLegend::Blocks(m_flows, m_app);
            if (!legend.empty()) {
                const CRectL elements = CDiagramPainter::Bounds(m_doc, m_app, 0);
                CFlowLegend::Draw(surface, legend, elements.m_xMin,
                                  elements.m_yMin - kPictureLegendGap, -1);
            }
        }
    }
    painter.restore();
}

void CSkemtorView::CanvasResized() {
    const double scale = PixelsPerUnit();
    // The canvas reaches past its set size wherever the diagram draws, labels of the
    // results shown included (with the picture's border): beyond the right and the lower
    // edge, and before the left and the upper edge, where the canvas's corner moves out
    // so that nothing drawn there is lost.
    CPointL origin{0, 0};
    int right = m_app.m_canvasSize.width;
    int bottom = -m_app.m_canvasSize.height;
    if (!isEmpty(m_doc)) {
        const CRectL bounds = CDiagramExporter::PictureBounds(*this);
        const int margin = CDiagramExporter::kMargin;
        if (bounds.m_xMin + margin < 0) origin.x = bounds.m_xMin;
        if (bounds.m_yMax - margin > 0) origin.y = bounds.m_yMax;
        right = std::max(right, bounds.m_xMax);
        bottom = std::min(bottom, bounds.m_yMin);
    }
    const CPointL moved{origin.x - m_origin.x, origin.y - m_origin.y};
    m_origin = origin;
    m_canvasUnits = QSize(right - origin.x, origin.y - bottom);
    m_canvas->resize(static_cast<int>(std::lround(m_canvasUnits.width() * scale)),
                     static_cast<int>(std::lround(m_canvasUnits.height() * scale)));
    // What is on the screen stays there when the corner moves.
    if (moved.x != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        static_cast<int>(std::lround(moved.x * scale)));
    if (moved.y != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                      static_cast<int>(std::lround(moved.y * scale)));
    if (moved.x != 0 || moved.y != 0) m_canvas->update();
    // Called whenever the results or the mode change: the legend and the clock follow.
    SyncFlowPictures();
}

void CSkemtorView::SetCursorHidden(bool hidden) {
    if (hidden)
        m_canvas->setCursor(Qt::BlankCursor);
    else
        m_canvas->unsetCursor();
}

void CSkemtorView::SetMouseCaptured(bool captured) {
    // A grab on a hidden widget would take the mouse from the whole desktop.
    if (captured && m_canvas->isVisible())
        m_canvas->grabMouse();
    else if (!captured && QWidget::mouseGrabber() == m_canvas)
        m_canvas->releaseMouse();
}

void CSkemtorView::GhostChanged() {
    m_canvas->update();
}
