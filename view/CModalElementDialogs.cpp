#include "view/CModalElementDialogs.h"

#include "dialogs/ElementDialogRunners.h"

// The dialog entries choose the generator's sheet by mode, so both generator requests
// land on the same entry.
void CModalElementDialogs::EditBus(CBus& bus) {
    ::EditBus(m_parent, bus, m_app, m_doc);
}
void CModalElementDialogs::EditLine(CLine& line) {
    ::EditLine(m_parent, line, m_app, m_doc);
}
void CModalElementDialogs::EditCapacitance(CCapacitance& capacitance) {
    ::EditCapacitance(m_parent, capacitance, m_app, m_doc);
}
void CModalElementDialogs::EditPowerFlowMeter(CPowerFlow& meter) {
    ::EditPowerFlow(m_parent, meter, m_app, m_doc);
}
void CModalElementDialogs::EditCurrentMeter(CCurrent& meter) {
    ::EditCurrent(m_parent, meter, m_app, m_doc);
}
void CModalElementDialogs::EditPowerInjectionMeter(CPowerInjection& meter) {
    ::EditPowerInjection(m_parent, meter, m_app, m_doc);
}
void CModalElementDialogs::EditVoltageMeter(CVoltage& meter) {
    ::EditVoltage(m_parent, meter, m_app, m_doc);
}
void CModalElementDialogs::EditShort(CShort& fault) {
    ::EditShort(m_parent, fault, m_app, m_doc);
}
void CModalElementDialogs::EditZground(CZground& impedance) {
    ::EditZground(m_parent, impedance, m_app, m_doc);
}
void CModalElementDialogs::EditGeneratorDynamics(CGenerator& generator) {
    ::EditGenerator(m_parent, generator, m_app, m_doc);
}
void CModalElementDialogs::EditGeneratorCost(CGenerator& generator) {
    ::EditGenerator(m_parent, generator, m_app, m_doc);
}
