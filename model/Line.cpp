/*
 * Represents a branch (line or transformer) drawn as a polyline between two buses. It holds the
 * branch's electrical data, per-end flow and fault results, and result-seen flags. Serialize reads
 * and writes those fields plus the points. Drawing, label placement and hit testing all walk the
 * same points, clamped to kMaxPoints. Results are cleared on every load, and the observability and
 * limit flags start at 1, so nothing is flagged red before an analysis writes them.
 */
#include "model/Line.h"

#include "model/Archive.h"
#include "model/SkemtorApp.h"

#include "model/draw/Format.h"
#include "model/draw/LabelLayout.h"
#include "model/draw/Labels.h"
#include "model/draw/PolylineLabelSpots.h"
#include "model/draw/ResultDisplay.h"
#include "model/draw/SymbolDrawing.h"
#include <algorithm>

// Electrical defaults come from the application settings. The count is clamped to [0, kMaxPoints],
// and `points` must hold at least that many entries.
CLine::CLine(const CPointL* points, int pointCount, int bus1, int bus1Horizontal, int bus2,
             int bus2Horizontal, const CSkemtorApp& settings)
    : m_r(settings.m_defaultR), m_x(settings.m_defaultX), m_g(settings.m_defaultG),
      m_b(settings.m_defaultB), m_tap(settings.m_defaultTap), m_bus1(bus1), m_bus2(bus2),
      m_bus1Horizontal(bus1Horizontal), m_bus2Horizontal(bus2Horizontal),
      m_pointCount(std::clamp(pointCount, 0, kMaxPoints)), m_mvaLimit(settings.m_defaultMvaLimit) {
    std::copy(points, points + m_pointCount, m_points.begin());
}

namespace {
// The endpoints themselves are excluded. The order of a and b does not matter.
bool strictlyBetween(int v, int a, int b) {
    return std::min(a, b) < v && v < std::max(a, b);
}
} // namespace

// Vertical and horizontal segments accept the cursor within 4 units across the segment and
// strictly between its ends along it. For a=(0,0), b=(10,30), the segment slope is 3. The cursor
// (5,16) gives 16/5 = 3, which is a hit, while (5,14) gives 2, which is a miss.
bool CLine::HitTest(int x, int y) const {
    // 64-bit differences: coordinates read from a file may be anything.
    using Wide = long long;
    // A negative count makes the loop run zero times.
    const int count = std::min(m_pointCount, kMaxPoints);
    for (int i = 1; i < count; ++i) {
        const CPointL& a = m_points[static_cast<std::size_t>(i - 1)];
        const CPointL& b = m_points[static_cast<std::size_t>(i)];
        const Wide dx = Wide{x} - a.x;
        const Wide dy = Wide{y} - a.y;
        if (a.x == b.x) {
            if (dx >= -4 && dx <= 4 && strictlyBetween(y, a.y, b.y)) return true;
        } else if (a.y == b.y) {
            if (dy >= -4 && dy <= 4 && strictlyBetween(x, a.x, b.x)) return true;
        } else if (dx != 0 && dy != 0) {
            // Integer quotients truncate toward zero, so this is a coarse slope match.
            const Wide segmentSlope = (Wide{b.y} - a.y) / (Wide{b.x} - a.x);
            const Wide cursorSlope = dy / dx;
            if (segmentSlope == cursorSlope && strictlyBetween(x, a.x, b.x) &&
                strictlyBetween(y, a.y, b.y))
                return true;
        }
    }
    return false;
}

// A branch between two areas is filed under kTieLineArea and flagged as a tie line. Otherwise it
// takes the shared area.
void CLine::SetArea(int area1, int area2) {
    if (area1 == area2) {
        m_area = area1;
        m_tieLine = 0;
    } else {
        m_area = kTieLineArea;
        m_tieLine = 1;
    }
}

// End 0 marks both ends invalid but keeps their numbers. Any other end value is ignored.
void CLine::SetFlowResult(double p, double q, int end) {
    if (end == 1) {
        m_flowP1 = p;
        m_flowQ1 = q;
        m_flowValid1 = 1;
    } else if (end == 2) {
        m_flowP2 = p;
        m_flowQ2 = q;
        m_flowValid2 = 1;
    } else if (end == 0) {
        m_flowValid1 = m_flowValid2 = 0;
    }
}

void CLine::MarkResultSeen(int end) {
    if (end == 1) m_resultSeen1 = 1;
    if (end == 2) m_resultSeen2 = 1;
}

