/*
 * Finds the critical clearing time by bisecting over whole-step fault durations, each candidate
 * judged by one run of the caller's `inStep`. Two bracketing runs come first: a fault cleared
 * after zero steps must stay in step, and one held for the longest whole number of steps must not;
 * otherwise the search ends with the matching kind. A failed run or a false from `progress` ends
 * the search after that run, and a failure outranks a cancellation.
 */
#include "exchange/ClearingTimeSearch.h"

#include <cmath>

CClearingTimeSearch::Outcome CClearingTimeSearch::Search(double start, double dt,
                                                         double simulationTime,
                                                         const InStep& inStep,
                                                         const Progress& progress) {
    Outcome o;
    // A zero, negative or NaN step leaves the default kind, BadStep.
    if (!(dt > 0.0)) return o;
    // Truncated toward zero: start 0.1 s, dt 0.01 s and 1.0 s simulated give 90 steps, so expected
    // is 2 + ceil(log2 90) = 9 runs.
    const int longest = static_cast<int>((simulationTime - start) / dt);
    // Two bracketing runs, then one per halving of the interval.
    const int expected = 2 + (longest > 1 ? static_cast<int>(std::ceil(std::log2(longest))) : 0);
    int done = 0;
    bool cancelled = false, failed = false;
    // Every run counts toward `done`, a failed one too; a failed run is taken as out of step, and
    // the flag lets `stopped` report RunFailed.
    auto stable = [&](int steps) {
        const std::optional<bool> result = inStep(ClearingFor(start, dt, steps));
        ++done;
        if (!result) failed = true;
        if (progress && !progress(done, expected)) cancelled = true;
        return result.value_or(false);
    };
    auto stopped = [&](Kind& kind) {
        if (failed)
            kind = Kind::RunFailed;
        else if (cancelled)
            kind = Kind::Cancelled;
        return failed || cancelled;
    };
    // With less than one whole step to simulate, no run is made and the outcome is UnstableAtOnce.
    const bool stableAtOnce = longest >= 1 && stable(0);
    if (stopped(o.kind)) return o;
    if (!stableAtOnce) {
        o.kind = Kind::UnstableAtOnce;
        return o;
    }
    const bool stableThroughout = stable(longest);
    if (stopped(o.kind)) return o;
    if (stableThroughout) {
        o.kind = Kind::StableThroughout;
        return o;
    }
    int lo = 0, hi = longest; // in step at lo, out of step at hi
    // Each halving keeps lo in step and hi out of step: lo 0 and hi 90 try 45 first; the loop ends
    // with them one step apart.
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (stable(mid) ? lo : hi) = mid;
        if (stopped(o.kind)) return o;
    }
    o.kind = Kind::Found;
    o.stableSteps = lo;
    o.unstableSteps = hi;
    o.stableClearing = start + lo * dt;
    o.unstableClearing = start + hi * dt;
    return o;
}
