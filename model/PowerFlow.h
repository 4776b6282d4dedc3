#pragma once

#include "model/Element.h"
#include "model/draw/MeterResults.h"

class CArchive;
class CDrawSurface;
class CSkemtorApp;

// Real and reactive flow meter on a branch, measured at m_bus1 on the flow towards
// m_bus2. Values and deviations in p.u.
class CPowerFlow : public CElement {
public:
    // Name of the class record in the document file.
    static constexpr const char* kClassName = "CPowerFlow";
    CPowerFlow() = default;
    CPowerFlow(int x, int y, int bus1, int bus2, double p, double q, double sd);

    double m_p = 0, m_pSd = 0, m_q = 0, m_qSd = 0;
    int m_bus1 = 0, m_bus2 = 0;
    int m_qEnabled = 1;
    int m_pEnabled = 1;

    // Estimator results of the real and the reactive part, never saved.
    CMeterResults::Part m_real;
    CMeterResults::Part m_reactive;

    int GetBus(int end) const { return end == 1 ? m_bus1 : end == 2 ? m_bus2 : 0; }
    void SetValues(double p, double q) {
        m_p = p;
        m_q = q;
    }
    void SetRealEstimate(double measured, double estimated, int valid);
    void SetReactiveEstimate(double measured, double estimated, int valid);
    // `position` is 0-based; it is stored 1-based.
    void SetRealResidual(double residual, double residualClass, int valid, int position);
    void SetReactiveResidual(double residual, double residualClass, int valid, int position);
    void ClearResults();

    // The symbol on the diagram (every element draws with the same arguments).
    void Draw(CDrawSurface& surface, const CSkemtorApp& app, int resultState) const;
    // The result labels beside the symbol; nothing when no result is to be shown.
    void DrawLabels(CDrawSurface& surface, const CSkemtorApp& app) const;
    // The analysis status bar text for this element under the cursor.
    void FormatStatus(CSkemtorApp& app) const;

    // The saved fields in document file order (writes when storing, reads when
    // loading); loading also clears the selection and every result.
    void Serialize(CArchive& ar);
};
