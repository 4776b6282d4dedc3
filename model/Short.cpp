/*
 * The constructor sizes the symbol's rectangle from position and orientation; Serialize writes or
 * reads the common fields, then R and X only for the impedance class.
 */
#include "model/Short.h"

#include "model/Archive.h"
#include "model/draw/SymbolDrawing.h"

CShort::CShort(int x, int y, int orientation, int bus) : m_bus(bus), m_orientation(orientation) {
    SetRect(SymbolRect(x, y, orientation, kSymbolLength, kSymbolHalfWidth));
}

const char* CShort::ArchiveClassName() const {
    return HasImpedance() ? kImpedanceClassName : kClassName;
}

void CShort::Serialize(CArchive& ar, bool impedanceClass) {
    SerializeRect(ar);
    ar.Fields(m_bus, m_faultType, m_orientation);
    // Storing goes by the fault's own impedance; loading goes by the class record, since R and X
    // are not read yet.
    if (ar.IsStoring() ? HasImpedance() : impedanceClass) ar.Fields(m_faultR, m_faultX);
}

void CShort::Draw(CDrawSurface& surface, const CSkemtorApp&, int) const {
    CSymbolDrawing::Glyph(surface, *this, GlyphKind::Fault, m_orientation);
}
