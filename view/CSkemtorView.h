#pragma once

#include "editor/DiagramEditor.h"
#include "editor/EditorHost.h"
#include "editor/FlowDisplay.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QTimer>

class CDiagramCanvas;
class CFlowLegendWidget;
class CElementDialogRequests;
class CSkemtorDoc;
class CUserInterface;
class QPainter;

// The diagram pane: a scrolling canvas in logical units of 0.01 inch with y growing
// upward. The canvas's top-left corner is the origin, so the editor's points have
// x >= 0 and y <= 0, unless something is drawn beyond it (a label above an element at
// the top edge, a bus name left of one at the left edge): the corner then moves out
// to hold it. Editing is done by the toolkit-free diagram editor; this widget
// converts positions, keeps the scroll size in step with the canvas, hides the cursor
// while a tool is armed and paints the diagram with the armed tool's ghost over it.
// The screen shows the canvas at a zoom (1 at true size) that changes by steps, with
// Ctrl and the mouse wheel, or so that the whole diagram fits the pane.
class CSkemtorView : public QScrollArea, public CEditorHost {
    Q_OBJECT
public:
    CSkemtorView(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                 CElementDialogRequests& dialogs, QWidget* parent = nullptr);
    ~CSkemtorView() override;

    CDiagramEditor& Editor() { return m_editor; }
    CSkemtorDoc& Document() { return m_doc; }
    const CSkemtorApp& App() const { return m_app; }
    CDiagramCanvas& Canvas() { return *m_canvas; }

    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 5.0;
    static constexpr double kZoomStep = 1.25;

    // Device pixels per logical unit on the screen: a hundredth of the logical DPI at
    // true size, times the zoom.
    double PixelsPerUnit() const;
    double Zoom() const { return m_zoom; }
    // Sets the zoom (within the limits above), keeping the diagram point under
    // `viewportPixel` where it is on the screen.
    void SetZoom(double zoom, QPoint viewportPixel);
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    // The largest zoom, up to `largest`, at which the diagram with its labels fits the
    // pane, centred in it; true size at the canvas's top-left for an empty diagram. A
    // pane not yet shown fits once it is.
    void FitToWindow(double largest = kMaxZoom);
    // Canvas pixel <-> logical unit.
    CPointL ToLogical(QPoint canvasPixel) const;
    QPoint ToPixel(CPointL point) const;
    // The logical point at the canvas's top-left corner: (0, 0) unless the diagram draws
    // left of or above it.
    CPointL CanvasOrigin() const { return m_origin; }
    // Where the logical origin lies on the canvas, in pixels at the current zoom.
    QPointF CanvasOffset() const;
    bool IsInsideViewport(QPoint canvasPixel) const;

    // The diagram on any painter (screen, printer, picture) at `pixelsPerUnit`; the
    // ghost of the armed tool is drawn only on screen, where the texts and then the small
    // pictures too small to read at the zoom are left out (CDetailSurface).
    // A picture or a page (no ghost) holds the flow arrows still and carries the legend
    // of the flow colours kPictureLegendGap below the diagram's lowest element.
    void DrawDiagram(QPainter& painter, double pixelsPerUnit, bool withGhost);

    // The pictures of a solved power flow (arrows, colours, tooltips, moving arrows).
    // Pictures and printouts show them too, with still arrows. The moving arrows' clock
    // runs only while they are asked for, the pane is shown and results are on display.
    const CFlowDisplay& Flows() const { return m_flows; }
    void SetFlows(const CFlowDisplay& flows);
    bool FlowsMoving() const { return m_flowTimer.isActive(); }
    // The tooltip text over the canvas point: the results of the bus or branch there when
    // tooltips are asked for; empty otherwise.
    QString ToolTipAt(QPoint canvasPixel) const;
    static constexpr int kFlowFrameMs = 50;
    static constexpr int kPictureLegendGap = 60;

    // CEditorHost
    void CanvasResized() override;
    void SetCursorHidden(bool hidden) override;
    void SetMouseCaptured(bool captured) override;
    void GhostChanged() override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ScrollTo(double x, double y, QPoint viewportPixel);
    // The legend and the moving arrows' clock after a change of the pictures, the
    // results or the pane.
    void SyncFlowPictures();
    void FlowTick();

    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CDiagramCanvas* m_canvas;
    CDiagramEditor m_editor;
    double m_zoom = 1.0;
    CPointL m_origin{0, 0};
    QSize m_canvasUnits;     // the canvas's size in logical units
    double m_pendingFit = 0; // the `largest` of a fit asked for before the pane was shown
    CFlowDisplay m_flows;
    CFlowLegendWidget* m_legend;
    QTimer m_flowTimer;
    QElapsedTimer m_flowClock;
};
