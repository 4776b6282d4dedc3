#pragma once

#include "model/Element.h"
#include "model/draw/DrawSurface.h"

// The two ways a symbol that is not a bus bar or a branch is drawn: a picture beside a
// bus (shunt, fault, impedance to ground, generator, injection and voltage meters) or a
// small filled square on a branch (flow and current meters).
class CSymbolDrawing {
public:
    // The glyph of the orientation with its upper-left corner at the rectangle's
    // upper-left corner, under a dotted selection-grey outline when selected. An
    // unselected symbol has no outline: a white one, meant to vanish on the white canvas,
    // would cut a notch into the bus bar or a line beside it.
    static void Glyph(CDrawSurface& surface, const CElement& element, GlyphKind glyph,
                      int orientation);

    // Where a bus-attached symbol is drawn so that it stands clear of its bus bar and
    // stays readable: a symbol lying along the bar (a horizontal one on a horizontal bar)
    // is turned a quarter (0 -> 90, 180 -> 270, 90 -> 180, 270 -> 0: below or above a
    // horizontal bar, right or left of a vertical one), and its bus side is brought to
    // the bar's edge on its own side instead of reaching into the bar. A symbol that
    // does not touch the bar is left where it is.
    struct Placement {
        CRectL rect;
        int orientation = 0;
    };
    static Placement ClearOfBar(const CRectL& rect, int orientation, const CRectL& bar);
    // Outline dotted selection grey when selected, else solid in the colour; then the
    // rectangle inset by one unit filled in the colour.
    static void FilledSquare(CDrawSurface& surface, const CElement& element, CColor color);

    static CRectL Inset(const CRectL& rect, int by) {
        return {rect.m_xMin + by, rect.m_yMax - by, rect.m_xMax - by, rect.m_yMin + by};
    }
    static CPen Dotted(CColor color) { return {PenStyle::Dotted, 1, color}; }
    static CPen Solid(CColor color, int width = 1) { return {PenStyle::Solid, width, color}; }
    static CBrush Fill(CColor color) { return {true, color}; }
    static CBrush Hollow() { return {false, {}}; }
};
