/*
 * Draws bus-attached pictures and branch squares through CDrawSurface and moves bus symbols off
 * their bar; FilledSquare sets both the pen and the brush it draws with, and Glyph sets them when
 * it draws a selection outline.
 */
#include "model/draw/SymbolDrawing.h"

#include <algorithm>

using namespace tarvex::colors;

void CSymbolDrawing::Glyph(CDrawSurface& surface, const CElement& element, GlyphKind glyph,
                           int orientation) {
    surface.Glyph(glyph, orientation, element.m_xMin, element.m_yMax);
    if (element.IsSelected()) {
        surface.SetPen(Dotted(kSelectionGrey));
        surface.SetBrush(Hollow());
        surface.Rectangle(element.GetRect());
    }
}

CSymbolDrawing::Placement CSymbolDrawing::ClearOfBar(const CRectL& rect, int orientation,
                                                     const CRectL& bar) {
    // Inclusive comparisons, so a symbol merely sharing an edge with the bar counts as touching.
    const bool touches = rect.m_xMin <= bar.m_xMax && bar.m_xMin <= rect.m_xMax &&
                         rect.m_yMin <= bar.m_yMax && bar.m_yMin <= rect.m_yMax;
    if (!touches) return {rect, orientation};
    const bool across = orientation == 90 || orientation == 270;
    // Extent along the symbol's axis and half its width across it.
    const int length = across ? rect.m_yMax - rect.m_yMin : rect.m_xMax - rect.m_xMin;
    const int half = (across ? rect.m_xMax - rect.m_xMin : rect.m_yMax - rect.m_yMin) / 2;
    // The placing point: the middle of the bus side.
    int x = across ? rect.m_xMin + half : (orientation == 180 ? rect.m_xMin : rect.m_xMax);
    int y = across ? (orientation == 90 ? rect.m_yMax : rect.m_yMin) : rect.m_yMin + half;

    const bool horizontalBar = bar.m_xMax - bar.m_xMin >= bar.m_yMax - bar.m_yMin;
    // Any orientation other than 90, 180 or 270 is treated as 0.
    int turned = orientation == 90 || orientation == 180 || orientation == 270 ? orientation : 0;
    // Example: orientation 0 on a horizontal bar turns to 90; a rect x 100..140, y 190..210 has
    // its bus side's middle at (140,200), and against a bar x 50..300, y 195..205 it is placed
    // from (140,195), below the bar.
    if (horizontalBar != across) turned = (turned + 90) % 360;
    switch (turned) {
    case 90: // below the bar
        y = bar.m_yMin;
        x = std::clamp(x, bar.m_xMin, bar.m_xMax);
        break;
    case 270: // above
        y = bar.m_yMax;
        x = std::clamp(x, bar.m_xMin, bar.m_xMax);
        break;
    case 180: // right of it
        x = bar.m_xMax;
        y = std::clamp(y, bar.m_yMin, bar.m_yMax);
        break;
    default: // left of it
        x = bar.m_xMin;
        y = std::clamp(y, bar.m_yMin, bar.m_yMax);
        break;
    }
    return {CElement::SymbolRect(x, y, turned, length, half), turned};
}

void CSymbolDrawing::FilledSquare(CDrawSurface& surface, const CElement& element, CColor color) {
    surface.SetPen(element.IsSelected() ? Dotted(kSelectionGrey) : Solid(color));
    surface.SetBrush(Hollow());
    surface.Rectangle(element.GetRect());
    surface.SetPen(Solid(color));
    surface.SetBrush(Fill(color));
    // The one-unit inset keeps the fill off the outline, so the dotted selection grey still shows
    // around it.
    surface.Rectangle(Inset(element.GetRect(), 1));
}
