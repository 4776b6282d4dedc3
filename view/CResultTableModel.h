#pragma once

#include "exchange/ResultTable.h"

#include <QAbstractTableModel>

// One result table for a table view: each cell's text as shown (right-aligned in the
// numeric columns), its sort value under kSortRole (not a number for text and empty
// cells), and the headers with their units.
class CResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit CResultTableModel(CResultTable table, QObject* parent = nullptr);

    const CResultTable& Table() const { return m_table; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    CResultTable m_table;
};
