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
    // Kept for the session; the document file keeps the saved fields below only.
    double m_faultR = 0.0;
    double m_faultX = 0.0;

    int GetBus() const { return m_bus; }
    // The fault dialog returns 0 for "no choice"; that is kept as a three-phase fault.
    void SetFaultType(int type) { m_faultType = type == 0 ? kThreePhase : type; }

    // The symbol on the diagram (every element draws with the same arguments).
    void Draw(CDrawSurface& surface, const CSkemtorApp& app, int resultState) const;

    // The saved fields in document file order (writes when storing, reads when
    // loading); loading also clears the selection and every result.
    void Serialize(CArchive& ar);
};
