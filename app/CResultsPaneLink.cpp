/*
 * Creates the results pane docked in the main frame, restores its dock area and visibility from
 * the profile, and writes both back whenever they change. Refresh reloads the tables from the
 * result files in the current directory, but while the pane is hidden and results exist it only
 * marks them stale. Showing the pane, through SetShown or the dock's own visibility signal, then
 * does the deferred refresh. Sync, run after redraws, refreshes when the application's result
 * state differs from the one last shown; otherwise it only reselects the rows of the element
 * selected on the diagram. A row chosen in the pane selects that element on the diagram and
 * scrolls to it.
 */
#include "app/CResultsPaneLink.h"

#include "app/CMainFrame.h"
#include "exchange/ResultTables.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "view/CResultElementSelection.h"
#include "view/CResultsPane.h"
#include "view/CSkemtorView.h"

#include <QSettings>

#include <filesystem>

CResultsPaneLink::CResultsPaneLink(CMainFrame& frame, CSkemtorDoc& doc, CSkemtorApp& app,
                                   QSettings& profile, std::function<void()> redraw)
    : m_doc(doc), m_app(app), m_profile(profile), m_frame(frame), m_redraw(std::move(redraw)) {
    m_pane = new CResultsPane(&frame);
    // Any stored value other than left, right or top, including one that is not a dock area at
    // all, docks the pane at the bottom.
    const int area =
        m_profile.value(QLatin1String(kAreaKey), int(Qt::BottomDockWidgetArea)).toInt();
    const Qt::DockWidgetArea where = area == Qt::LeftDockWidgetArea ||
                                             area == Qt::RightDockWidgetArea ||
                                             area == Qt::TopDockWidgetArea
                                         ? static_cast<Qt::DockWidgetArea>(area)
                                         : Qt::BottomDockWidgetArea;
    frame.addDockWidget(where, m_pane);
    m_pane->setVisible(m_profile.value(QLatin1String(kVisibleKey), false).toBool());
    QObject::connect(
        m_pane, &QDockWidget::dockLocationChanged, m_pane,
        [this](Qt::DockWidgetArea at) { m_profile.setValue(QLatin1String(kAreaKey), int(at)); });
    // The pane's own close button hides it as the View menu does.
    QObject::connect(m_pane, &QDockWidget::visibilityChanged, m_pane, [this](bool visible) {
        if (visible && m_stale) Refresh();
        m_profile.setValue(QLatin1String(kVisibleKey), !m_pane->isHidden());
    });
    m_pane->onRowChosen = [this](const CResultTable::Element& element) {
        const std::optional<CRectL> rect = CResultElementSelection::Select(m_doc, m_app, element);
        if (rect)
            if (CSkemtorView* view = m_frame.DiagramPane().view) {
                const QPoint a = view->ToPixel({rect->m_xMin, rect->m_yMax});
                const QPoint b = view->ToPixel({rect->m_xMax, rect->m_yMin});
                const QPoint centre = (a + b) / 2;
                // ensureVisible takes half-extents around a point: a selection 200 by 100 pixels
                // asks for margins of 140 and 90 around its centre, so the element and 40 pixels
                // around it come into view.
                view->ensureVisible(centre.x(), centre.y(), std::abs(b.x() - a.x()) / 2 + 40,
                                    std::abs(b.y() - a.y()) / 2 + 40);
            }
        if (m_redraw) m_redraw();
    };
}

bool CResultsPaneLink::IsShown() const {
    return !m_pane->isHidden();
}

void CResultsPaneLink::SetShown(bool shown) {
    m_pane->setVisible(shown);
    m_profile.setValue(QLatin1String(kVisibleKey), shown);
    if (shown && m_stale) Refresh();
}

void CResultsPaneLink::Refresh() {
    // Recorded even when the reading is deferred, so Sync does not refresh again for the same
    // state.
    m_shownState = m_app.m_resultState;
    // Reading the files is left for when the pane is shown.
    if (m_pane->isHidden() && m_app.m_resultState != CSkemtorApp::kNoResults) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const std::filesystem::path folder = std::filesystem::current_path();
    m_pane->SetTables(ResultTablesOf(m_doc, m_app, folder),
                      QString::fromStdString(ShownAnalysisName(m_app, folder)));
    m_pane->ShowElement(CResultElementSelection::Selected(m_doc));
}

void CResultsPaneLink::Sync() {
    if (m_app.m_resultState != m_shownState) {
        Refresh();
        return;
    }
    if (!m_pane->isHidden()) m_pane->ShowElement(CResultElementSelection::Selected(m_doc));
}

void CResultsPaneLink::CommandDone(CommandId id, bool analysis) {
    if (analysis || id == CommandId::RunMeterPlacement) Refresh();
}
