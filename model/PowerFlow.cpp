/*
 * Implements the branch flow meter. The constructor places a square symbol and gives the real and
 * reactive measurements the same deviation. The estimator's per-part results are stored in m_real
 * and m_reactive through the Set calls. Drawing labels and the status text hand those two parts to
 * CMeterResults under the PowerFlow kind.
 */
#include "model/PowerFlow.h"

#include "model/Archive.h"
#include "model/draw/MeterResults.h"
#include "model/draw/SymbolDrawing.h"

CPowerFlow::CPowerFlow(int x, int y, int bus1, int bus2, double p, double q, double sd)
    : m_p(p), m_pSd(sd), m_q(q), m_qSd(sd), m_bus1(bus1), m_bus2(bus2) {
    // The element's rectangle is set before anything else, and Serialize writes it ahead of the
    // fields.
    SetRect(SquareRect(x, y));
}

void CPowerFlow::SetRealEstimate(double measured, double estimated, int valid) {
    m_real.measured = measured;
    m_real.estimated = estimated;
    m_real.valid = valid;
}

void CPowerFlow::SetReactiveEstimate(double measured, double estimated, int valid) {
    m_reactive.measured = measured;
    m_reactive.estimated = estimated;
    m_reactive.valid = valid;
}

// An estimate and a residual for the same part share valid, so whichever call comes later decides
// it.
void CPowerFlow::SetRealResidual(double residual, double residualClass, int valid, int position) {
    m_real.residual = residual;
    m_real.residualClass = residualClass;
    m_real.valid = valid;
    // An estimator position of 0 is kept as 1, 4 as 5.
    m_real.position = position + 1;
}

void CPowerFlow::SetReactiveResidual(double residual, double residualClass, int valid,
                                     int position) {
    m_reactive.residual = residual;
    m_reactive.residualClass = residualClass;
    m_reactive.valid = valid;
    m_reactive.position = position + 1;
}

void CPowerFlow::ClearResults() {
    m_real = {};
    m_reactive = {};
}

void CPowerFlow::Serialize(CArchive& ar) {
    SerializeRect(ar);
    // P and its deviation come before Q, but the Q flag comes before the P flag; changing this
    // order breaks reading existing files.
    ar.Fields(m_p, m_pSd, m_q, m_qSd, m_bus1, m_bus2, m_qEnabled, m_pEnabled);
    if (ar.IsLoading()) ClearResults();
}

void CPowerFlow::Draw(CDrawSurface& surface, const CSkemtorApp&, int) const {
    CSymbolDrawing::FilledSquare(surface, *this, tarvex::colors::kGreen);
}

void CPowerFlow::DrawLabels(CDrawSurface& surface, const CSkemtorApp& app) const {
    CMeterResults::DrawLabels(surface, app, *this, CMeterResults::Kind::PowerFlow, m_real,
                              m_reactive);
}

void CPowerFlow::FormatStatus(CSkemtorApp& app) const {
    CMeterResults::FormatStatus(app, CMeterResults::Kind::PowerFlow, m_real, m_reactive);
}
