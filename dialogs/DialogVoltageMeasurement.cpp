/*
 * Builds the voltage meter sheet from the value, deviation and bus of a CVoltage, and after OK
 * writes back only the value and the deviation. The bus row is shown but never read back.
 */
#include "dialogs/DialogVoltageMeasurement.h"

#include "model/Voltage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

CDialogVoltageMeasurement::CDialogVoltageMeasurement(const CVoltage& meter, QWidget* parent)
    : CElementDialog(QStringLiteral("Voltage Data"), parent) {
    using Kind = CDialogFields::Kind;
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;
    layout->addWidget(Group(QStringLiteral("Voltage Measurement"), grid));
    AddNumberRow(grid, 0, QStringLiteral("&Voltage (p.u.):"), kVoltage, Kind::Real, meter.m_value,
                 "%f");
    AddNumberRow(grid, 1, QStringLiteral("&S.D. (p.u.):"), kSd, Kind::Deviation, meter.m_sd, "%g");
    // OK stays refused until the deviation is above zero.
    RequirePositiveDeviation(kSd);
    AddNumberRow(grid, 2, QStringLiteral("&Bus:"), kBus, Kind::Integer, meter.m_bus);
    Fields().SetDisplay(kBus);
    AddOkCancel(layout);
}

// kBus is never read here, so the meter always keeps its bus.
void CDialogVoltageMeasurement::StoreInto(CVoltage& meter) const {
    meter.m_value = Fields().Value(kVoltage);
    meter.m_sd = Fields().Value(kSd);
}
