#pragma once

#include <functional>
#include <optional>

// The critical clearing time by bisection over fault durations of whole time steps: a
// fault of n steps from `start` is cleared at start + (n + 1/2) dt, so it is removed at
// the first step after start + n dt. The run with n = 0 must stay in step and the one
// held to the end of the simulation must not; bisection then narrows the two to one step
// apart. Each run is the caller's (`inStep` for a clearing time: true in step, false
// out of step, nothing when the run failed); `progress` hears after each run how many
// were made of about how many, and ends the search by returning false.
class CClearingTimeSearch {
public:
    enum class Kind {
        Found,            // stableSteps and unstableSteps one step apart
        UnstableAtOnce,   // out of step even with the fault cleared at once
        StableThroughout, // in step with the fault held to the end of the run
        BadStep,          // the time step is not positive
        RunFailed,        // a run failed (its message was the caller's)
        Cancelled         // progress returned false
    };
    struct Outcome {
        Kind kind = Kind::BadStep;
        int stableSteps = 0, unstableSteps = 0;
        // The clearing times of the last run in step and the first out of step, as
        // start + n dt; the critical clearing time is the first.
        double stableClearing = 0.0, unstableClearing = 0.0;
    };

    using InStep = std::function<std::optional<bool>(double clearing)>;
    using Progress = std::function<bool(int done, int expected)>;

    static Outcome Search(double start, double dt, double simulationTime, const InStep& inStep,
                          const Progress& progress = {});
    // The clearing time given to the run of a fault lasting `steps` steps.
    static double ClearingFor(double start, double dt, int steps) {
        return start + (steps + 0.5) * dt;
    }
};
