#pragma once

#include "exchange/BadDataElimination.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// "Bad Data Elimination": the steps of an elimination, one row per estimate (the meter
// removed before it, the meters left, J with its chi-square threshold and verdict, the
// largest normalized residual and its meter), then why it stopped and why critical
// meters are never removed. The row of a step that found a meter to remove is marked.
// Modeless: the diagram behind it shows the last estimate.
class CDialogBadDataElimination : public QDialog {
    Q_OBJECT
public:
    explicit CDialogBadDataElimination(const CBadDataElimination::Result& result,
                                       QWidget* parent = nullptr);

    QTableWidget* Steps() const { return m_steps; }
    QString OutcomeText() const;

private:
    QTableWidget* m_steps = nullptr;
    QLabel* m_outcome = nullptr;
};
