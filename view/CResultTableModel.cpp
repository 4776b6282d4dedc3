/*
 * Table model over one CResultTable, kept by value. The model is flat: a valid parent has no rows
 * or columns. Cells give their text for display and their number for sorting, and columns align by
 * whether they are numeric.
 */
#include "view/CResultTableModel.h"

#include <cstddef>

CResultTableModel::CResultTableModel(CResultTable table, QObject* parent)
    : QAbstractTableModel(parent), m_table(std::move(table)) {}

int CResultTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_table.rows.size());
}

int CResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_table.columns.size());
}

QVariant CResultTableModel::data(const QModelIndex& index, int role) const {
    // An index outside the table gives an empty value rather than reading past the vectors.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto& row = m_table.rows[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    const CResultTable::Cell empty;
    // A row with fewer cells than there are columns shows a default empty cell in the missing
    // places.
    const CResultTable::Cell& cell = column < row.cells.size() ? row.cells[column] : empty;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cell.text);
    case kSortRole:
        // The cell's value is returned as it is, so a text cell's NaN reaches the filter's
        // ordering.
        return cell.value;
    case Qt::TextAlignmentRole:
        return m_table.columns[column].numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // The vertical header numbers rows from 1; any section number is accepted.
    if (orientation == Qt::Vertical) return section + 1;
    // A horizontal section outside the columns gives no header.
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromStdString(m_table.columns[static_cast<std::size_t>(section)].header);
}
