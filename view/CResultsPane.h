#pragma once

#include "exchange/ResultTable.h"

#include <QDockWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QTabWidget;
class QTableView;

// The results pane: a dockable window beside or below the diagram with one tab per
// table of the analysis shown, each a table view sorted by a click on any header
// (numbers by value) and filtered by the text in the filter field. Ctrl+C copies the
// selected cells with their headers as tab-separated text, which pastes into a
// spreadsheet. Choosing a row tells onRowChosen the element it describes; ShowElement
// selects the rows of an element chosen elsewhere without telling it.
class CResultsPane : public QDockWidget {
    Q_OBJECT
public:
    explicit CResultsPane(QWidget* parent = nullptr);

    // The tables of `analysis` ("Power Flow"), in place of the ones shown; none clears
    // the pane. The tab of the same title as the one open stays open.
    void SetTables(std::vector<CResultTable> tables, const QString& analysis);
    const std::vector<CResultTable>& Tables() const { return m_tables; }

    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    QTableView* View(int index) const;
    QTableView* CurrentView() const { return View(CurrentIndex()); }
    QLineEdit* FilterField() const { return m_filter; }
    QTabWidget* Tabs() const { return m_tabs; }

    // The selected cells of the open table as tab-separated lines: the headers of the
    // columns they span, then one line per row in the order shown; empty without a
    // selection.
    QString SelectionText() const;
    // Puts SelectionText() on the clipboard.
    void CopySelection();

    // Selects and shows the rows that describe `element`, in the open table or else in
    // the first table that has one; clears the selection when no row does.
    void ShowElement(const CResultTable::Element& element);

    // The element of the row chosen by the user.
    std::function<void(const CResultTable::Element&)> onRowChosen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RowChanged(const QTableView* view);
    bool SelectRowsOf(int tab, const CResultTable::Element& element);

    QLineEdit* m_filter = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::vector<CResultTable> m_tables;
    bool m_selecting = false; // rows selected for the diagram: not the user's choice
};
