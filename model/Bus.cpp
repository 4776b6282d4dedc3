/*
 * Holds one bus of the diagram: its bar geometry, its input data, and the results handed back by
 * power flow, state estimation and short circuit. Serialize never writes the results, and
 * ClearResults empties them whenever data are reset or a document is loaded. Drawing has two
 * stages: AddInk registers the bar and its captions with a CLabelLayout as obstacles, and
 * DrawLabels offers the layout candidate boxes around the bar for the rows LabelRows chooses.
 * FormatStatus fills the application's status text from the same results.
 */
#include "model/Bus.h"

#include "model/Archive.h"
#include "model/SkemtorApp.h"
#include "model/draw/Format.h"
#include "model/draw/LabelLayout.h"
#include "model/draw/Labels.h"
#include "model/draw/ResultDisplay.h"
#include "model/draw/SymbolDrawing.h"

// MoveTo reads m_horizontal, which the initializer list has already set.
CBus::CBus(int x, int y, int horizontal, int number) : m_horizontal(horizontal), m_number(number) {
    MoveTo(x, y);
}

void CBus::MoveTo(int x, int y) {
    // The bar ends at (x, y) and extends back by `across` in x and `up` in y; m_horizontal decides
    // which of those is the long side.
    const int across = m_horizontal ? kBarLength : kBarWidth;
    const int up = m_horizontal ? kBarWidth : kBarLength;
    SetRect({x - across, y + up, x, y});
}

// Each side moves by half the change, keeping the centre. From height 15 to 20, growY is 2, so the
// bar becomes 19 tall; integer division loses the odd unit.
void CBus::Resize(int height, int width) {
    const int growY = (height - (m_yMax - m_yMin)) / 2;
    m_yMax += growY;
    m_yMin -= growY;
    const int growX = (width - (m_xMax - m_xMin)) / 2;
    m_xMax += growX;
    m_xMin -= growX;
}

// The result fields always take the solved values. The input data take only what the solver set
// for this bus type: a load bus its voltage, every bus its angle, the slack both generations, and
// a generator its reactive output.
void CBus::SetPowerFlowResult(double voltage, double angle, double p, double q, int valid) {
    m_pfVoltage = voltage;
    m_pfAngle = angle;
    m_pfP = p;
    m_pfQ = q;
    m_pfValid = valid;
    if (m_type == kLoad) m_voltage = voltage;
    m_angle = angle;
    if (m_type == kSlack) {
        m_genP = p;
        m_genQ = q;
    } else if (m_type == kGenerator) {
        m_genQ = q;
    }
}

void CBus::SetEstimate(double voltage, double angle, int valid) {
    m_seVoltage = voltage;
    m_seAngle = angle;
    m_seValid = valid;
}

void CBus::SetShortCircuitResult(double current, double currentAngle, double voltage,
                                 double voltageAngle) {
    m_scCurrent = current;
    m_scCurrentAngle = currentAngle;
    m_scVoltage = voltage;
    m_scAngle = voltageAngle;
}

// Restores the defaults: voltage 1.0, no generation, load or shunt, reactive limits 1.0 and -1.0,
// and no results.
void CBus::ResetData() {
    m_voltage = 1.0;
    m_angle = m_genP = m_genQ = m_loadP = m_loadQ = m_shuntG = 0.0;
    m_qMax = 1.0;
    m_qMin = -1.0;
    m_published.reset(); // it described the data just cleared
    ClearResults();
}

void CBus::ClearResults() {
    m_pfVoltage = m_pfAngle = m_pfP = m_pfQ = 0.0;
    m_pfValid = 0;
    m_seVoltage = m_seAngle = 0.0;
    m_seValid = 0;
    m_scVoltage = m_scAngle = m_scCurrent = m_scCurrentAngle = 0.0;
    m_opfPrice = 0.0;
    m_opfPriceValid = m_opfVoltageLimit = 0;
}

// A nonzero shunt conductance selects the shunt class name, whose records carry one extra field.
const char* CBus::ArchiveClassName() const {
    return m_shuntG != 0.0 ? kShuntClassName : kClassName;
}

void CBus::Serialize(CArchive& ar, bool shuntClass) {
    SerializeRect(ar);
    ar.Fields(m_horizontal, m_number, m_name, m_voltage, m_angle, m_genP, m_genQ, m_loadP, m_loadQ,
              m_qMax, m_qMin, m_type, m_area);
    // When storing, the choice comes from the value, as in ArchiveClassName. When loading, it
    // comes from shuntClass, taken from the tag that was read. The two must agree, or the fields
    // that follow are read out of place.
    if (ar.IsStoring() ? m_shuntG != 0.0 : shuntClass) ar.Fields(m_shuntG);
    // Results are never archived, so a loaded bus must not keep stale ones.
    if (ar.IsLoading()) ClearResults();
}

