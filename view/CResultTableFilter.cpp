/*
 * Sort and filter proxy over a CResultTableModel. Ordering compares each cell's kSortRole number
 * and falls back to locale-aware text only when neither cell has one. The filter keeps a row when
 * any column's display text contains the trimmed filter text.
 */
#include "view/CResultTableFilter.h"

#include "view/CResultTableModel.h"

#include <cmath>

CResultTableFilter::CResultTableFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void CResultTableFilter::SetFilterText(const QString& text) {
    if (text == m_filter) return;
    m_filter = text.trimmed();
    // Filtering runs again over all rows, now with the new text.
    invalidateFilter();
}

bool CResultTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const double a = left.data(CResultTableModel::kSortRole).toDouble();
    const double b = right.data(CResultTableModel::kSortRole).toDouble();
    // A NaN sort value marks a cell with no number.
    const bool haveA = !std::isnan(a), haveB = !std::isnan(b);
    if (haveA || haveB) {
        // Cells without a value go last whichever way the column is sorted.
        if (haveA != haveB) return (sortOrder() == Qt::AscendingOrder) ? haveA : haveB;
        if (a != b) return a < b;
    } else {
        const int order =
            QString::localeAwareCompare(left.data().toString(), right.data().toString());
        if (order != 0) return order < 0;
    }
    // Equal cells keep the table's order (the sort is stable).
    return false;
}

bool CResultTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // An empty filter keeps every row without reading any cells.
    if (m_filter.isEmpty()) return true;
    const QAbstractItemModel* model = sourceModel();
    for (int column = 0; column < model->columnCount(sourceParent); ++column)
        if (model->index(sourceRow, column, sourceParent)
                .data()
                .toString()
                .contains(m_filter, Qt::CaseInsensitive))
            return true;
    return false;
}
