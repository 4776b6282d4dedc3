/*
 * Dock widget with one tab per result table, each tab a table view. Each view owns its model and
 * filter proxy as children, so deleting a page frees them too. SetTables rebuilds every tab, and
 * the filter field pushes its text into each tab's filter. The user's row changes reach
 * onRowChosen. ShowElement and SelectRowsOf select rows for an element chosen on the diagram,
 * setting m_selecting so that those selections are not echoed back. An event filter takes Ctrl+C
 * for the tables.
 */
#include "view/CResultsPane.h"

#include "view/CResultElementSelection.h"
#include "view/CResultTableFilter.h"
#include "view/CResultTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <map>
#include <set>

namespace {

CResultTableFilter* filterOf(const QTableView* view) {
    // A page's model is its filter proxy; a null view or a page that is not a table gives nullptr.
    return view != nullptr ? qobject_cast<CResultTableFilter*>(view->model()) : nullptr;
}

const CResultTableModel* sourceOf(const QTableView* view) {
    const CResultTableFilter* filter = filterOf(view);
    // The model under the proxy, which holds the rows as the table gives them.
    return filter != nullptr ? qobject_cast<const CResultTableModel*>(filter->sourceModel())
                             : nullptr;
}

} // namespace

CResultsPane::CResultsPane(QWidget* parent) : QDockWidget(QStringLiteral("Results"), parent) {
    setObjectName(QStringLiteral("resultsPane"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // The tabs fill the pane, with the filter field at their right.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("resultsTabs"));
    m_tabs->setDocumentMode(true);
    // The filter field is the tab widget's corner widget, placed at its top right.
    m_filter = new QLineEdit(m_tabs);
    m_filter->setObjectName(QStringLiteral("resultsFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setToolTip(QStringLiteral("Show only the rows that contain this text"));
    m_filter->setFixedWidth(200);
    m_tabs->setCornerWidget(m_filter, Qt::TopRightCorner);
    setWidget(m_tabs);
    // Each tab keeps its own filter, so a change is passed to every one of them.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int k = 0; k < m_tabs->count(); ++k)
            if (CResultTableFilter* filter = filterOf(View(k))) filter->SetFilterText(text);
    });
}

void CResultsPane::SetTables(std::vector<CResultTable> tables, const QString& analysis) {
    // The open tab's full text, count included, such as "Buses (12)"; it is empty when no tab is
    // open.
    const QString open =
        m_tabs->currentIndex() >= 0 ? m_tabs->tabText(m_tabs->currentIndex()) : QString();
    // Removing the tab comes before the delete; the page's model and filter go with it as its
    // children.
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
    m_tables = std::move(tables);
    // The pane's title names the analysis.
    setWindowTitle(m_tables.empty() ? QStringLiteral("Results")
                                    : QStringLiteral("Results: ") + analysis);
    int reopen = 0;
    for (std::size_t k = 0; k < m_tables.size(); ++k) {
        auto* view = new QTableView(m_tabs);
        // The model gets a copy of the table, while m_tables keeps the original for Tables().
        auto* model = new CResultTableModel(m_tables[k], view);
        auto* filter = new CResultTableFilter(view);
        filter->setSourceModel(model);
        // New tabs start filtered by the text already in the field.
        filter->SetFilterText(m_filter->text());
        view->setModel(filter);
        view->setSortingEnabled(true);
        // Column -1 means no sort column, so rows stay in the table's order until a header is
        // clicked.
        view->sortByColumn(-1, Qt::AscendingOrder); // the table's own order until asked
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setAlternatingRowColors(true);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        view->horizontalHeader()->setHighlightSections(false);
        // Columns as wide as their header and the first rows: measuring every row of a
        // large case would cost more than the rest of filling the pane.
        view->horizontalHeader()->setResizeContentsPrecision(40);
        view->resizeColumnsToContents();
        // The pane filters the view's keys so that Ctrl+C reaches eventFilter.
        view->installEventFilter(this);
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, view] { RowChanged(view); });
        const QString title = QString::fromStdString(m_tables[k].title);
        view->setObjectName(QStringLiteral("resultsTable") + QString::number(k));
        m_tabs->addTab(view, QStringLiteral("%1 (%2)").arg(title).arg(m_tables[k].rows.size()));
        // A tab reopens when its text is the same or its title is: "Buses (12)" open reopens
        // "Buses (14)". If several tabs match, the last one is chosen.
        if (m_tabs->tabText(static_cast<int>(k)) == open ||
            (!open.isEmpty() && open.startsWith(title + QStringLiteral(" ("))))
            reopen = static_cast<int>(k);
    }
    // When no tab matches, the first tab opens.
    if (m_tabs->count() > 0) m_tabs->setCurrentIndex(reopen);
}

int CResultsPane::CurrentIndex() const {
    return m_tabs->currentIndex();
}

void CResultsPane::SetCurrentIndex(int index) {
    m_tabs->setCurrentIndex(index);
}

QTableView* CResultsPane::View(int index) const {
    return qobject_cast<QTableView*>(m_tabs->widget(index));
}

