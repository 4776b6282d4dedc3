/*
 * Shows four loss figures as read-only rows, each with a label, a framed value and a unit. Every
 * value label and unit label is named after a numeric id, so FieldText and UnitText can find it
 * again with findChild. Format turns four doubles into the texts the constructor takes.
 */
#include "dialogs/DialogLosses.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDialogLosses::CDialogLosses(const Texts& texts, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Power Flow Analysis Losses"));
    auto* grid = new QGridLayout;
    // The losses file holds the active loss in MW and the three reactive figures in MVAr.
    addRow(grid, 0, "Real Power Loss:", texts.realPower, 1017, "MW");
    addRow(grid, 1, "Reactive Power Loss:", texts.reactivePower, 1018, "MVAr");
    addRow(grid, 2, "Line Charging Loss:", texts.lineCharging, 1011, "MVAr");
    addRow(grid, 3, "Shunt Cap/Reactor Loss:", texts.shunt, 1061, "MVAr");

    auto* buttons = new QDialogButtonBox(this);
    // The only button is Close with the accept role. Being the default button, it also answers
    // Enter; there is no Cancel.
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CDialogLosses::addRow(QGridLayout* grid, int row, const char* label, const QString& value,
                           int id, const char* unit) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    auto* field = new QLabel(value, this);
    // The names "field<id>" and "unit<id>" are the only link between a row and its lookups, so
    // each row needs its own id.
    field->setObjectName(QStringLiteral("field%1").arg(id));
    field->setFrameShape(QFrame::StyledPanel);
    field->setFrameShadow(QFrame::Sunken);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The minimum width fits text such as "-0000.0000" plus two blanks, the shape Format produces
    // for a negative four-digit value.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-0000.0000  ")));
    grid->addWidget(field, row, 1);
    auto* unitLabel = new QLabel(QString::fromLatin1(unit), this);
    unitLabel->setObjectName(QStringLiteral("unit%1").arg(id));
    grid->addWidget(unitLabel, row, 2);
}

QString CDialogLosses::UnitText(int id) const {
    const auto* unit = findChild<QLabel*>(QStringLiteral("unit%1").arg(id));
    // An unknown id yields an empty string rather than a failure.
    return unit != nullptr ? unit->text() : QString();
}

QString CDialogLosses::FieldText(int id) const {
    const auto* field = findChild<QLabel*>(QStringLiteral("field%1").arg(id));
    return field != nullptr ? field->text() : QString();
}

CDialogLosses::Texts CDialogLosses::Format(double realPower, double reactivePower,
                                           double lineCharging, double shunt) {
    // Four decimal places are used: for example, 1.23456 becomes "1.2346" and -0.5 becomes
    // "-0.5000".
    auto text = [](double value) { return QString::asprintf("%.4f", value); };
    return {text(realPower), text(reactivePower), text(lineCharging), text(shunt)};
}
