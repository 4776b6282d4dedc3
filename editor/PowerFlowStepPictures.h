#pragma once

#include "editor/PowerFlowStepDisplay.h"

#include <string>

class CPowerFlowSteps;
struct PowerFlowStep;

// What the step player shows of one step of a recorded power flow run: the diagram's
// picture of the step and the texts naming it. `index` counts the steps from 0.
class CPowerFlowStepPictures {
public:
    // The mismatch of each bus in the step (none for the slack bus, and for a
    // voltage-controlled bus in a Q half), its voltage and angle (the buses' own results
    // at the last step of a run that converged), the bus with the largest mismatch, the
    // generator buses switched to load buses at the step, on one colour scale for the run.
    static CPowerFlowStepDisplay Diagram(const CPowerFlowSteps& steps, int index);
    // The scale of every step: from the smaller tolerance to the largest mismatch of the run.
    static CMismatchScale Scale(const CPowerFlowSteps& steps);

    // "Iteration 3, Q half" (fast decoupled) or "Iteration 2" (Newton-Raphson, whose
    // iteration 0 is "the starting state").
    static std::string Name(const PowerFlowStep& step, bool newton);
    // "Largest |dQ|: 0.01234 p.u. at bus 4"; after a divergence "too large to print".
    static std::string Largest(const PowerFlowStep& step);
    // "Bus 3 reached its reactive limit and is now a load bus." for the buses switched
    // at the step (and those returned to voltage control); empty when none was.
    static std::string Announcement(const PowerFlowStep& step);
    // How the run ended, in one line: "The run converged in 4 iterations." ...
    static std::string Outcome(const CPowerFlowSteps& steps);
};
