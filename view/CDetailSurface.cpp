/*
 * Decides once, from the zoom given at construction, whether texts and glyphs are big enough to
 * read, and passes them on to the target only then.
 */
#include "view/CDetailSurface.h"

// Glyphs need at least 0.25 pixels per unit: 20 units times 0.25 gives exactly the 5-pixel
// threshold.
CDetailSurface::CDetailSurface(CDrawSurface& target, double pixelsPerUnit)
    : m_target(target), m_texts(kSmallestText * pixelsPerUnit >= kTextPixels),
      m_glyphs(kSmallestGlyph * pixelsPerUnit >= kGlyphPixels) {}

void CDetailSurface::Text(int x, int y, TextAlign align, const std::string& text) {
    if (m_texts) m_target.Text(x, y, align, text);
}

void CDetailSurface::Glyph(GlyphKind glyph, int orientation, int x, int y) {
    if (m_glyphs) m_target.Glyph(glyph, orientation, x, y);
}
