#pragma once

#include "model/Element.h"
#include "model/PublishedSolution.h"
#include "model/draw/DrawSurface.h"
#include "model/draw/Labels.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CDrawSurface;
class CLabelLayout;
class CSkemtorApp;

// One bus bar. Bus types: 0 load (PQ), 2 generator (PV), 3 slack (swing).
class CBus : public CElement {
public:
    // Name of the class record in the document file.
    static constexpr const char* kClassName = "CBus";
    // A bus with a shunt conductance is saved as an object of this class: the fields of
    // CBus, then the conductance. A document without one holds no such class record and
    // keeps the bytes (and the readers) it always had.
    static constexpr const char* kShuntClassName = "CBusShunt";
    static constexpr int kLoad = 0;
    static constexpr int kGenerator = 2;
    static constexpr int kSlack = 3;
    static constexpr int kBarLength = 70;
    static constexpr int kBarWidth = 10;

    CBus() = default;
    // Placing constructor: (x, y) is the lower right corner of the bar.
    CBus(int x, int y, int horizontal, int number);

    int m_horizontal = 1;
    int m_number = 0;
    std::string m_name;
    int m_area = 0;
    double m_voltage = 1.0; // p.u.: set point of slack and PV buses, last solution of PQ buses
    double m_angle = 0.0;   // degrees
    double m_genP = 0.0;    // MW
    double m_genQ = 0.0;    // MVAr
    double m_loadP = 0.0;   // MW
    double m_loadQ = 0.0;   // MVAr
    double m_qMax = 100.0;  // MVAr, PV buses only
    double m_qMin = -100.0; // MVAr, PV buses only
    int m_type = kLoad;
    double m_shuntG = 0.0; // shunt conductance, p.u. on the system base (IEEE case files)
    // The solution of the case file the bus was imported from, when it carried one. Saved
    // after the elements of the document, and only by documents that have one (see
    // CSkemtorDoc::Serialize); CBus::Serialize leaves it out.
    std::optional<CPublishedSolution> m_published;

    // Results, never saved.
    double m_pfVoltage = 0, m_pfAngle = 0, m_pfP = 0, m_pfQ = 0;
    int m_pfValid = 0;
    double m_seVoltage = 0, m_seAngle = 0;
    int m_seValid = 0;
    double m_scVoltage = 0, m_scAngle = 0, m_scCurrent = 0, m_scCurrentAngle = 0;
    // The optimal power flow's incremental cost at the bus ($/MWh, with m_opfPriceValid)
    // and the voltage limit it holds (1 upper, -1 lower, 0 none).
    double m_opfPrice = 0;
    int m_opfPriceValid = 0;
    int m_opfVoltageLimit = 0;

    // Recomputes the standard bar from a new lower right corner (undoes any resize).
    void MoveTo(int x, int y);
    // The layout dialog's resize: height and width change about the bar's centre.
    void Resize(int height, int width);

    // Stores a power flow result and writes the solved state back into the input data,
    // so the next case starts from it.
    void SetPowerFlowResult(double voltage, double angle, double p, double q, int valid);
    void SetEstimate(double voltage, double angle, int valid);
    void SetShortCircuitResult(double current, double currentAngle, double voltage,
                               double voltageAngle);
    // Clears the electrical data to a flat, unloaded bus with limits of +-1.0.
    void ResetData();
    // Forgets every result (after reading from a file).
    void ClearResults();

    // The symbol on the diagram (every element draws with the same arguments).
    void Draw(CDrawSurface& surface, const CSkemtorApp& app, int resultState) const;
    // The result labels beside the symbol; nothing when no result is to be shown.
    void DrawLabels(CDrawSurface& surface, const CSkemtorApp& app) const;
    // The same, at the first of its places beside the bar that `layout` finds free of
    // other ink (right of the bar's end, then above or below it, ...).
    void DrawLabels(CDrawSurface& surface, const CSkemtorApp& app, CLabelLayout& layout) const;
    // The bar, the number and the name as ink for the labels to keep clear of.
    void AddInk(CLabelLayout& layout, const CDrawSurface& surface) const;
    // The analysis status bar text for this element under the cursor.
    void FormatStatus(CSkemtorApp& app) const;

    // The class the bus is saved as: kShuntClassName when it has a shunt conductance.
    const char* ArchiveClassName() const;
    // The saved fields in document file order (writes when storing, reads when
    // loading); loading also clears the selection and every result. Storing writes the
    // shunt conductance after them when the bus has one (ArchiveClassName); loading reads
    // it only when `shuntClass` says the object's class record is kShuntClassName.
    void Serialize(CArchive& ar, bool shuntClass = false);

private:
    // The number and the name as drawn in the default font, each with its top at `top`.
    struct Caption {
        int x;
        int top;
        TextAlign align;
        std::string text;
    };
    std::array<Caption, 2> Captions() const;
    // The result label's lines with their units; none when nothing is to be shown.
    std::vector<CLabels::Row> LabelRows(const CSkemtorApp& app) const;
};
