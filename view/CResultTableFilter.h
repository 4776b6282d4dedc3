#pragma once

#include <QSortFilterProxyModel>

// Sorting and filtering of a result table: numeric columns sort by their values (cells
// without one after all others, in either order), text columns by their text; a row
// stays when any of its cells contains the filter text, letter case ignored.
class CResultTableFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CResultTableFilter(QObject* parent = nullptr);

    void SetFilterText(const QString& text);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_filter;
};
