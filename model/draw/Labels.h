#pragma once

#include "model/draw/DrawSurface.h"

#include <string>
#include <vector>

class CLabelLayout;

// Result labels: the label font for the text and the default font again afterwards;
// a coloured label sets the text colour back to black, so every label starts black.
// The reference point is the top of the text.
class CLabels {
public:
    static void Draw(CDrawSurface& surface, int x, int y, const std::string& text,
                     CColor color = tarvex::colors::kBlack, TextAlign align = TextAlign::Left);

    // One line of a label of several lines, e.g. a voltage over an angle.
    struct Row {
        std::string text;
        CColor color = tarvex::colors::kBlack;
    };
    // Lines kRowPitch apart, so two lines of the label font leave a small gap.
    static constexpr int kRowPitch = 15;

    // The box the rows take: as wide as the widest, kRowPitch per line but the last.
    static int Width(const CDrawSurface& surface, const std::vector<Row>& rows);
    static int Height(const std::vector<Row>& rows);
    // Draws the rows in `box` (its top-left corner is the first row's reference),
    // left-aligned or each centred on the box's middle.
    static void DrawRows(CDrawSurface& surface, const CRectL& box, const std::vector<Row>& rows,
                         TextAlign align = TextAlign::Left);
};

// The units the result labels carry.
namespace tarvex::units {
inline constexpr const char* kPerUnit = " p.u.";
inline constexpr const char* kDegrees = "\xC2\xB0"; // the degree sign in UTF-8
inline constexpr const char* kMegawatts = " MW";
inline constexpr const char* kMegavars = " MVAr";
} // namespace tarvex::units
