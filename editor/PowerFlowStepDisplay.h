#pragma once

#include "editor/MismatchScale.h"

#include <optional>
#include <string>
#include <vector>

// What the diagram shows of one step of a power flow run while the run is stepped
// through: each bus filled in the colour of its mismatch in that step, the bus with the
// largest mismatch framed, the voltage and angle of the step on the bus labels, and the
// generator buses that reached a reactive limit and became load buses at the step
// framed in another colour and named in the legend. Buses are matched by number.
struct CPowerFlowStepDisplay {
    struct Bus {
        int number = 0;
        // |dP| on a P half, |dQ| on a Q half (p.u.); nothing: no equation in this half.
        std::optional<double> mismatch;
        // The state of the step; nothing: the bus's own results are shown (the last step
        // of a run that converged shows exactly the run's results).
        std::optional<double> voltage; // p.u.
        std::optional<double> angle;   // degrees
    };

    static constexpr CColor kLargestFrame{0, 150, 255};
    static constexpr CColor kSwitchedFrame{170, 0, 170};
    // How far the frames stand off the bar, and their width, in logical units: inside
    // the gap the labels keep from the bar.
    static constexpr int kFrameGap = 2;
    static constexpr int kFrameWidth = 3;

    std::vector<Bus> buses;
    std::optional<int> largestBus;
    std::vector<int> switchedToLoad;
    // "|dP| (p.u.)" or "|dQ| (p.u.)": what the colours measure in this step.
    std::string quantity;
    CMismatchScale scale{1.0, 1e-4};
};
