/*
 * Shows a WLS/LAV comparison in two read-only tables on tabs, one row per compared meter and one
 * per bus, under a summary label and above a Close button. Helper functions build the cells: plain
 * text cells, and numeric cells that sort by the stored double rather than by the shown text, with
 * NaN shown as "critical". Each table is filled row by row in the comparison's order, and sorting
 * is switched on only afterwards, so rows do not move while they are being filled.
 */
#include "dialogs/DialogEstimatorComparison.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A cell that sorts by its number when it has one.
QTableWidgetItem* cell(const QString& text) {
    // The flags leave the item enabled and selectable but not editable; the table also blocks
    // editing through its edit triggers.
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Sorts by its value, not by the text shown; a critical meter's residual (no number)
// sorts below every number.
class NumericItem : public QTableWidgetItem {
public:
    NumericItem(const QString& text, double value) : QTableWidgetItem(text), m_value(value) {}
    bool operator<(const QTableWidgetItem& other) const override {
        // Against an item that is not numeric, the comparison falls back to QTableWidgetItem's
        // text ordering.
        const auto* numeric = dynamic_cast<const NumericItem*>(&other);
        if (numeric == nullptr) return QTableWidgetItem::operator<(other);
        // A NaN is less than any number but not less than another NaN, so two critical cells
        // compare equal. For example, NaN < 0.3 is true and 0.3 < NaN is false.
        if (std::isnan(m_value)) return !std::isnan(numeric->m_value);
        return !std::isnan(numeric->m_value) && m_value < numeric->m_value;
    }

private:
    double m_value;
};

QTableWidgetItem* number(double value, int decimals) {
    // The decimals are fixed per column; for example, 1.234567 with 5 decimals shows as 1.23457.
    auto* item = new NumericItem(std::isnan(value) ? QStringLiteral("critical")
                                                   : QString::number(value, 'f', decimals),
                                 value);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidget* table(const QStringList& headers, int rows, QWidget* parent) {
    // The column count comes from the header list, and the rows exist up front so setItem can fill
    // them by index.
    auto* t = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

void finish(QTableWidget* t) {
    t->resizeColumnsToContents();
    t->horizontalHeader()->setStretchLastSection(true);
    // Sortable by a click on a heading; shown first in the estimators' order.
    t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabled last, because a table with sorting on reorders rows as setItem inserts each item.
    t->setSortingEnabled(true);
}

} // namespace

CDialogEstimatorComparison::CDialogEstimatorComparison(const CEstimatorComparison& c,
                                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("WLS and LAV Side by Side"));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(
        QString::fromStdString(c.Summary()) +
            QStringLiteral(" WLS flags a normalized residual above %1; LAV leaves out the meters "
                           "its estimate does not fit. Click a heading to sort.")
                .arg(c.threshold),
        this);
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto* tabs = new QTabWidget(this);
    m_meters =
        table({QStringLiteral("Meter"), QStringLiteral("Measured"), QStringLiteral("WLS estimate"),
               QStringLiteral("WLS |rN|"), QStringLiteral("WLS flags"),
               QStringLiteral("LAV estimate"), QStringLiteral("LAV flags")},
              static_cast<int>(c.meters.size()), tabs);
    m_meters->setObjectName(QStringLiteral("comparedMeters"));
    // Light orange marks the WLS columns and light red marks the LAV columns.
    const QColor wlsShade(255, 235, 200), lavShade(255, 210, 210);
    for (int row = 0; row < m_meters->rowCount(); ++row) {
        const CEstimatorComparison::Meter& m = c.meters[static_cast<std::size_t>(row)];
        m_meters->setItem(row, 0, cell(QString::fromStdString(m.place.Text())));
        m_meters->setItem(row, 1, number(m.measured, 5));
        m_meters->setItem(row, 2, number(m.wlsEstimate, 5));
        m_meters->setItem(row, 3, number(m.wlsResidual, 2));
        m_meters->setItem(row, 4, cell(m.wlsFlagged ? QStringLiteral("bad") : QString()));
        m_meters->setItem(row, 5, number(m.lavEstimate, 5));
        m_meters->setItem(row, 6, cell(m.lavFlagged ? QStringLiteral("bad") : QString()));
        // Only the cells of the estimator that flagged the meter are shaded; the Meter and
        // Measured cells stay plain.
        if (m.wlsFlagged)
            for (int col : {2, 3, 4}) m_meters->item(row, col)->setBackground(wlsShade);
        if (m.lavFlagged)
            for (int col : {5, 6}) m_meters->item(row, col)->setBackground(lavShade);
    }
    finish(m_meters);
    tabs->addTab(m_meters, QStringLiteral("&Meters"));

    m_buses = table({QStringLiteral("Bus"), QStringLiteral("WLS V (p.u.)"),
                     QStringLiteral("WLS angle (°)"), QStringLiteral("LAV V (p.u.)"),
                     QStringLiteral("LAV angle (°)")},
                    static_cast<int>(c.buses.size()), tabs);
    m_buses->setObjectName(QStringLiteral("comparedBuses"));
    for (int row = 0; row < m_buses->rowCount(); ++row) {
        const CEstimatorComparison::Bus& b = c.buses[static_cast<std::size_t>(row)];
        // Bus numbers are NumericItems with 0 decimals, so they sort as numbers (9 before 10) and
        // not as text.
        m_buses->setItem(row, 0, number(b.number, 0));
        m_buses->setItem(row, 1, number(b.wlsVoltage, 4));
        m_buses->setItem(row, 2, number(b.wlsAngle, 2));
        m_buses->setItem(row, 3, number(b.lavVoltage, 4));
        m_buses->setItem(row, 4, number(b.lavAngle, 2));
    }
    finish(m_buses);
    tabs->addTab(m_buses, QStringLiteral("&Buses"));
    layout->addWidget(tabs, 1);

    // There is only a Close button, wired to reject; the dialog has nothing to accept.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(700, 520);
}
