/*
 * Builds the machine-data page of the transient-stability generator dialog: fields for bus,
 * inertia, damping, time constants and reactances, plus two radio buttons that choose the
 * classical or the two-axis model. The choice is kept in m_model. Fields in kTwoAxisFields start
 * disabled unless the model is two-axis. A later choice of model either enables them with their
 * kept values or shows "None" in them.
 */
#include "dialogs/DialogGeneratorMachinePage.h"

#include "model/Generator.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>

CDialogGeneratorMachinePage::CDialogGeneratorMachinePage(const CGenerator& generator,
                                                         QWidget* parent)
    : QWidget(parent), m_fields(this), m_model(generator.m_model) {
    using Kind = CDialogFields::Kind;
    auto* grid = new QGridLayout(this);
    auto addRow = [&](int row, int column, const char* label, int id, Kind kind, double value) {
        QLineEdit* edit = m_fields.Add(id, kind, value, kind == Kind::Integer ? "%d" : "%f");
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, column);
        grid->addWidget(edit, row, column + 1);
    };
    addRow(0, 0, "Bus Number :", kBus, Kind::Integer, generator.m_bus);
    addRow(1, 0, "H (s):", kH, Kind::Real, generator.m_h);
    addRow(1, 2, "Damping (p.u.):", kDamping, Kind::Real, generator.m_damping);
    addRow(2, 0, "T'do (s):", kTdoPrime, Kind::Real, generator.m_tdoPrime);
    addRow(2, 2, "T'qo (s):", kTqoPrime, Kind::Real, generator.m_tqoPrime);
    addRow(3, 0, "Xd (p.u.):", kXd, Kind::Real, generator.m_xd);
    addRow(3, 2, "X'd (p.u.):", kXdPrime, Kind::Real, generator.m_xdPrime);
    addRow(4, 0, "Xq (p.u.):", kXq, Kind::Real, generator.m_xq);
    addRow(4, 2, "X'q (p.u.):", kXqPrime, Kind::Real, generator.m_xqPrime);
    // What the transient program divides by, and time constants that cannot be negative.
    constexpr double kAny = std::numeric_limits<double>::max();
    // H and X'd must be strictly positive, while both time constants may be zero.
    m_fields.SetRange(kH, 0, kAny, false,
                      QStringLiteral("H: the inertia constant must be above 0 s."));
    m_fields.SetRange(kXdPrime, 0, kAny, false,
                      QStringLiteral("X'd: the transient reactance must be above 0 p.u."));
    m_fields.SetRange(kTdoPrime, 0, kAny, true,
                      QStringLiteral("T'do: a time constant must not be negative."));
    m_fields.SetRange(kTqoPrime, 0, kAny, true,
                      QStringLiteral("T'qo: a time constant must not be negative."));

    auto* models = new QButtonGroup(this);
    auto* classical = new QRadioButton(QStringLiteral("Classical model"), this);
    auto* twoAxis = new QRadioButton(QStringLiteral("Two Axis model"), this);
    // The buttons are named by their ids, the same way the fields are.
    classical->setObjectName(QString::number(kClassical));
    twoAxis->setObjectName(QString::number(kTwoAxis));
    // The group makes the two buttons exclusive.
    models->addButton(classical);
    models->addButton(twoAxis);
    grid->addWidget(classical, 5, 0, 1, 2);
    grid->addWidget(twoAxis, 5, 2, 1, 2);
    // If m_model matches neither constant, both buttons start unchecked.
    classical->setChecked(m_model == CGenerator::kClassical);
    twoAxis->setChecked(m_model == CGenerator::kTwoAxis);
    // clicked fires only on a user's click, not on setChecked, so the setup above does not call
    // ChooseModel.
    connect(classical, &QRadioButton::clicked, this,
            [this] { ChooseModel(CGenerator::kClassical); });
    connect(twoAxis, &QRadioButton::clicked, this, [this] { ChooseModel(CGenerator::kTwoAxis); });

    m_fields.SetDisplay(kBus);
    // At start these fields keep their opening text through SetDisplay rather than showing "None";
    // a later choice of classical replaces that text with "None".
    if (m_model != CGenerator::kTwoAxis)
        for (int id : kTwoAxisFields) m_fields.SetDisplay(id);
}

void CDialogGeneratorMachinePage::ChooseModel(int model) {
    m_model = model;
    // Choosing two-axis again brings back values typed earlier, because SetActive shows the kept
    // value.
    for (int id : kTwoAxisFields) m_fields.SetActive(id, model == CGenerator::kTwoAxis);
}