// Draws the outline, then a filled bar inset by one unit inside it, then both captions.
void CBus::Draw(CDrawSurface& surface, const CSkemtorApp&, int) const {
    using namespace tarvex::colors;
    const CRectL bar = GetRect();
    surface.SetPen(m_selected ? CSymbolDrawing::Dotted(kSelectionGrey)
                              : CSymbolDrawing::Solid(kBlack));
    surface.SetBrush(CSymbolDrawing::Hollow());
    surface.Rectangle(bar);
    // The bar's colour tells the bus type at a glance; a type the editor never
    // produces keeps the outline's pen and brush.
    const CColor* fill = m_type == kLoad        ? &kBlack
                         : m_type == kGenerator ? &kGreen
                         : m_type == kSlack     ? &kCyan
                                                : nullptr;
    if (fill) {
        surface.SetPen(CSymbolDrawing::Solid(*fill));
        surface.SetBrush(CSymbolDrawing::Fill(*fill));
    }
    surface.Rectangle(CSymbolDrawing::Inset(bar, 1));

    for (const Caption& caption : Captions())
        surface.Text(caption.x, caption.top, caption.align, caption.text);
}

// A horizontal bus puts its number and name right-aligned 10 left of m_xMin, at m_yMax + 3 and +
// 18. A vertical bus centres them on the bar at m_yMax + 20 and + 35.
std::array<CBus::Caption, 2> CBus::Captions() const {
    std::string number = FormatText("B%d", m_number);
    if (m_horizontal)
        return {Caption{m_xMin - 10, m_yMax + 3, TextAlign::Right, std::move(number)},
                Caption{m_xMin - 10, m_yMax + 18, TextAlign::Right, m_name}};
    const int centre = m_xMax - (m_xMax - m_xMin) / 2;
    return {Caption{centre, m_yMax + 20, TextAlign::Center, std::move(number)},
            Caption{centre, m_yMax + 35, TextAlign::Center, m_name}};
}

// The caption boxes use the same anchors and alignment as Draw, so later labels avoid exactly the
// ink drawn.
void CBus::AddInk(CLabelLayout& layout, const CDrawSurface& surface) const {
    layout.AddObstacle(GetRect());
    for (const Caption& caption : Captions()) {
        if (caption.text.empty()) continue;
        const int width = surface.TextWidth(FontKind::Default, caption.text);
        const int height = CDrawSurface::kDefaultTextHeight;
        layout.AddObstacle(caption.align == TextAlign::Right
                               ? CLabelLayout::RightBox(caption.x, caption.top, width, height)
                               : CLabelLayout::CentredBox(caption.x, caption.top, width, height));
    }
}

std::vector<CLabels::Row> CBus::LabelRows(const CSkemtorApp& app) const {
    using namespace tarvex::units;
    // Power flow takes precedence over estimates, and estimates over short circuit. A power flow
    // label needs a solved bus, and generation shows only for slack and generator buses. Every
    // other case returns no rows.
    if (CResultDisplay::ShowsPowerFlow(app) && m_pfValid) {
        if (app.m_displayChoice == CResultDisplay::kBusVoltages)
            return {{FormatText("%.3f", m_pfVoltage) + kPerUnit},
                    {FormatText("%.2f", m_pfAngle) + kDegrees}};
        if (app.m_displayChoice == CResultDisplay::kBusGeneration &&
            (m_type == kSlack || m_type == kGenerator))
            return {{FormatText("%.2f", m_pfP) + kMegawatts, tarvex::colors::kDarkGreen},
                    {FormatText("%.2f", m_pfQ) + kMegavars}};
    } else if (CResultDisplay::InStateEstimation(app) &&
               app.m_seDisplay == CResultDisplay::kVoltageEstimates && m_seValid) {
        return {{FormatText("%.3f", m_seVoltage) + kPerUnit},
                {FormatText("%.2f", m_seAngle) + kDegrees}};
    } else if (CResultDisplay::ShowsShortCircuit(app)) {
        // The voltage during the fault; at a faulted bus first the fault current, red.
        std::vector<CLabels::Row> rows;
        if (m_scCurrent > 0)
            rows.push_back({"If " + FormatText("%.3f", m_scCurrent) + kPerUnit + " " +
                                FormatText("%.1f", m_scCurrentAngle) + kDegrees,
                            tarvex::colors::kRed});
        rows.push_back({"V " + FormatText("%.3f", m_scVoltage) + kPerUnit + " " +
                        FormatText("%.1f", m_scAngle) + kDegrees});
        return rows;
    }
    return {};
}

