/*
 * Builds and drives the main window. Toolbars and menus are made from CMenuLayout specs and filled
 * with QActions taken from the command registry, and the diagram and plot panes sit in a vertical
 * splitter above a separate analysis status bar. The Analysis, Measurement and Options menus are
 * rebuilt for the present mode each time any menu is about to show, and the recent files sit
 * between two marker actions in the File menu. A 250 ms timer calls IdleUpdate, which copies
 * command states, the modified mark, the mode name and the analysis text from the app. Close
 * requests and dropped .tvx files go to the onCloseRequested and onFileDropped callbacks.
 */
#include "app/CMainFrame.h"

#include "view/CVoltagePlotView.h"

#include "app/CCommandRegistry.h"
#include "app/CRecentFileList.h"
#include "model/ModeTraits.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using Entry = CMenuLayout::Entry;
using Mode = CSkemtorApp::Mode;

namespace {

// Separators belong to the menu that shows them; command actions to the registry.
void takeOut(QMenu* menu, QAction* action) {
    menu->removeAction(action);
    // Only an action without valid data is deleted, so a registry action taken out here can be
    // inserted again by a later rebuild.
    if (!action->data().isValid()) delete action;
}

// The three lock indicators of the status bar; the toolkit cannot read the keyboard's
// lock state, so they keep their place and stay blank.
QLabel* indicator(QWidget* parent, const char* sizeText) {
    auto* label = new QLabel(parent);
    // The width fits the sample text plus 8 pixels, so the blank label keeps the room its text
    // would need.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(sizeText)) +
                           8);
    return label;
}

} // namespace

CMainFrame::CMainFrame(CSkemtorApp& app, CSkemtorDoc& doc, CCommandRegistry& commands,
                       CUserInterface& ui, std::function<void(int code)> reportError)
    : m_app(app), m_doc(doc), m_commands(commands), m_ui(ui),
      m_reportError(std::move(reportError)) {
    setObjectName(QStringLiteral("mainFrame"));
    // Toolbars and menus take the same QAction pointers from the registry, so a command's enabled
    // or checked state shows alike in both.
    m_standardBar = BuildToolBar("standardToolBar", CMenuLayout::StandardToolBar());
    m_elementBar = BuildToolBar("elementToolBar", CMenuLayout::ElementToolBar());
    BuildStatusBars();
    BuildPanes();
    BuildMenus();
    // The accelerators that no menu shows.
    for (CommandId id : {CommandId::NextPane, CommandId::PreviousPane})
        if (QAction* action = m_commands.Action(id)) addAction(action);
    // Without this, dragEnterEvent and dropEvent never receive dragged files.
    setAcceptDrops(true);
    resize(900, 650);

    m_idle = new QTimer(this);
    m_idle->setInterval(250);
    connect(m_idle, &QTimer::timeout, this, &CMainFrame::IdleUpdate);
    m_idle->start();
    // Called once now so the panes and commands show the right state before the first tick.
    IdleUpdate();
}

QToolBar* CMainFrame::BuildToolBar(const char* name, const std::vector<Entry>& buttons) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(CToolbarIcons::kWidth, CToolbarIcons::kHeight));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const Entry& entry : buttons) {
        // A command entry whose id has no action in the registry adds no button.
        if (entry.kind == Entry::Kind::Separator)
            bar->addSeparator();
        else if (QAction* action = m_commands.Action(entry.id))
            bar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void CMainFrame::BuildStatusBars() {
    m_messagePane = new QLabel(QStringLiteral("Ready"), this);
    m_messagePane->setObjectName(QStringLiteral("messagePane"));
    // Stretch 1 gives the message pane all the width the permanent widgets leave.
    statusBar()->addWidget(m_messagePane, 1);
    m_modePane = new QLabel(this);
    m_modePane->setObjectName(QStringLiteral("modePane"));
    // Sized for kModePaneSizeText, so a changing mode name does not shift the other indicators.
    m_modePane->setMinimumWidth(
        m_modePane->fontMetrics().horizontalAdvance(QString::fromLatin1(kModePaneSizeText)) + 8);
    statusBar()->addPermanentWidget(m_modePane);
    statusBar()->addPermanentWidget(indicator(this, "CAP"));
    statusBar()->addPermanentWidget(indicator(this, "NUM"));
    statusBar()->addPermanentWidget(indicator(this, "SCRL"));
}

void CMainFrame::BuildPanes() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Vertical, central);
    m_splitter->setObjectName(QStringLiteral("panes"));
    m_splitter->setChildrenCollapsible(true);
    m_diagram = CPanes::CreateDiagramPane(m_splitter, m_app, m_doc, m_ui);
    m_plot = CPanes::CreatePlotPane(m_splitter, m_app, m_reportError);
    m_splitter->addWidget(m_diagram.widget);
    m_splitter->addWidget(m_plot);
    // When the window grows, the diagram takes the extra height and the plot keeps its size.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // The plot pane starts with no height; dragging the bar up shows it.
    m_splitter->setSizes({1 << 20, 0});
    layout->addWidget(m_splitter, 1);

    m_analysisBar = new QStatusBar(central);
    m_analysisBar->setObjectName(QStringLiteral("analysisStatusBar"));
    m_analysisBar->setSizeGripEnabled(false);
    // The style sheet removes the frame Qt draws around each status bar item.
    m_analysisBar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    m_analysisText = new QLabel(central);
    m_analysisText->setObjectName(QStringLiteral("analysisText"));
    m_analysisBar->addWidget(m_analysisText, 1);
    layout->addWidget(m_analysisBar);
    setCentralWidget(central);
    m_diagram.widget->setFocus();
}