int CLine::IsResultSeen(int end) const {
    return end == 1 ? m_resultSeen1 : end == 2 ? m_resultSeen2 : 0;
}

// There is one current for the whole branch. A later call overwrites the value for both ends and
// only adds its own end's valid flag.
void CLine::SetShortCircuitResult(double current, double angle, int end) {
    m_scCurrent = current;
    m_scCurrentAngle = angle;
    if (end == 1) m_scValid1 = 1;
    if (end == 2) m_scValid2 = 1;
}

void CLine::ClearResults() {
    // Setting these to 1 keeps Draw from flagging the branch until an analysis sets them.
    m_observable = 1;
    m_withinLimit = 1;
    m_flowP1 = m_flowQ1 = m_flowP2 = m_flowQ2 = 0.0;
    m_flowValid1 = m_flowValid2 = 0;
    m_resultSeen1 = m_resultSeen2 = 0;
    m_scCurrent = m_scCurrentAngle = 0.0;
    m_scValid1 = m_scValid2 = 0;
    m_opfBinding = 0;
}

void CLine::Serialize(CArchive& ar) {
    // A branch keeps its polyline instead of a rectangle, after its other fields; the
    // zero-sequence reactance comes before the resistance.
    ar.Fields(m_r, m_x, m_g, m_b, m_tap, m_bus1, m_bus1Horizontal, m_bus2, m_bus2Horizontal,
              m_pointCount, m_transformer, m_x0, m_r0, m_zeroSeqDisabled, m_mvaLimit, m_area,
              m_tieLine, m_phaseShifter, m_phase);
    // The count is checked before any point is exchanged, so a bad count read from a file cannot
    // index past m_points. Storing a bad count throws the same way.
    if (m_pointCount < 0 || m_pointCount > kMaxPoints)
        throw CArchiveException(CArchiveException::Cause::BadFormat, "bad branch point count");
    for (int i = 0; i < m_pointCount; ++i) {
        CPointL& point = m_points[static_cast<std::size_t>(i)];
        ar.Fields(point.x, point.y);
    }
    // A loaded branch starts unselected and without results, because results are never saved.
    if (ar.IsLoading()) {
        m_selected = 0;
        ClearResults();
    }
}

void CLine::Draw(CDrawSurface& surface, const CSkemtorApp&, int resultState) const {
    using namespace tarvex::colors;
    // Only the flag belonging to the shown result kind counts. For example, an out-of-limit branch
    // stays blue while observability results are shown.
    const bool flagged = (resultState == CSkemtorApp::kObservabilityResults && !m_observable) ||
                         ((resultState == CSkemtorApp::kPowerFlowResults ||
                           resultState == CSkemtorApp::kOptimalPowerFlowResults) &&
                          !m_withinLimit);
    CColor color;
    if (flagged)
        color = m_selected ? kMagenta : kRed;
    else if (m_transformer)
        color = m_selected ? kLightGrey : kSelectionGrey;
    else
        color = m_selected ? kLightBlue : kBlue;

    const int count = std::clamp(m_pointCount, 0, kMaxPoints);
    // The glyph goes at the middle segment, and the line is drawn after it, on top.
    if (m_transformer && count >= 2) {
        const CPointL corner = TransformerCorner(count);
        surface.Glyph(GlyphKind::Transformer, 0, corner.x, corner.y);
    }
    surface.SetPen(CSymbolDrawing::Solid(color, 2));
    surface.SetBrush(CSymbolDrawing::Fill(color));
    surface.Polyline(m_points.data(), count);
}

// Requires count >= 2. With 4 points, it uses points 1 and 2. For a=(100,50), b=(140,50), the
// midpoint (120,50) is shifted by (-10,+10) to (110,60).
CPointL CLine::TransformerCorner(int count) const {
    const CPointL a = m_points[static_cast<std::size_t>(count / 2 - 1)];
    const CPointL b = m_points[static_cast<std::size_t>(count / 2)];
    return {a.x + (b.x - a.x) / 2 - 10, a.y + (b.y - a.y) / 2 + 10};
}

