#pragma once

class CBus;
class CLine;
class CCapacitance;
class CPowerFlow;
class CCurrent;
class CPowerInjection;
class CVoltage;
class CShort;
class CZground;
class CGenerator;

// The requests the diagram editor makes for an element's dialog: each shows the element's
// values and copies the edited values back only when the user confirms; each returns true
// then and false on Cancel (or when the mode has no dialog for it). The editor only asks;
// the desktop layer answers with the real dialogs (CModalElementDialogs), tests with
// scripted answers.
class CElementDialogRequests {
public:
    virtual ~CElementDialogRequests() = default;

    // The power flow data in the Power Flow and Optimal Power Flow modes, with a warning
    // for every other slack bus; otherwise number, name, area and size, after which the
    // branches at the bus take their areas again and the bus is deselected.
    virtual bool EditBus(CBus& bus) = 0;
    virtual bool EditLine(CLine& line) = 0;
    virtual bool EditCapacitance(CCapacitance& capacitance) = 0;
    virtual bool EditPowerFlowMeter(CPowerFlow& meter) = 0;
    virtual bool EditCurrentMeter(CCurrent& meter) = 0;
    virtual bool EditPowerInjectionMeter(CPowerInjection& meter) = 0;
    virtual bool EditVoltageMeter(CVoltage& meter) = 0;
    virtual bool EditShort(CShort& fault) = 0;
    virtual bool EditZground(CZground& impedance) = 0;
    virtual bool EditGeneratorDynamics(CGenerator& generator) = 0;
    virtual bool EditGeneratorCost(CGenerator& generator) = 0;
};
