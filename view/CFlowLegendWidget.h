#pragma once

#include <QWidget>

class CSkemtorView;

// The legend of the solved diagram's colours, in a corner of the diagram pane over the
// scrolling canvas (so it stays put while the diagram scrolls under it). It takes no
// mouse events: a click or a hover goes to the diagram under it.
class CFlowLegendWidget : public QWidget {
    Q_OBJECT
public:
    explicit CFlowLegendWidget(CSkemtorView& view, QWidget* parent);

    // Shows the legend that the view's pictures call for, sized to it, in the pane's
    // lower-right corner; hides it when there is none.
    void Sync();

    static constexpr int kMargin = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSkemtorView& m_view;
};
