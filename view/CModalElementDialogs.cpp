/*
 * Answers each element edit request from the diagram editor by calling the matching global dialog
 * runner with the parent widget, the app and the document, and returns that runner's result
 * unchanged.
 */
#include "view/CModalElementDialogs.h"

#include "dialogs/ElementDialogRunners.h"

// The dialog entries choose the generator's sheet by mode, so both generator requests
// land on the same entry.
bool CModalElementDialogs::EditBus(CBus& bus) {
    // The leading :: calls the free function of the same name; unqualified, the name would find
    // this member and call itself.
    return ::EditBus(m_parent, bus, m_app, m_doc);
}
bool CModalElementDialogs::EditLine(CLine& line) {
    return ::EditLine(m_parent, line, m_app, m_doc);
}
bool CModalElementDialogs::EditCapacitance(CCapacitance& capacitance) {
    return ::EditCapacitance(m_parent, capacitance, m_app, m_doc);
}
bool CModalElementDialogs::EditPowerFlowMeter(CPowerFlow& meter) {
    // The meter requests map to runners named without "Meter", so EditPowerFlowMeter calls
    // EditPowerFlow, and the same holds for current, power injection and voltage.
    return ::EditPowerFlow(m_parent, meter, m_app, m_doc);
}
bool CModalElementDialogs::EditCurrentMeter(CCurrent& meter) {
    return ::EditCurrent(m_parent, meter, m_app, m_doc);
}
bool CModalElementDialogs::EditPowerInjectionMeter(CPowerInjection& meter) {
    return ::EditPowerInjection(m_parent, meter, m_app, m_doc);
}
bool CModalElementDialogs::EditVoltageMeter(CVoltage& meter) {
    return ::EditVoltage(m_parent, meter, m_app, m_doc);
}
bool CModalElementDialogs::EditShort(CShort& fault) {
    return ::EditShort(m_parent, fault, m_app, m_doc);
}
bool CModalElementDialogs::EditZground(CZground& impedance) {
    return ::EditZground(m_parent, impedance, m_app, m_doc);
}
bool CModalElementDialogs::EditGeneratorDynamics(CGenerator& generator) {
    return ::EditGenerator(m_parent, generator, m_app, m_doc);
}
bool CModalElementDialogs::EditGeneratorCost(CGenerator& generator) {
    return ::EditGenerator(m_parent, generator, m_app, m_doc);
}