void CMainFrame::BuildMenus() {
    for (const CMenuLayout::Menu& spec : CMenuLayout::MenuBar()) {
        QMenu* menu = menuBar()->addMenu(spec.title);
        Fill(menu, spec.entries);
        m_menus.push_back(menu);
        // Every menu opening re-reads the mode and the command rules first.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            RebuildModeMenus();
            SetRecentFiles(m_recentFiles);
            m_commands.Update();
        });
    }
    // The menus get their mode items once now, and the empty list puts the grayed placeholder in
    // place.
    RebuildModeMenus();
    SetRecentFiles({});
}

void CMainFrame::Fill(QMenu* menu, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) AddEntry(menu, entry, nullptr);
}

void CMainFrame::AddEntry(QMenu* menu, const Entry& entry, QAction* before) {
    switch (entry.kind) {
    case Entry::Kind::Separator: {
        // A null `before` appends the separator at the end.
        QAction* separator = menu->insertSeparator(before);
        // The separator after the recent files closes their section.
        if (m_recentStart != nullptr && m_recentEnd == nullptr) m_recentEnd = separator;
        break;
    }
    case Entry::Kind::Command:
        if (QAction* action = m_commands.Action(entry.id)) menu->insertAction(before, action);
        break;
    case Entry::Kind::Submenu: {
        auto* sub = new QMenu(entry.title, menu);
        Fill(sub, entry.children);
        menu->insertMenu(before, sub);
        break;
    }
    case Entry::Kind::RecentFiles:
        // The recent entries go between the item before this place and the next separator.
        m_recentStart = menu->actions().isEmpty() ? nullptr : menu->actions().constLast();
        m_recentEnd = nullptr;
        break;
    }
}

void CMainFrame::SetRecentFiles(const QStringList& files) {
    m_recentFiles = files;
    QMenu* file = TopMenu(CMenuLayout::kFile);
    // The list is stored before this check, so the next menu opening uses it even when the markers
    // are not yet set.
    if (m_recentStart == nullptr || m_recentEnd == nullptr) return;
    const CommandId ids[] = {CommandId::FileRecent1, CommandId::FileRecent2, CommandId::FileRecent3,
                             CommandId::FileRecent4};
    // Every recent action is removed first, so entries from a longer earlier list do not stay
    // behind.
    for (CommandId id : ids)
        if (QAction* action = m_commands.Action(id)) file->removeAction(action);
    for (int i = 0; i < CRecentFileList::kSize; ++i) {
        QAction* action = m_commands.Action(ids[i]);
        if (action == nullptr) continue;
        // With two files, entries 0 and 1 get their texts and the rest are left out of the menu;
        // with none, only the first appears.
        if (i < files.size()) {
            action->setText(CRecentFileList::MenuText(i, files.at(i)));
            action->setStatusTip(QStringLiteral("Open this document"));
        } else if (i == 0) {
            // An empty list still shows its place, grayed.
            action->setText(QStringLiteral("Recent File"));
        } else {
            continue;
        }
        // Inserting each one before the end separator, in index order, keeps the menu in list
        // order.
        file->insertAction(m_recentEnd, action);
    }
    // The registry refreshes its actions' states after they have been placed.
    m_commands.Update();
}

