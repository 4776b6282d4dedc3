/*
 * Draws result labels and measures labels of several rows: Width and Height give the box a layout
 * reserves, and DrawRows fills it from its top, one row per kRowPitch.
 */
#include "model/draw/Labels.h"

#include <algorithm>

void CLabels::Draw(CDrawSurface& surface, int x, int y, const std::string& text, CColor color,
                   TextAlign align) {
    surface.SetFont(FontKind::Label);
    surface.SetTextColor(color);
    surface.Text(x, y, align, text);
    // Skipping the reset when already black leaves the surface black either way.
    if (color != tarvex::colors::kBlack) surface.SetTextColor(tarvex::colors::kBlack);
    surface.SetFont(FontKind::Default);
}

int CLabels::Width(const CDrawSurface& surface, const std::vector<Row>& rows) {
    int width = 0;
    for (const Row& row : rows)
        width = std::max(width, surface.TextWidth(FontKind::Label, row.text));
    return width;
}

int CLabels::Height(const std::vector<Row>& rows) {
    if (rows.empty()) return 0;
    // Example: two rows take 15 + 12 = 27 units; no rows take none.
    return static_cast<int>(rows.size() - 1) * kRowPitch + CDrawSurface::kLabelHeight;
}

void CLabels::DrawRows(CDrawSurface& surface, const CRectL& box, const std::vector<Row>& rows,
                       TextAlign align) {
    const int x =
        align == TextAlign::Center ? box.m_xMin + (box.m_xMax - box.m_xMin) / 2 : box.m_xMin;
    int top = box.m_yMax;
    for (const Row& row : rows) {
        Draw(surface, x, top, row.text, row.color, align);
        // Y grows upward, so subtracting moves the next row down.
        top -= kRowPitch;
    }
}
