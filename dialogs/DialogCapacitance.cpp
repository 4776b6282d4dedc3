/*
 * Builds a dialog that shows a shunt's bus as a read-only integer and its susceptance as an
 * editable real number. StoreInto copies back only the susceptance, because the bus field is
 * disabled by SetDisplay.
 */
#include "dialogs/DialogCapacitance.h"

#include "exchange/CaseFileColumn.h"
#include "model/Capacitance.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

CDialogCapacitance::CDialogCapacitance(const CCapacitance& shunt, QWidget* parent)
    : CElementDialog(QStringLiteral("Capacitor Data"), parent) {
    using Kind = CDialogFields::Kind;
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;
    layout->addWidget(Group(QStringLiteral("Capacitance Data"), grid));
    AddNumberRow(grid, 0, QStringLiteral("&Susceptance: "), kSusceptance, Kind::Real,
                 shunt.m_susceptance, "%f");
    AddNumberRow(grid, 1, QStringLiteral("&Bus: "), kBus, Kind::Integer, shunt.m_bus);
    Fields().SetDisplay(kBus);
    LimitToColumn(kSusceptance, CaseColumns::kShuntB, QStringLiteral("The susceptance (p.u.)"));
    AddOkCancel(layout);
}

void CDialogCapacitance::StoreInto(CCapacitance& shunt) const {
    // Value returns the kept value that Validate last parsed, or the opening value; the shunt's
    // bus is left as it was.
    shunt.m_susceptance = Fields().Value(kSusceptance);
}
