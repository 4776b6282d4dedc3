/*
 * Edits a branch flow meter. Its real and reactive parts, with their deviations and on/off
 * switches, are laid out by AddMeterPart. The from and to buses are shown read-only but can be
 * swapped with a button. StoreInto writes the numbers, the members m_pEnabled and m_qEnabled
 * handed to AddMeterPart, and the possibly swapped buses back to the meter.
 */
#include "dialogs/DialogPowerFlowMeasurement.h"

#include "model/PowerFlow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

CDialogPowerFlowMeasurement::CDialogPowerFlowMeasurement(const CPowerFlow& meter, QWidget* parent)
    : CElementDialog(QStringLiteral("Power Flow Measurement Data"), parent),
      m_pEnabled(meter.m_pEnabled), m_qEnabled(meter.m_qEnabled) {
    auto* layout = new QVBoxLayout(this);
    QGridLayout* parts = nullptr;
    layout->addWidget(Group(QStringLiteral("Power Flow Measurements"), parts));
    AddMeterPart(parts, 0, kRealEnabled, QStringLiteral("&Real (p.u.):"), m_pEnabled, kReal,
                 meter.m_p, QStringLiteral("&S.D. (p.u.):"), kRealSd, meter.m_pSd);
    AddMeterPart(parts, 1, kReactiveEnabled, QStringLiteral("Rea&ctive (p.u.):"), m_qEnabled,
                 kReactive, meter.m_q, QStringLiteral("S.&D. (p.u.):"), kReactiveSd, meter.m_qSd);

    QGridLayout* ends = nullptr;
    layout->addWidget(Group(QStringLiteral("Connecting Buses"), ends));
    AddNumberRow(ends, 0, QStringLiteral("&From Bus:"), kBus1, CDialogFields::Kind::Integer,
                 meter.m_bus1);
    AddNumberRow(ends, 1, QStringLiteral("&To Bus:"), kBus2, CDialogFields::Kind::Integer,
                 meter.m_bus2);
    QPushButton* swap = AddButton(kChangeDirection, QStringLiteral("Change &Direction"));
    // The button spans both bus rows in a third column.
    ends->addWidget(swap, 0, 2, 2, 1);
    connect(swap, &QPushButton::clicked, this, &CDialogPowerFlowMeasurement::ChangeDirection);
    Fields().SetDisplay(kBus1);
    Fields().SetDisplay(kBus2);
    AddOkCancel(layout);
}

void CDialogPowerFlowMeasurement::ChangeDirection() {
    // The first value is saved before it is overwritten: from 3, to 7 becomes from 7, to 3.
    const int from = Fields().IntValue(kBus1);
    Fields().SetValue(kBus1, Fields().IntValue(kBus2));
    Fields().SetValue(kBus2, from);
}

void CDialogPowerFlowMeasurement::StoreInto(CPowerFlow& meter) const {
    const CDialogFields& f = Fields();
    meter.m_p = f.Value(kReal);
    meter.m_pSd = f.Value(kRealSd);
    meter.m_q = f.Value(kReactive);
    meter.m_qSd = f.Value(kReactiveSd);
    meter.m_pEnabled = m_pEnabled;
    meter.m_qEnabled = m_qEnabled;
    // The buses are read from the fields, so a swap reaches the meter only through StoreInto.
    meter.m_bus1 = f.IntValue(kBus1);
    meter.m_bus2 = f.IntValue(kBus2);
}
