#pragma once

#include "model/Element.h"

class CArchive;
class CDrawSurface;
class CSkemtorApp;

// A fault for the short-circuit analysis at a bus.
class CShort : public CElement {
public:
    // Name of the class record in the document file.
    static constexpr const char* kClassName = "CShort";
    // A fault through an impedance is saved as an object of this class: the fields of
    // CShort, then the fault resistance and reactance. A bolted fault stays a CShort, so a
    // document without fault impedances keeps its bytes and older versions still read it.
    static constexpr const char* kImpedanceClassName = "CShortImpedance";
    static constexpr int kThreePhase = 3;
    static constexpr int kSinglePhase = 1;        // line to ground (phase a)
    static constexpr int kLineToLine = 2;         // phases b and c
    static constexpr int kDoubleLineToGround = 4; // phases b and c to ground

    CShort() = default;
    CShort(int x, int y, int orientation, int bus);

    int m_bus = 0;
    int m_faultType = kThreePhase;
    int m_orientation = 0;
    // Fault impedance, p.u. (0, 0 = bolted): in each phase of a three-phase fault, from
    // phase a to ground, between phases b and c, or from the joined b and c to ground.
    double m_faultR = 0.0;
    double m_faultX = 0.0;

    int GetBus() const { return m_bus; }
    // The fault dialog returns 0 for "no choice"; that is kept as a three-phase fault.
    void SetFaultType(int type) { m_faultType = type == 0 ? kThreePhase : type; }

    // The symbol on the diagram (every element draws with the same arguments).
    void Draw(CDrawSurface& surface, const CSkemtorApp& app, int resultState) const;

    bool HasImpedance() const { return m_faultR != 0.0 || m_faultX != 0.0; }
    // The class the fault is saved as: kImpedanceClassName when it has an impedance.
    const char* ArchiveClassName() const;

    // The saved fields in document file order (writes when storing, reads when
    // loading), then R and X when the fault has an impedance (ArchiveClassName); loading
    // reads them only when `impedanceClass` says the object's class record is
    // kImpedanceClassName.
    void Serialize(CArchive& ar, bool impedanceClass = false);
};
