#pragma once

#include "model/draw/DrawSurface.h"

// The diagram on screen at a small zoom: a surface in front of another that leaves out
// what would be too small to read instead of drawing it on top of itself. Texts (bus
// numbers, names and result labels) go first, below kTextPixels of text height; the
// small pictures (machines, shunts, meters, transformers) next, below kGlyphPixels of
// their size. Bars and branches are always drawn, and every text is still measured, so
// the labels keep the places they have at any zoom.
class CDetailSurface : public CDrawSurface {
public:
    static constexpr double kTextPixels = 6.0;
    static constexpr double kGlyphPixels = 5.0;
    // The height of the smallest text and the size of the smallest picture, in units.
    static constexpr double kSmallestText = kLabelHeight;
    static constexpr double kSmallestGlyph = 20.0;

    CDetailSurface(CDrawSurface& target, double pixelsPerUnit);

    bool ShowsText() const { return m_texts; }
    bool ShowsGlyphs() const { return m_glyphs; }

    void SetPen(const CPen& pen) override { m_target.SetPen(pen); }
    void SetBrush(const CBrush& brush) override { m_target.SetBrush(brush); }
    void SetFont(FontKind font) override { m_target.SetFont(font); }
    void SetTextColor(CColor color) override { m_target.SetTextColor(color); }
    void Rectangle(const CRectL& rect) override { m_target.Rectangle(rect); }
    void MoveTo(int x, int y) override { m_target.MoveTo(x, y); }
    void LineTo(int x, int y) override { m_target.LineTo(x, y); }
    void Polyline(const CPointL* points, int count) override { m_target.Polyline(points, count); }
    void Polygon(const CPointL* points, int count) override { m_target.Polygon(points, count); }
    void Text(int x, int y, TextAlign align, const std::string& text) override;
    void Glyph(GlyphKind glyph, int orientation, int x, int y) override;
    int TextWidth(FontKind font, const std::string& text) const override {
        return m_target.TextWidth(font, text);
    }

private:
    CDrawSurface& m_target;
    bool m_texts;
    bool m_glyphs;
};
