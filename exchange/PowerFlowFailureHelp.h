#pragma once

#include <string>
#include <vector>

class CPowerFlowSteps;

// A likely cause of a power flow that did not converge or diverged, found by a check on
// the case and the run's steps.
struct PowerFlowFailureCause {
    enum class Kind {
        IslandWithoutSlack,       // buses not connected to the swing bus through branches
        GeneratorAtReactiveLimit, // a generator held at a reactive limit at the end
        LargeImpedance,           // a branch with a very large series impedance
        NegativeReactance,        // a branch with a negative series reactance
        LoadAboveGeneration,      // total load far above what generation can supply
    };
    Kind kind = Kind::IslandWithoutSlack;
    // One sentence naming the bus or branch with its values and units.
    std::string message;
    // The buses it names (bus numbers), and the branch it names (0, 0 when none).
    std::vector<int> buses;
    int fromBus = 0, toBus = 0;
};

// The likely causes of a failed power flow run, checked on the case the engine read and
// the run's steps (both in pfsteps.out), for the program's message and the command line.
class CPowerFlowFailureHelp {
public:
    // The causes found, in the order of the kinds above; empty for a converged run.
    static std::vector<PowerFlowFailureCause> Causes(const CPowerFlowSteps& steps);
    // "Likely causes:" and one line per cause ("- " and its message), or an empty text
    // when there is none.
    static std::string Text(const std::vector<PowerFlowFailureCause>& causes);
    // For a run that did not converge: a line naming the largest mismatch of the last
    // step and its bus, then Text(Causes(steps)), or a line saying that none of the checks
    // found a cause. Empty for a converged run.
    static std::string Report(const CPowerFlowSteps& steps);
};
