#pragma once

#include "exchange/EstimatorComparison.h"

#include <QDialog>

class QTableWidget;

// "WLS and LAV Side by Side": the two estimates of the same meters in two sortable
// tables: Meters (place, measured, WLS estimate, normalized residual, flagged; LAV
// estimate, left out) and Buses (V and angle of both). A meter flagged by an estimator is
// shaded in that estimator's columns. Modeless.
class CDialogEstimatorComparison : public QDialog {
    Q_OBJECT
public:
    explicit CDialogEstimatorComparison(const CEstimatorComparison& comparison,
                                        QWidget* parent = nullptr);

    QTableWidget* Meters() const { return m_meters; }
    QTableWidget* Buses() const { return m_buses; }

private:
    QTableWidget* m_meters = nullptr;
    QTableWidget* m_buses = nullptr;
};
