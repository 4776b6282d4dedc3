#pragma once

#include "dialogs/ElementDialog.h"

class CShort;

// "Short Circuit": the fault type of a faulted bus (three-phase, line to ground, line to
// line or double line to ground) and the fault impedance (R, X in p.u.; 0, 0 bolted).
class CDialogShortCircuit : public CElementDialog {
public:
    enum Id {
        kSinglePhase = 1042,
        kBus = 1031,
        kThreePhase = 1078,
        kLineToLine = 1079,
        kDoubleLineToGround = 1080,
        kFaultR = 1081,
        kFaultX = 1082
    };

    CDialogShortCircuit(const CShort& fault, QWidget* parent = nullptr);

    // The chosen fault type: 3, 1, 2 or 4, or the element's own when no button was chosen.
    int FaultType() const { return m_faultType; }
    void ChooseFaultType(int type);
    void StoreInto(CShort& fault) const;

private:
    int m_faultType;
};
