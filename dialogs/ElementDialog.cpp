/*
 * Gives the element dialogs their shared building blocks. Each row helper registers a field with
 * the CDialogFields member under a numeric id and lays out its label and edit on a grid. Radio
 * buttons, check boxes and push buttons take the id as their object name, so Control<T> can find
 * them. The range helpers attach limits and messages to a field, and OK runs the field check
 * before the dialog closes. Subclass constructors call these helpers and then call AddOkCancel
 * last.
 */
#include "dialogs/ElementDialog.h"

#include "exchange/CaseFileColumn.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

CElementDialog::CElementDialog(const QString& caption, QWidget* parent)
    : QDialog(parent), m_fields(this) {
    setWindowTitle(caption);
}

void CElementDialog::accept() {
    // When the check fails the dialog simply stays open.
    if (m_fields.Validate()) QDialog::accept();
}

QLineEdit* CElementDialog::AddNumberRow(QGridLayout* grid, int row, const QString& label, int id,
                                        CDialogFields::Kind kind, double value,
                                        const char* openFormat, const QString& unit) {
    QLineEdit* edit = m_fields.Add(id, kind, value, openFormat);
    auto* caption = new QLabel(label, this);
    // The buddy lets the label's & mnemonic move focus to the edit.
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    // With an empty unit, column 2 of that row stays empty.
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 2);
    return edit;
}

QLineEdit* CElementDialog::AddTextRow(QGridLayout* grid, int row, const QString& label, int id,
                                      const QString& text) {
    QLineEdit* edit = m_fields.AddText(id, text);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QRadioButton* CElementDialog::AddRadio(int id, const QString& text) {
    auto* button = new QRadioButton(text, this);
    button->setObjectName(QString::number(id));
    return button;
}

QCheckBox* CElementDialog::AddCheck(int id, const QString& text) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    return box;
}

QPushButton* CElementDialog::AddButton(int id, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    // Not auto-default, so this button does not become the default button when it takes focus, and
    // the button box's OK stays the default.
    button->setAutoDefault(false);
    return button;
}

void CElementDialog::BindSwitch(QCheckBox* box, int& flag, int firstId, int secondId) {
    // The fields start active or inactive from the stored flag before any toggle.
    box->setChecked(flag != 0);
    m_fields.SetActive(firstId, flag != 0);
    m_fields.SetActive(secondId, flag != 0);
    // The lambda holds a reference to flag, so the int passed in must outlive this dialog.
    connect(box, &QCheckBox::toggled, this, [this, &flag, firstId, secondId](bool on) {
        // Any non-zero flag reads as checked, but a toggle always writes exactly 1 or 0.
        flag = on ? 1 : 0;
        m_fields.SetActive(firstId, on);
        m_fields.SetActive(secondId, on);
    });
}

void CElementDialog::AddMeterPart(QGridLayout* grid, int row, int checkId, const QString& checkText,
                                  int& enabled, int valueId, double value, const QString& sdLabel,
                                  int sdId, double sd) {
    QCheckBox* box = AddCheck(checkId, checkText);
    QLineEdit* valueEdit = m_fields.Add(valueId, CDialogFields::Kind::Real, value, "%f");
    QLineEdit* sdEdit = m_fields.Add(sdId, CDialogFields::Kind::Deviation, sd, "%g");
    auto* sdCaption = new QLabel(sdLabel, this);
    sdCaption->setBuddy(sdEdit);
    grid->addWidget(box, row, 0);
    grid->addWidget(valueEdit, row, 1);
    grid->addWidget(sdCaption, row, 2);
    grid->addWidget(sdEdit, row, 3);
    // Binding comes after both fields exist, so their active state matches the stored flag from
    // the start.
    BindSwitch(box, enabled, valueId, sdId);
    RequirePositiveDeviation(sdId);
}

void CElementDialog::RequirePositiveDeviation(int id) {
    // With weight 1/σ², a σ of 0.01 gives a weight of 10000, and a σ of 0 would divide by zero.
    m_fields.SetRange(id, 0.0, std::numeric_limits<double>::max(), false,
                      QStringLiteral("S.D.: a standard deviation must be greater than zero; each "
                                     "measurement is weighted by the inverse of its variance."));
}

void CElementDialog::LimitToColumn(int id, const CCaseFileColumn& column, const QString& what) {
    m_fields.SetRange(id, column.Smallest(), column.Largest(), true,
                      QStringLiteral("%1 must be %2, the values the power flow case file holds.")
                          .arg(what, QString::fromStdString(column.Range())));
}

void CElementDialog::LimitToBusNumbers(int id) {
    // Only the upper bound comes from the bus number column; the lower bound is 1 whatever the
    // column's smallest is. The message text must be kept in step with that column's largest
    // value.
    m_fields.SetRange(id, 1, CaseColumns::kBusNumber.Largest(), true,
                      QStringLiteral("The bus number must be from 1 to 9999."));
}

QGroupBox* CElementDialog::Group(const QString& title, QGridLayout*& grid) {
    // The box is created without a parent and is reparented by the layout it is added to.
    auto* box = new QGroupBox(title);
    // grid is an out parameter: the caller fills rows into it after this returns.
    grid = new QGridLayout(box);
    return box;
}

void CElementDialog::AddOkCancel(QBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Wired to the overridden accept, so OK goes through the field check.
    connect(buttons, &QDialogButtonBox::accepted, this, &CElementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CElementDialog::reject);
    layout->addWidget(buttons);
}