// The layout is empty, so nothing else on the diagram is avoided.
void CBus::DrawLabels(CDrawSurface& surface, const CSkemtorApp& app) const {
    CLabelLayout nothingAround;
    DrawLabels(surface, app, nothingAround);
}

void CBus::DrawLabels(CDrawSurface& surface, const CSkemtorApp& app, CLabelLayout& layout) const {
    const std::vector<CLabels::Row> rows = LabelRows(app);
    if (rows.empty()) return;
    const int w = CLabels::Width(surface, rows);
    const int h = CLabels::Height(rows);
    const int gap = CLabelLayout::kGap;
    // First choice: the two lines beside the bar's right end (or right side), the upper
    // one's top 30 above the bar's bottom, a gap away from the bar. Then above or below
    // the bar's right end, past its corner, and at its left end (a horizontal bus has
    // its number and name left of the bar); for a vertical bus its right side higher
    // up, its left side, and under it.
    std::vector<CRectL> candidates;
    if (m_horizontal) {
        candidates = {CLabelLayout::LeftBox(m_xMax + gap, m_yMin + 30, w, h),
                      CLabelLayout::RightBox(m_xMax, m_yMax + gap + h, w, h),
                      CLabelLayout::RightBox(m_xMax, m_yMin - gap, w, h),
                      CLabelLayout::LeftBox(m_xMax + gap, m_yMin - gap, w, h),
                      CLabelLayout::LeftBox(m_xMax + gap, m_yMax + gap + h, w, h),
                      CLabelLayout::LeftBox(m_xMin, m_yMin - gap, w, h),
                      CLabelLayout::LeftBox(m_xMin, m_yMax + gap + h, w, h)};
    } else {
        const int centre = m_xMax - (m_xMax - m_xMin) / 2;
        candidates = {CLabelLayout::LeftBox(m_xMax + gap, m_yMin + 30, w, h),
                      CLabelLayout::LeftBox(m_xMax + gap, m_yMax, w, h),
                      CLabelLayout::RightBox(m_xMin - gap, m_yMin + 30, w, h),
                      CLabelLayout::RightBox(m_xMin - gap, m_yMax, w, h),
                      CLabelLayout::CentredBox(centre, m_yMin - gap, w, h)};
    }
    // Candidates are passed in preference order, and all rows go into the single box the layout
    // returns.
    CLabels::DrawRows(surface, layout.Place(candidates), rows);
}

void CBus::FormatStatus(CSkemtorApp& app) const {
    // Without status results the text is left untouched. Otherwise it is cleared first, so an
    // unsolved bus or an unlisted type leaves it empty.
    if (!CResultDisplay::HasStatusResults(app)) return;
    std::string& text = app.m_statusText;
    text.clear();
    if (CResultDisplay::ShowsPowerFlow(app)) {
        if (!m_pfValid) return;
        if (m_type == kGenerator)
            text = FormatText("Voltage: %.4f  Angle: %.2f  Reactive Generation: %.4f", m_pfVoltage,
                              m_pfAngle, m_pfQ);
        else if (m_type == kSlack)
            text = FormatText(
                "Voltage: %.4f  Angle: %.2f  Real Generation: %.4f  Reactive Generation: %.4f",
                m_pfVoltage, m_pfAngle, m_pfP, m_pfQ);
        else if (m_type == kLoad)
            text = FormatText("Voltage: %.4f  Angle: %.2f", m_pfVoltage, m_pfAngle);
    } else if (CResultDisplay::InStateEstimation(app) &&
               app.m_seDisplay == CResultDisplay::kVoltageEstimates) {
        // The heading stays even when this bus has no valid estimate.
        text = "V Estimates:       ";
        if (m_seValid)
            text += FormatText("Voltage: %.5f  Angle.: %.5f      ", m_seVoltage, m_seAngle);
    } else if (CResultDisplay::ShowsShortCircuit(app)) {
        // Only a positive fault current adds the injection to the voltage.
        if (m_scCurrent > 0)
            text =
                FormatText("Voltage: %6.2f  Angle: %6.3f   Current Injection %6.2f Angle : %6.3f ",
                           m_scVoltage, m_scAngle, m_scCurrent, m_scCurrentAngle);
        else
            text = FormatText("Voltage: %6.2f  Angle: %6.3f  ", m_scVoltage, m_scAngle);
    }
}