QString CResultsPane::SelectionText() const {
    const QTableView* view = CurrentView();
    if (view == nullptr) return {};
    // Indexes of the proxy, so their rows are the rows as shown after sorting and filtering.
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    // Rows and columns as shown: sorted and with the columns in their visual order.
    std::map<int, std::map<int, QString>> cells; // shown row -> visual column -> text
    std::set<int> columns;
    for (const QModelIndex& index : selected) {
        const int visual = view->horizontalHeader()->visualIndex(index.column());
        cells[index.row()][visual] = index.data().toString();
        columns.insert(visual);
    }
    QStringList lines;
    QStringList headers;
    for (int visual : columns)
        headers << view->model()
                       ->headerData(view->horizontalHeader()->logicalIndex(visual), Qt::Horizontal)
                       .toString();
    lines << headers.join(QLatin1Char('\t'));
    for (const auto& [row, texts] : cells) {
        QStringList fields;
        for (int visual : columns) {
            const auto found = texts.find(visual);
            // A row whose selection skips a column still gets an empty field there, so every line
            // has one field per header: cells in rows 2 and 5 under columns B and D give "B\tD"
            // and two lines.
            fields << (found != texts.end() ? found->second : QString());
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    // The text ends with a newline after its last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CResultsPane::CopySelection() {
    const QString text = SelectionText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool CResultsPane::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+C belongs to the table, even where a window-wide command claims it.
    if (qobject_cast<QTableView*>(watched) != nullptr &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            event->accept();
            if (event->type() == QEvent::KeyPress) CopySelection();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void CResultsPane::RowChanged(const QTableView* view) {
    // Programmatic selections, or a pane with no listener, tell nobody.
    if (m_selecting || !onRowChosen) return;
    const CResultTableModel* model = sourceOf(view);
    const CResultTableFilter* filter = filterOf(view);
    const QModelIndex current = view->selectionModel()->currentIndex();
    if (model == nullptr || !current.isValid()) return;
    // The shown row is mapped through the proxy, because sorting and filtering change row numbers.
    const int row = filter->mapToSource(current).row();
    if (row < 0 || row >= static_cast<int>(model->Table().rows.size())) return;
    onRowChosen(model->Table().rows[static_cast<std::size_t>(row)].element);
}

bool CResultsPane::SelectRowsOf(int tab, const CResultTable::Element& element) {
    QTableView* view = View(tab);
    const CResultTableModel* model = sourceOf(view);
    CResultTableFilter* filter = filterOf(view);
    if (model == nullptr) return false;
    QItemSelection selection;
    QModelIndex first;
    const auto& rows = model->Table().rows;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Only rows that survive the filter can be selected; a row filtered out is skipped.
        if (!CResultElementSelection::Describes(rows[k].element, element)) continue;
        const QModelIndex shown = filter->mapFromSource(model->index(static_cast<int>(k), 0));
        if (!shown.isValid()) continue; // filtered out
        // Each matching row is selected from its first shown column to its last.
        selection.select(shown, shown.siblingAtColumn(filter->columnCount() - 1));
        // `first` is the topmost matching row as shown, the one made current and scrolled to.
        if (!first.isValid() || shown.row() < first.row()) first = shown;
    }
    if (!first.isValid()) return false;
    // The flag covers the tab switch and the current-row change, which would otherwise call
    // onRowChosen.
    m_selecting = true;
    if (m_tabs->currentIndex() != tab) m_tabs->setCurrentIndex(tab);
    // NoUpdate moves the current index without touching the selection, which the next line then
    // replaces.
    view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(first);
    m_selecting = false;
    return true;
}

void CResultsPane::ShowElement(const CResultTable::Element& element) {
    if (m_tabs->count() == 0) return;
    // The open tab is searched first; the index falls back to 0 if it is negative.
    const int open = std::max(CurrentIndex(), 0);
    if (element.kind != CResultTable::Element::Kind::None) {
        // The user's own selection stays while its current row describes the element.
        if (const QTableView* view = CurrentView()) {
            const QModelIndex current = view->selectionModel()->currentIndex();
            const CResultTableModel* model = sourceOf(view);
            // A selection that is the user's own and whose current row already describes the
            // element is left as it is, even in another row order.
            if (current.isValid() && model != nullptr &&
                view->selectionModel()->isSelected(current)) {
                const int row = filterOf(view)->mapToSource(current).row();
                if (row >= 0 && row < static_cast<int>(model->Table().rows.size()) &&
                    CResultElementSelection::Describes(
                        model->Table().rows[static_cast<std::size_t>(row)].element, element))
                    return;
            }
        }
        // The open tab is tried first, then the others from left to right; the first with a match
        // takes the selection.
        if (SelectRowsOf(open, element)) return;
        for (int k = 0; k < m_tabs->count(); ++k)
            if (k != open && SelectRowsOf(k, element)) return;
    }
    // Reached for Kind::None or when no table has a row for the element: the open table's
    // selection is cleared without calling onRowChosen.
    if (QTableView* view = CurrentView()) {
        m_selecting = true;
        view->selectionModel()->clear();
        m_selecting = false;
    }
}
