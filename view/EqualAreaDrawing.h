#pragma once

#include "engine/stability/EqualAreaCurves.h"
#include "model/draw/DrawSurface.h"

#include <optional>
#include <string>
#include <vector>

// The equal-area picture in window pixels (origin top-left, y downward) on W x H: the
// pre-fault, fault-on and post-fault power curves P(delta) over 0..180 degrees (further
// when the swing goes beyond), the mechanical power line, the accelerating area (between
// Pm and the fault-on curve from delta0 to the clearing angle) and the decelerating area
// (between the post-fault curve and Pm from the clearing angle to the farthest swing)
// hatched in their colours, delta0, the clearing angle and deltaMax marked by vertical
// lines with their values (right of the line, or left where the chart ends), and beside the chart
// the two areas and the critical clearing angle and time in closed form next to the simulated
// critical clearing time when one was found.
class CEqualAreaDrawing {
public:
    struct Input {
        tarvex::engine::stability::EqualAreaCurves curves;
        tarvex::engine::stability::EqualAreaPicture picture;
        std::optional<double> simulatedCriticalTime; // from the search, when run
        std::string title;                           // names the machine and the bus
    };

    static constexpr CColor kPreColor = tarvex::colors::kDarkGreen;
    static constexpr CColor kFaultColor = tarvex::colors::kRed;
    static constexpr CColor kPostColor = tarvex::colors::kBlue;
    static constexpr CColor kAcceleratingColor = CColor{255, 170, 170};
    static constexpr CColor kDeceleratingColor = CColor{160, 190, 255};

    // The vertical marks drawn: the angle in degrees and its label.
    struct Mark {
        double degrees = 0.0;
        std::string label;
    };
    // The texts printed beside the chart, one per line.
    static std::vector<std::string> Legend(const Input& input);
    static std::vector<Mark> Marks(const Input& input);

    static void Draw(CDrawSurface& surface, const Input& input, int width, int height);
};
