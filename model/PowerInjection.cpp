/*
 * Implements the bus injection meter, a glyph drawn in one of several orientations. The
 * constructor sizes its rectangle from that orientation and gives the real and reactive
 * measurements the same deviation. The estimator's per-part results are stored in m_real and
 * m_reactive through the Set calls. Labels and the status text pass both parts to CMeterResults
 * under the PowerInjection kind.
 */
#include "model/PowerInjection.h"

#include "model/Archive.h"
#include "model/draw/MeterResults.h"
#include "model/draw/SymbolDrawing.h"

CPowerInjection::CPowerInjection(int x, int y, int orientation, int bus, double p, double q,
                                 double sd)
    : m_p(p), m_pSd(sd), m_q(q), m_qSd(sd), m_bus(bus), m_orientation(orientation) {
    // The bounds come from the orientation and the symbol's length and half width, so hit testing
    // matches the glyph that Draw makes with the same orientation.
    SetRect(SymbolRect(x, y, orientation, kSymbolLength, kSymbolHalfWidth));
}

void CPowerInjection::SetRealEstimate(double measured, double estimated, int valid) {
    m_real.measured = measured;
    m_real.estimated = estimated;
    m_real.valid = valid;
}

void CPowerInjection::SetReactiveEstimate(double measured, double estimated, int valid) {
    m_reactive.measured = measured;
    m_reactive.estimated = estimated;
    m_reactive.valid = valid;
}

void CPowerInjection::SetRealResidual(double residual, double residualClass, int valid,
                                      int position) {
    m_real.residual = residual;
    m_real.residualClass = residualClass;
    // Estimates and residuals share valid, so the later of the two calls decides it.
    m_real.valid = valid;
    // The estimator's 0-based position is stored 1-based, so 0 becomes 1.
    m_real.position = position + 1;
}

void CPowerInjection::SetReactiveResidual(double residual, double residualClass, int valid,
                                          int position) {
    m_reactive.residual = residual;
    m_reactive.residualClass = residualClass;
    m_reactive.valid = valid;
    m_reactive.position = position + 1;
}

void CPowerInjection::ClearResults() {
    m_real = {};
    m_reactive = {};
}

void CPowerInjection::Serialize(CArchive& ar) {
    SerializeRect(ar);
    // Unlike CPowerFlow, the P flag comes before the Q flag here, with orientation last; this
    // order is the file format.
    ar.Fields(m_p, m_pSd, m_q, m_qSd, m_bus, m_pEnabled, m_qEnabled, m_orientation);
    // Results are never saved, so a loaded meter starts with empty parts.
    if (ar.IsLoading()) ClearResults();
}

void CPowerInjection::Draw(CDrawSurface& surface, const CSkemtorApp&, int) const {
    CSymbolDrawing::Glyph(surface, *this, GlyphKind::PowerInjectionMeter, m_orientation);
}

void CPowerInjection::DrawLabels(CDrawSurface& surface, const CSkemtorApp& app) const {
    CMeterResults::DrawLabels(surface, app, *this, CMeterResults::Kind::PowerInjection, m_real,
                              m_reactive);
}

void CPowerInjection::FormatStatus(CSkemtorApp& app) const {
    CMeterResults::FormatStatus(app, CMeterResults::Kind::PowerInjection, m_real, m_reactive);
}
