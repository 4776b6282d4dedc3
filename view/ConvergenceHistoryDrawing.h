#pragma once

#include "model/draw/DrawSurface.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CPowerFlowSteps;

// The convergence history of a power flow run in the plot pane, in window pixels (origin
// top-left, y downward) on W x H: the largest mismatch of each step on a logarithmic
// axis (p.u.) against the step (half-iteration of the fast decoupled method, iteration
// of Newton-Raphson), the largest |dP| and the largest |dQ| as two series in their
// colours with a legend, the tolerances as dotted lines, and the step being shown marked
// by a frame round its point and a vertical line, its number above the chart.
class CConvergenceHistoryDrawing {
public:
    // The largest |dP| and |dQ| of a step (p.u.; not finite after a divergence): a P
    // half-iteration has the first, a Q half the second, a Newton iteration both.
    struct Step {
        std::optional<double> p;
        std::optional<double> q;
        // The larger of the two, where the step is marked.
        double Largest() const;
    };
    struct Input {
        std::vector<Step> steps;
        int current = 0; // the index of the step marked
        double toleranceP = 0.0;
        double toleranceQ = 0.0;
        bool newton = false;
    };

    static constexpr CColor kPColor = tarvex::colors::kBlue;
    static constexpr CColor kQColor = tarvex::colors::kRed;
    static constexpr CColor kCurrentColor = tarvex::colors::kBlack;
    static constexpr int kLeftMargin = 64;
    static constexpr int kMarker = 3;       // half the side of a point's square
    static constexpr int kCurrentFrame = 7; // half the side of the current step's frame

    // The history of a recorded run with step `current` (from 0) marked.
    static Input FromSteps(const CPowerFlowSteps& steps, int current);

    static std::string AxisTitle(const Input& input);
    static std::string StepAxisTitle(const Input& input);
    // The legend's rows: the name of each series drawn, in its colour.
    static std::vector<std::pair<std::string, CColor>> Legend(const Input& input);

    static void Draw(CDrawSurface& surface, const Input& input, int width, int height);
};
