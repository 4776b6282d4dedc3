/*
 * Edits a bus fault. Four radio buttons choose the fault type, and a click stores the matching
 * CShort constant in m_faultType; two number rows take the fault impedance. StoreInto passes the
 * type through SetFaultType and copies R and X; the bus is shown only and is never written back.
 */
#include "dialogs/DialogShortCircuit.h"

#include "model/Short.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

CDialogShortCircuit::CDialogShortCircuit(const CShort& fault, QWidget* parent)
    : CElementDialog(QStringLiteral("Short Circuit"), parent), m_faultType(fault.m_faultType) {
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;
    layout->addWidget(Group(QStringLiteral("Fault Type"), grid));
    auto* group = new QButtonGroup(this);
    // Each entry pairs a button id with the fault-type constant it selects.
    const struct {
        int id, type;
        QString text;
    } choices[] = {
        {kThreePhase, CShort::kThreePhase, QStringLiteral("&3ph (default)")},
        {kSinglePhase, CShort::kSinglePhase, QStringLiteral("&1ph (line to ground, a-g)")},
        {kLineToLine, CShort::kLineToLine, QStringLiteral("&Line to line (b-c)")},
        {kDoubleLineToGround, CShort::kDoubleLineToGround,
         QStringLiteral("&Double line to ground (b-c-g)")},
    };
    int row = 0;
    for (const auto& choice : choices) {
        QRadioButton* button = AddRadio(choice.id, choice.text);
        group->addButton(button);
        grid->addWidget(button, row++, 0);
        // A button starts checked only when its type equals the fault's. For any other value no
        // button is checked, and m_faultType keeps that value until a click.
        button->setChecked(m_faultType == choice.type);
        // The type is copied into a local so the lambda captures the number by value, not a
        // reference into this constructor's local array.
        const int type = choice.type;
        connect(button, &QRadioButton::clicked, this, [this, type] { ChooseFaultType(type); });
    }
    QGridLayout* impedance = nullptr;
    layout->addWidget(Group(QStringLiteral("Fault Impedance (0 = bolted)"), impedance));
    using Kind = CDialogFields::Kind;
    AddNumberRow(impedance, 0, QStringLiteral("&R: "), kFaultR, Kind::Real, fault.m_faultR, "%f",
                 QStringLiteral("p.u."));
    AddNumberRow(impedance, 1, QStringLiteral("&X: "), kFaultX, Kind::Real, fault.m_faultX, "%f",
                 QStringLiteral("p.u."));
    // R must be at least 0 with no practical upper bound; X is given no range here.
    Fields().SetRange(kFaultR, 0.0, std::numeric_limits<double>::max(), true,
                      QStringLiteral("The fault resistance cannot be negative."));
    auto* busGrid = new QGridLayout;
    AddNumberRow(busGrid, 0, QStringLiteral("&Bus: "), kBus, CDialogFields::Kind::Integer,
                 fault.m_bus);
    Fields().SetDisplay(kBus);
    layout->addLayout(busGrid);
    AddOkCancel(layout);
}

void CDialogShortCircuit::ChooseFaultType(int type) {
    m_faultType = type;
}

void CDialogShortCircuit::StoreInto(CShort& fault) const {
    // A fault type of 0 (nothing chosen on an element without one) becomes three-phase.
    fault.SetFaultType(m_faultType);
    fault.m_faultR = Fields().Value(kFaultR);
    fault.m_faultX = Fields().Value(kFaultX);
}
