#pragma once

#include "model/draw/DrawSurface.h"

#include <cctype>
#include <cstdlib>
#include <string>

// A plot pane for a fuzz run: draws nothing, but stops the run when a picture holds a
// coordinate no pane could show or a number printed as "nan" or "inf".
class CPaneSurface : public CDrawSurface {
public:
    void SetPen(const CPen&) override {}
    void SetBrush(const CBrush&) override {}
    void SetFont(FontKind) override {}
    void SetTextColor(CColor) override {}
    void Rectangle(const CRectL& rect) override {
        Check(rect.m_xMin, rect.m_yMax);
        Check(rect.m_xMax, rect.m_yMin);
    }
    void MoveTo(int x, int y) override { Check(x, y); }
    void LineTo(int x, int y) override { Check(x, y); }
    void Polyline(const CPointL* points, int count) override {
        for (int i = 0; i < count; ++i) Check(points[i].x, points[i].y);
    }
    void Text(int x, int y, TextAlign, const std::string& text) override {
        Check(x, y);
        if (NumberWord(text, "nan") || NumberWord(text, "inf")) std::abort();
    }
    void Glyph(GlyphKind, int, int x, int y) override { Check(x, y); }

private:
    // Whether `word` stands alone in `text` as printf writes a value that is not a number
    // ("-nan", "inf"), not inside a word such as "infinite".
    static bool NumberWord(const std::string& text, const char* word) {
        const std::size_t length = std::char_traits<char>::length(word);
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            const bool letterBefore =
                at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const bool letterAfter = at + length < text.size() &&
                                     std::isalpha(static_cast<unsigned char>(text[at + length]));
            if (!letterBefore && !letterAfter) return true;
        }
        return false;
    }

    // Scaled values are held within a million pixels of the pane.
    static void Check(int x, int y) {
        constexpr int kFar = 4'000'000;
        if (std::abs(x) > kFar || std::abs(y) > kFar) std::abort();
    }
};
