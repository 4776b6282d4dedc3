/*
 * Shows the flow legend as a click-through overlay in the bottom-right corner of its parent, sized
 * by measuring the legend on a scratch image.
 */
#include "view/CFlowLegendWidget.h"

#include "editor/FlowLegend.h"
#include "view/CPainterSurface.h"
#include "view/CSkemtorView.h"

#include <QPainter>

CFlowLegendWidget::CFlowLegendWidget(CSkemtorView& view, QWidget* parent)
    : QWidget(parent), m_view(view) {
    // Clicks pass through to the diagram beneath the legend.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("flowLegend"));
    hide();
}

void CFlowLegendWidget::Sync() {
    const auto blocks = CFlowLegend::Blocks(m_view.Flows(), m_view.App());
    // With nothing to show, the legend is hidden and keeps its old size.
    if (blocks.empty()) {
        hide();
        return;
    }
    QPainter measuring;
    // A 1×1 image gives the painter a device for measuring text without painting anything visible.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    measuring.begin(&scratch);
    CFlowLegend::Size size;
    {
        CPainterSurface surface(measuring, false);
        size = CFlowLegend::Measure(surface, blocks);
    }
    measuring.end();
    const QWidget* pane = parentWidget();
    resize(size.width + 1, size.height + 1);
    // The floor of 0 keeps the legend's corner inside a parent that is smaller than the legend.
    move(std::max(0, pane->width() - width() - kMargin),
         std::max(0, pane->height() - height() - kMargin));
    raise();
    show();
    update();
}

void CFlowLegendWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CPainterSurface surface(painter, false);
    // The blocks are rebuilt on every paint; only the size and the place come from the last Sync.
    CFlowLegend::Draw(surface, CFlowLegend::Blocks(m_view.Flows(), m_view.App()), 0, 0, +1);
}
