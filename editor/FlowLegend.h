#pragma once

#include "editor/FlowColours.h"
#include "model/draw/DrawSurface.h"

#include <string>
#include <vector>

class CSkemtorApp;
struct CFlowDisplay;

// The small legend of the solved diagram's colours: a titled block for the branch
// loading and one for the bus voltages, each row a colour swatch and what it means; while
// a step of a power flow run is shown, one for its mismatch scale and one naming the
// framed buses instead.
// Laid out in the caller's units from a top-left corner, rows going down the page:
// `down` is +1 on a surface whose y grows downward (window pixels), -1 on the diagram.
class CFlowLegend {
public:
    static constexpr int kRowHeight = 16;
    static constexpr int kSwatchWidth = 14;
    static constexpr int kSwatchHeight = 10;
    static constexpr int kPadding = 6;

    struct Block {
        std::string title;
        std::vector<CFlowColours::Entry> rows;
    };
    // The blocks the display calls for: none without results or colours.
    static std::vector<Block> Blocks(const CFlowDisplay& flows, const CSkemtorApp& app);

    struct Size {
        int width = 0;
        int height = 0;
    };
    static Size Measure(const CDrawSurface& surface, const std::vector<Block>& blocks);
    static void Draw(CDrawSurface& surface, const std::vector<Block>& blocks, int left, int top,
                     int down);
};
