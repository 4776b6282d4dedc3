// Sorting and filtering a result table as the results pane shows it: numbers by value,
// cells without a value last in both orders, text by text, rows kept by any cell.
#include "view/CResultTableFilter.h"
#include "view/CResultTableModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Buses with a voltage each (bus 7 without one) and a type.
CResultTable buses() {
    CResultTable t;
    t.title = "Buses";
    t.columns = {{"Bus", true}, {"V (p.u.)", true}, {"Type", false}};
    const struct {
        int bus;
        const char* v;
        const char* type;
    } rows[] = {{10, "0.9800", "PQ"},
                {2, "1.0450", "PV"},
                {7, "", "PQ"},
                {1, "1.0600", "slack"},
                {3, "-0.5000", "PV"}};
    for (const auto& r : rows)
        t.rows.push_back({{{std::to_string(r.bus), static_cast<double>(r.bus)},
                           {r.v, *r.v ? std::stod(r.v) : std::nan("")},
                           {r.type, std::nan("")}},
                          {CResultTable::Element::Kind::Bus, r.bus, 0, 0}});
    return t;
}

QStringList column(const QAbstractItemModel& model, int c) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row, c).data().toString();
    return texts;
}

TEST(ResultTableFilterTest, SortsNumbersByValueWithEmptyCellsLastEitherWay) {
    CResultTableModel model(buses());
    CResultTableFilter filter;
    filter.setSourceModel(&model);
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList shown;
    };
    const Case cases[] = {
        {0, Qt::AscendingOrder, {"1", "2", "3", "7", "10"}},
        {0, Qt::DescendingOrder, {"10", "7", "3", "2", "1"}},
        {1, Qt::AscendingOrder, {"-0.5000", "0.9800", "1.0450", "1.0600", ""}},
        {1, Qt::DescendingOrder, {"1.0600", "1.0450", "0.9800", "-0.5000", ""}},
        // Equal texts keep the table's order.
        {2, Qt::AscendingOrder, {"PQ", "PQ", "PV", "PV", "slack"}},
    };
    for (const Case& c : cases) {
        filter.sort(c.column, c.order);
        EXPECT_EQ(column(filter, c.column), c.shown) << c.column << " " << c.order;
    }
    filter.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(column(filter, 0), QStringList({"10", "7", "2", "3", "1"}));
}

TEST(ResultTableFilterTest, KeepsTheRowsWithTheTextInAnyCell) {
    CResultTableModel model(buses());
    CResultTableFilter filter;
    filter.setSourceModel(&model);
    filter.SetFilterText(QStringLiteral("pv"));
    EXPECT_EQ(column(filter, 0), QStringList({"2", "3"}));
    filter.SetFilterText(QStringLiteral("1.0"));
    EXPECT_EQ(column(filter, 0), QStringList({"2", "1"}));
    filter.SetFilterText(QString());
    EXPECT_EQ(filter.rowCount(), 5);
    // Numeric columns align right, text columns left; headers carry their units.
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "V (p.u.)");
}

} // namespace
