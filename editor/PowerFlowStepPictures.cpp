/*
 * Turns a recorded power flow run into what the step player shows. Scale reads every step once to
 * make one scale for the run. Diagram builds one step's bus colours, states and frames on that
 * scale. Name, Largest, Announcement and Outcome make the captions. A bus is matched to the step
 * arrays by its position k in Buses(), and a step array shorter than the bus list leaves the buses
 * past its end without values.
 */
#include "editor/PowerFlowStepPictures.h"

#include "exchange/PowerFlowSteps.h"
#include "model/draw/Format.h"

#include <algorithm>
#include <cmath>

namespace {

// The bus type codes used below: the swing bus has no equation in either half, and a
// voltage-controlled bus has none in a Q half.
constexpr int kSwing = 1;
constexpr int kVoltageControlled = 3;

std::string busList(const std::vector<int>& buses) {
    std::string text;
    for (std::size_t k = 0; k < buses.size(); ++k) {
        // Example: {3, 5, 8} gives "3, 5 and 8", and a single bus gets no separator.
        if (k > 0) text += k + 1 == buses.size() ? " and " : ", ";
        text += std::to_string(buses[k]);
    }
    return text;
}

std::string mismatchSymbol(char half) {
    // Any other half, such as the 'N' that Name treats as Newton-Raphson, names both mismatches.
    return half == 'P' ? "|\u0394P|" : half == 'Q' ? "|\u0394Q|" : "|\u0394P|, |\u0394Q|";
}

} // namespace

CMismatchScale CPowerFlowStepPictures::Scale(const CPowerFlowSteps& steps) {
    double largest = 0.0;
    // Once any step's largest mismatch is not finite, largest becomes HUGE_VAL, and no later
    // finite step can lower it through max.
    for (const PowerFlowStep& step : steps.Steps())
        if (std::isfinite(step.largestMismatchPu))
            largest = std::max(largest, step.largestMismatchPu);
        else
            largest = HUGE_VAL;
    double tolerance = std::min(steps.ToleranceP(), steps.ToleranceQ());
    // A zero, negative or NaN smaller tolerance falls back to the larger one. If that fails too,
    // CMismatchScale substitutes its own default.
    if (!(tolerance > 0.0)) tolerance = std::max(steps.ToleranceP(), steps.ToleranceQ());
    return CMismatchScale(largest, tolerance);
}

CPowerFlowStepDisplay CPowerFlowStepPictures::Diagram(const CPowerFlowSteps& steps, int index) {
    CPowerFlowStepDisplay display;
    // Set before the index check, so an out-of-range index still returns an empty display on the
    // run's scale.
    display.scale = Scale(steps);
    const auto& all = steps.Steps();
    if (index < 0 || index >= static_cast<int>(all.size())) return display;
    const PowerFlowStep& step = all[static_cast<std::size_t>(index)];
    // The last step of a converged run is the run's solution, shown as the results are.
    const bool ownResults = steps.Converged() && index + 1 == static_cast<int>(all.size());
    const auto& buses = steps.Buses();
    for (std::size_t k = 0; k < buses.size(); ++k) {
        CPowerFlowStepDisplay::Bus bus;
        bus.number = buses[k].number;
        // The step's recorded bus type wins over the case's, since a bus can switch type at a
        // reactive limit during the run.
        const int type = k < step.busType.size() ? step.busType[k] : buses[k].type;
        // Example: the swing bus on any half, or a voltage-controlled bus on a Q half, keeps
        // mismatch empty and is drawn grey.
        const bool equation = type != kSwing && !(step.half == 'Q' && type == kVoltageControlled);
        if (equation && k < step.mismatchPu.size()) bus.mismatch = std::fabs(step.mismatchPu[k]);
        if (!ownResults && k < step.voltagePu.size() && k < step.angleDeg.size()) {
            bus.voltage = step.voltagePu[k];
            bus.angle = step.angleDeg[k];
        }
        display.buses.push_back(bus);
    }
    // A largestBus of 0 or below means no bus is recorded, so no frame is drawn.
    if (step.largestBus > 0) display.largestBus = step.largestBus;
    display.switchedToLoad = step.switchedToLoad;
    display.quantity = mismatchSymbol(step.half) + " (p.u.)";
    return display;
}

std::string CPowerFlowStepPictures::Name(const PowerFlowStep& step, bool newton) {
    // Newton-Raphson steps have no halves, and their iteration 0 is the state before any update.
    if (newton || step.half == 'N')
        return step.iteration == 0 ? "Iteration 0, the starting state"
                                   : "Iteration " + std::to_string(step.iteration);
    return "Iteration " + std::to_string(step.iteration) + ", " + std::string(1, step.half) +
           " half";
}

std::string CPowerFlowStepPictures::Largest(const PowerFlowStep& step) {
    const std::string what = "Largest " + mismatchSymbol(step.half) + ": ";
    // Checked first, so an infinite or NaN value is never passed to the number format.
    if (!std::isfinite(step.largestMismatchPu)) return what + "too large to print (diverged)";
    std::string text = what + FormatText("%.4g p.u.", step.largestMismatchPu);
    if (step.largestBus > 0) text += " at bus " + std::to_string(step.largestBus);
    return text;
}

std::string CPowerFlowStepPictures::Announcement(const PowerFlowStep& step) {
    std::string text;
    if (!step.switchedToLoad.empty())
        text = step.switchedToLoad.size() == 1
                   ? "Bus " + busList(step.switchedToLoad) +
                         " reached its reactive limit and is now a load bus."
                   : "Buses " + busList(step.switchedToLoad) +
                         " reached their reactive limits and are now load buses.";
    // Both lists can be non-empty at one step, and their sentences are then joined by one space.
    if (!step.switchedToVoltageControl.empty()) {
        if (!text.empty()) text += " ";
        text += step.switchedToVoltageControl.size() == 1
                    ? "Bus " + busList(step.switchedToVoltageControl) +
                          " is back under voltage control."
                    : "Buses " + busList(step.switchedToVoltageControl) +
                          " are back under voltage control.";
    }
    return text;
}

std::string CPowerFlowStepPictures::Outcome(const CPowerFlowSteps& steps) {
    const bool newton = steps.RunMethod() == CPowerFlowSteps::Method::NewtonRaphson;
    const std::string method = newton ? "Newton-Raphson" : "Fast decoupled";
    int iterations = 0;
    // Counts the highest iteration number reached, not the number of steps, since a fast decoupled
    // iteration is recorded as two halves.
    for (const PowerFlowStep& step : steps.Steps())
        iterations = std::max(iterations, step.iteration);
    const std::string counted =
        std::to_string(iterations) + (iterations == 1 ? " iteration" : " iterations");
    switch (steps.RunOutcome()) {
    case CPowerFlowSteps::Outcome::Converged:
        return method + " run: converged in " + counted + ".";
    case CPowerFlowSteps::Outcome::NotConverged:
        return method + " run: not converged in " + counted + " (the iteration limit).";
    case CPowerFlowSteps::Outcome::Diverged:
        return method + " run: diverged after " + counted + ".";
    // Failed, like any value outside these cases, falls through to the numeric status.
    case CPowerFlowSteps::Outcome::Failed:
        break;
    }
    return method + " run: stopped with status " + std::to_string(steps.Status()) + ".";
}