void CMainFrame::RebuildModeMenus() {
    const Mode mode = m_app.m_mode;
    auto offered = [this](const Entry& entry) {
        return !entry.onlyWithPowerFlowResults ||
               m_app.m_resultState == CSkemtorApp::kPowerFlowResults;
    };

    // Analysis: everything above the separator goes; the mode's items take its place,
    // then its "top" items become the first items.
    QMenu* analysis = TopMenu(CMenuLayout::kAnalysis);
    QAction* separator = nullptr;
    // The first separator divides the mode items from the fixed items below; without one,
    // separator stays null, every item is removed and the new items are appended.
    for (QAction* action : analysis->actions())
        if (action->isSeparator()) {
            separator = action;
            break;
        }
    // actions() returns a copy of the list, so removing items while walking it is allowed.
    for (QAction* action : analysis->actions()) {
        if (action == separator) break;
        takeOut(analysis, action);
    }
    const std::vector<Entry> items = CMenuLayout::AnalysisItems(mode);
    // Non-top items go in list order just above the separator.
    for (const Entry& entry : items)
        if (!entry.top && offered(entry)) AddEntry(analysis, entry, separator);
    // Each top item goes before the current first action, so top items end up in reverse list
    // order: A then B gives B above A.
    for (const Entry& entry : items)
        if (entry.top && offered(entry))
            AddEntry(analysis, entry,
                     analysis->actions().isEmpty() ? nullptr : analysis->actions().constFirst());

    QMenu* measurement = TopMenu(CMenuLayout::kMeasurement);
    // The Measurement menu is emptied completely and refilled for the mode.
    for (QAction* action : measurement->actions()) takeOut(measurement, action);
    for (const Entry& entry : CMenuLayout::MeasurementItems(mode))
        AddEntry(measurement, entry, nullptr);

    QMenu* options = TopMenu(CMenuLayout::kOptions);
    const QList<QAction*> optionActions = options->actions();
    // Index 0 is kept: the first Options item stays, and everything after it is replaced by the
    // mode's items.
    for (qsizetype i = 1; i < optionActions.size(); ++i) takeOut(options, optionActions.at(i));
    for (const Entry& entry : CMenuLayout::OptionsItems(mode)) AddEntry(options, entry, nullptr);
}

void CMainFrame::IdleUpdate() {
    m_commands.Update();
    // Each value is compared before it is set, so the tick leaves unchanged widgets alone.
    if (isWindowModified() != m_doc.IsModified()) setWindowModified(m_doc.IsModified());
    const QString mode = QString::fromLatin1(CModeTraits::Of(m_app.m_mode).name);
    if (m_modePane->text() != mode) m_modePane->setText(mode);
    const QString status = QString::fromStdString(m_app.m_statusText);
    if (m_analysisText->text() != status) m_analysisText->setText(status);
}

void CMainFrame::RedrawAllViews() {
    // update() only schedules a repaint; every descendant widget of both panes is scheduled too.
    for (QWidget* pane : {m_diagram.widget, m_plot}) {
        pane->update();
        for (QWidget* child : pane->findChildren<QWidget*>()) child->update();
    }
    // Followed by IdleUpdate so the status texts match at once rather than at the next tick.
    IdleUpdate();
}

void CMainFrame::RevealPlotPane() {
    const QList<int> sizes = m_splitter->sizes();
    // Acts only when the plot pane has zero height: a pane the user has already opened keeps its
    // size, and any other pane count is left alone.
    if (sizes.size() != 2 || sizes.at(1) > 0) return;
    // Before the window is first shown the panes have no sizes yet.
    const int total = std::max(sizes.at(0), m_splitter->height());
    // With a total of 601 the diagram gets 301 and the plot 300; taking the plot's half from the
    // total keeps the sum exact.
    m_splitter->setSizes({total - total / 2, total / 2});
}

void CMainFrame::SwitchPane() {
    // Focus on the diagram or any of its descendants counts as the diagram; focus elsewhere, or
    // none, sends focus to the diagram.
    const bool inDiagram =
        m_diagram.widget->isAncestorOf(focusWidget()) || focusWidget() == m_diagram.widget;
    QWidget* target = inDiagram ? m_plot : m_diagram.widget;
    target->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // With no callback the window closes; a callback returning false keeps it open.
    if (onCloseRequested && !onCloseRequested()) {
        event->ignore();
        return;
    }
    // Stopping the timer ends IdleUpdate calls once closing is accepted.
    m_idle->stop();
    event->accept();
}

QString CMainFrame::DroppedDocument(const QMimeData* data) {
    // The first local URL with a .tvx suffix, in any letter case, is taken; other dropped files
    // are ignored.
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).suffix().compare(QStringLiteral("tvx"), Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only when a document can be found in it.
    if (!DroppedDocument(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedDocument(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Without an onFileDropped callback the drop is accepted but opens nothing.
    if (onFileDropped) onFileDropped(path);
}
