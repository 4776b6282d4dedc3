/*
 * Maps each element kind to its dialog and runs it through the shared Edit helper, which stores
 * the values back only on OK. The dialog for a bus or a generator is chosen from the traits of the
 * application's current mode. The bus runner also does follow-up work after the dialog, whether
 * the dialog ended with OK or with Cancel.
 */
#include "dialogs/ElementDialogRunners.h"

#include "dialogs/DialogBusEdit.h"
#include "dialogs/DialogBusPowerFlow.h"
#include "dialogs/DialogCapacitance.h"
#include "dialogs/DialogCurrentMeasurement.h"
#include "dialogs/DialogGeneratorCost.h"
#include "dialogs/DialogGeneratorTS.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogLineData.h"
#include "dialogs/DialogPowerFlowMeasurement.h"
#include "dialogs/DialogPowerInjection.h"
#include "dialogs/DialogShortCircuit.h"
#include "dialogs/DialogVoltageMeasurement.h"
#include "dialogs/DialogZground.h"
#include "model/ModeTraits.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

namespace {

// Runs the dialog on a copy of the element's values; OK stores them back, Cancel leaves
// the element untouched. Whether that modified the document is the edit history's to
// find at the checkpoint the editor takes after every dialog.
template <class Dialog, class Element> bool Edit(Dialog& dialog, Element& element) {
    // Only an exact Accepted result counts as OK.
    const bool ok = CDialogHooks::Run(dialog) == QDialog::Accepted;
    if (ok) dialog.StoreInto(element);
    return ok;
}

bool InPowerFlowMode(const CSkemtorApp& app) {
    // The bus dialog choice rests only on the busPowerFlowData trait of the current mode.
    return CModeTraits::Of(app.m_mode).busPowerFlowData;
}

void WarnOtherSlackBuses(QWidget* parent, const CBus& bus, const CSkemtorDoc& doc) {
    // A bus that is not a slack bus never warns.
    if (bus.m_type != CBus::kSlack) return;
    for (const auto& other : doc.BusArray())
        if (other.get() != &bus && other->m_type == CBus::kSlack)
            CDialogHooks::ShowMessage(parent, QStringLiteral("Warning: More Than One Slack Bus"),
                                      QStringLiteral("Bus %1 is already a slack bus.  There is "
                                                     "now more than one slack bus.")
                                          .arg(other->m_number),
                                      QMessageBox::Warning);
}

} // namespace

bool EditBus(QWidget* parent, CBus& bus, CSkemtorApp& app, CSkemtorDoc& doc) {
    if (InPowerFlowMode(app)) {
        CDialogBusPowerFlow dialog(bus, parent);
        const bool ok = Edit(dialog, bus);
        // Runs after Cancel too, checking the bus's type as it now stands.
        WarnOtherSlackBuses(parent, bus, doc);
        return ok;
    }
    CDialogBusEdit dialog(bus, parent);
    const bool ok = Edit(dialog, bus);
    // A bus's number or area may have changed: the branches ending at it take the areas
    // of their end buses again.
    for (const auto& line : doc.LineArray())
        if (line->m_bus1 == bus.m_number || line->m_bus2 == bus.m_number) doc.UpdateLineArea(*line);
    // Deselection happens on OK and Cancel alike, and only in this non-power-flow path.
    bus.SetSelected(0);
    return ok;
}

bool EditLine(QWidget* parent, CLine& line, CSkemtorApp&, CSkemtorDoc&) {
    CDialogLineData dialog(line, parent);
    return Edit(dialog, line);
}

bool EditCapacitance(QWidget* parent, CCapacitance& shunt, CSkemtorApp&, CSkemtorDoc&) {
    CDialogCapacitance dialog(shunt, parent);
    return Edit(dialog, shunt);
}

bool EditPowerFlow(QWidget* parent, CPowerFlow& meter, CSkemtorApp&, CSkemtorDoc&) {
    CDialogPowerFlowMeasurement dialog(meter, parent);
    return Edit(dialog, meter);
}

bool EditCurrent(QWidget* parent, CCurrent& meter, CSkemtorApp& app, CSkemtorDoc&) {
    // The dialog gets the application's m_usePowerFlowResults as it stands when the dialog opens.
    CDialogCurrentMeasurement dialog(meter, app.m_usePowerFlowResults, parent);
    return Edit(dialog, meter);
}

bool EditPowerInjection(QWidget* parent, CPowerInjection& meter, CSkemtorApp&, CSkemtorDoc&) {
    CDialogPowerInjection dialog(meter, parent);
    return Edit(dialog, meter);
}

bool EditVoltage(QWidget* parent, CVoltage& meter, CSkemtorApp&, CSkemtorDoc&) {
    CDialogVoltageMeasurement dialog(meter, parent);
    return Edit(dialog, meter);
}

bool EditShort(QWidget* parent, CShort& fault, CSkemtorApp&, CSkemtorDoc&) {
    CDialogShortCircuit dialog(fault, parent);
    return Edit(dialog, fault);
}

bool EditZground(QWidget* parent, CZground& impedance, CSkemtorApp&, CSkemtorDoc&) {
    CDialogZground dialog(impedance, parent);
    return Edit(dialog, impedance);
}

bool EditGenerator(QWidget* parent, CGenerator& generator, CSkemtorApp& app, CSkemtorDoc&) {
    using Data = CModeTraits::GeneratorData;
    // The sheet is picked from the GeneratorData trait rather than from the mode value, so any
    // mode whose traits give Dynamics or Cost gets that sheet.
    const Data data = CModeTraits::Of(app.m_mode).generatorData;
    if (data == Data::Dynamics) {
        CDialogGeneratorTS dialog(generator, parent);
        return Edit(dialog, generator);
    }
    if (data == Data::Cost) {
        CDialogGeneratorCost dialog(generator, parent);
        return Edit(dialog, generator);
    }
    // False here means that no dialog opened, which callers cannot tell apart from Cancel.
    return false;
}
