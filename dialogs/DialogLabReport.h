#pragma once

#include "exchange/LabReport.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

// "Lab Report": the student's name for the report's title block, remembered by the
// caller for the next report, and the paper its PDF is laid out on (A4 or Letter).
class CDialogLabReport : public QDialog {
    Q_OBJECT
public:
    CDialogLabReport(const QString& name, CLabReport::PageSize pageSize, QWidget* parent = nullptr);

    // The name as typed, without leading and trailing blanks.
    QString Name() const;
    CLabReport::PageSize PageSize() const;

    QLineEdit* NameField() const { return m_name; }
    QComboBox* PageSizeField() const { return m_pageSize; }

private:
    QLineEdit* m_name;
    QComboBox* m_pageSize;
};
