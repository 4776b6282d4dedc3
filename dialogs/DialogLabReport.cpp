/*
 * Builds a small modal form with a name field and a paper-size box, both preset from the caller's
 * values, and reads them back once the dialog ends. OK maps to accept and Cancel to reject; the
 * dialog itself stores nothing.
 */
#include "dialogs/DialogLabReport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDialogLabReport::CDialogLabReport(const QString& name, CLabReport::PageSize pageSize,
                                   QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(name, this)), m_pageSize(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Lab Report"));
    m_name->setObjectName(QStringLiteral("reportName"));
    m_name->setPlaceholderText(QStringLiteral("Left blank to write by hand"));
    // Thirty wide 'M' glyphs set the field's minimum width, so a long name stays visible without
    // the dialog growing as it is typed.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('M'))));
    // Selecting the preset name lets the first keystroke replace it.
    m_name->selectAll();
    m_pageSize->setObjectName(QStringLiteral("reportPageSize"));
    m_pageSize->addItem(QStringLiteral("A4 (210 × 297 mm)"));
    m_pageSize->addItem(QStringLiteral("Letter (8.5 × 11 in)"));
    // The combo index is the mapping, 0 for A4 and 1 for Letter, matched by PageSize. Any preset
    // other than Letter starts on A4.
    m_pageSize->setCurrentIndex(pageSize == CLabReport::PageSize::Letter ? 1 : 0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("&Paper:"), m_pageSize);
    auto* note = new QLabel(
        QStringLiteral("The name goes into the report's title block and is kept for the next "
                       "reports."),
        this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

QString CDialogLabReport::Name() const {
    return m_name->text().trimmed();
}

CLabReport::PageSize CDialogLabReport::PageSize() const {
    return m_pageSize->currentIndex() == 1 ? CLabReport::PageSize::Letter
                                           : CLabReport::PageSize::A4;
}