void CLine::AddInk(CLabelLayout& layout) const {
    const int count = std::clamp(m_pointCount, 0, kMaxPoints);
    for (int i = 1; i < count; ++i)
        layout.AddSegment(m_points[static_cast<std::size_t>(i - 1)],
                          m_points[static_cast<std::size_t>(i)]);
    if (m_transformer && count >= 2) {
        const CPointL corner = TransformerCorner(count);
        // The box matches the glyph's extent from its corner: 10 to the right and 20 down in y.
        // Labels then avoid the transformer as well as the segments.
        layout.AddObstacle({corner.x, corner.y, corner.x + 10, corner.y - 20});
    }
}

void CLine::DrawLabels(CDrawSurface& surface, const CSkemtorApp& app) const {
    // The labels are placed against a layout holding no other ink.
    CLabelLayout nothingAround;
    DrawLabels(surface, app, nothingAround);
}

void CLine::DrawLabels(CDrawSurface& surface, const CSkemtorApp& app, CLabelLayout& layout) const {
    const int count = std::clamp(m_pointCount, 0, kMaxPoints);
    using namespace tarvex::units;
    // Fault labels take precedence and return early, so flow labels are never drawn alongside
    // them.
    if (CResultDisplay::ShowsShortCircuit(app) && (m_scValid1 || m_scValid2) && count > 0) {
        // The branch current during the fault, on the drawn line a third in from the end
        // it flows from.
        const bool fromFirst = m_scValid2 == 0;
        const std::vector<CLabels::Row> label = {
            {"I " + FormatText("%.3f", m_scCurrent) + kPerUnit + " " +
                 FormatText("%.1f", m_scCurrentAngle) + kDegrees,
             tarvex::colors::kBlue}};
        const std::vector<CRectL> spots =
            CPolylineLabelSpots::Candidates(m_points.data(), count, fromFirst,
                                            CLabels::Width(surface, label), CLabels::Height(label));
        CLabels::DrawRows(surface, layout.Place(spots), label, TextAlign::Center);
        return;
    }
    if (!CResultDisplay::ShowsPowerFlow(app) || !m_flowValid1 ||
        app.m_displayChoice != CResultDisplay::kLineFlows || count == 0)
        return;
    // Each end's flow in MW and MVAr (per unit times the MVA base), red for the first
    // end and blue for the last, on the drawn line a third in from that end.
    const double base = app.m_mvaBase;
    // With a base of 100 MVA, p = 0.253 p.u. shows as 25.3 MW.
    auto rows = [&](double p, double q, CColor color) {
        return std::vector<CLabels::Row>{{FormatText("%.1f", base * p) + kMegawatts, color},
                                         {FormatText("%.1f", base * q) + kMegavars, color}};
    };
    const std::vector<CLabels::Row> ends[] = {rows(m_flowP1, m_flowQ1, tarvex::colors::kRed),
                                              rows(m_flowP2, m_flowQ2, tarvex::colors::kBlue)};
    for (int end = 0; end < 2; ++end) {
        const std::vector<CLabels::Row>& label = ends[end];
        const std::vector<CRectL> spots =
            CPolylineLabelSpots::Candidates(m_points.data(), count, end == 0,
                                            CLabels::Width(surface, label), CLabels::Height(label));
        CLabels::DrawRows(surface, layout.Place(spots), label, TextAlign::Center);
    }
}

void CLine::FormatStatus(CSkemtorApp& app) const {
    if (!CResultDisplay::HasStatusResults(app)) return;
    std::string& text = app.m_statusText;
    text.clear();
    if (CResultDisplay::ShowsPowerFlow(app)) {
        const double base = app.m_mvaBase;
        // Both directions are appended, with the trailing blanks separating them.
        if (m_flowValid1)
            text += FormatText("B%d to B%d: PFlow: %.2f  QFlow: %.2f      ", m_bus1, m_bus2,
                               base * m_flowP1, base * m_flowQ1);
        if (m_flowValid2)
            text += FormatText("B%d to B%d: PFlow: %.2f  QFlow: %.2f", m_bus2, m_bus1,
                               base * m_flowP2, base * m_flowQ2);
    } else if (CResultDisplay::ShowsShortCircuit(app)) {
        // Both ends share one current; the last end reported names the direction.
        if (m_scValid1)
            text = FormatText("B%d to B%d: Current %6.4f  Angle: %6.3f      ", m_bus1, m_bus2,
                              m_scCurrent, m_scCurrentAngle);
        // Assignment replaces the end 1 text, so only one direction is shown.
        if (m_scValid2)
            text = FormatText("B%d to B%d: Current: %6.4f  Angle: %6.3f", m_bus2, m_bus1,
                              m_scCurrent, m_scCurrentAngle);
    }
}
