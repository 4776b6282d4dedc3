/*
 * Looks for likely reasons why a recorded power flow run did not converge. Causes builds one
 * Network from the run's record, holding a map from bus number to position and each bus's list of
 * branches. It passes that network to four checks in a fixed order, and each check appends causes
 * with a message; a converged run gets none. Text turns the causes into a bulleted block, and
 * Report puts the last step's largest mismatch in front of it, or a sentence saying no check found
 * anything.
 */
#include "exchange/PowerFlowFailureHelp.h"

#include "exchange/PowerFlowSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

// The checks, each on the case as the engine read it:
//  - islands: buses that no chain of branches joins to the swing bus (breadth-first
//    search from it); nothing fixes their angles, so the matrices are singular;
//  - reactive limits: a generator with limits that is held at one at the end of the
//    run (a load bus at its last state), or that moved between load bus and voltage
//    control again and again;
//  - branches: a negative series reactance, and a series impedance both above
//    kLargeImpedancePu and kLargeImpedanceRatio times the median of the case's branches;
//  - load: the load the swing bus must supply beyond the other generators' schedule
//    against what its branches can carry at 1 p.u. voltages (sum of 1 / |Z|), the same for
//    each load bus against its own branches, and the total load against the scheduled
//    generation when the swing bus has a schedule.
namespace {

// A branch counts as very large only when it passes both tests, the absolute 1 p.u. and 20 times
// the median, so a case whose branches are all long does not flag every branch.
constexpr double kLargeImpedancePu = 1.0;
constexpr double kLargeImpedanceRatio = 20.0;
// Load this many times the scheduled generation is far above it.
constexpr double kLoadAboveGeneration = 2.0;
// Moves between load bus and voltage control that count as the limit check going round.
constexpr int kSwitchesGoingRound = 4;

std::string format(const char* pattern, ...) {
    // Messages longer than 511 characters are cut off by vsnprintf, which still terminates the
    // buffer.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// "1, 2 and 3"; at most `shown` numbers and then "and N more".
std::string busList(const std::vector<int>& buses, std::size_t shown = 12) {
    std::string text;
    const std::size_t n = std::min(buses.size(), shown);
    for (std::size_t k = 0; k < n; ++k) {
        // " and " goes before the last number only when every number is shown: {1, 2, 3} gives "1,
        // 2 and 3". With 14 buses and shown 12, every separator is a comma and " and 2 more"
        // follows.
        if (k > 0) text += k + 1 == n && n == buses.size() ? " and " : ", ";
        text += std::to_string(buses[k]);
    }
    if (n < buses.size()) text += " and " + std::to_string(buses.size() - n) + " more";
    return text;
}

double impedance(const PowerFlowStepsBranch& b) {
    return std::hypot(b.resistancePu, b.reactancePu);
}

// What a branch can carry at most between two buses at 1 p.u. (p.u.); none when its
// impedance is zero or not a number.
double capacity(const PowerFlowStepsBranch& b) {
    const double z = impedance(b);
    // Example: |Z| = 0.05 p.u. gives 20 p.u., which is 2000 MW at a 100 MVA base; a zero, infinite
    // or NaN impedance gives 0.
    return z > 0.0 && std::isfinite(z) ? 1.0 / z : 0.0;
}

// Built once per report and read by every check. Every branch end must be a listed bus, since
// index.at throws for an unknown number; a branch from a bus to itself is listed once at that bus.
struct Network {
    const CPowerFlowSteps& steps;
    std::unordered_map<int, int> index; // bus number -> position
    std::vector<std::vector<int>> branchesAt;

    explicit Network(const CPowerFlowSteps& s)
        : steps(s), branchesAt(static_cast<std::size_t>(s.BusCount())) {
        const auto& buses = s.Buses();
        for (std::size_t k = 0; k < buses.size(); ++k)
            index.emplace(buses[k].number, static_cast<int>(k));
        const auto& branches = s.Branches();
        for (std::size_t l = 0; l < branches.size(); ++l) {
            branchesAt[static_cast<std::size_t>(index.at(branches[l].from))].push_back(
                static_cast<int>(l));
            if (branches[l].to != branches[l].from)
                branchesAt[static_cast<std::size_t>(index.at(branches[l].to))].push_back(
                    static_cast<int>(l));
        }
    }
    // Gives the position of the far end of branch l as seen from position k; for a branch from a
    // bus to itself that is k again.
    int other(int l, int k) const {
        const PowerFlowStepsBranch& b = steps.Branches()[static_cast<std::size_t>(l)];
        const int from = index.at(b.from);
        return from == k ? index.at(b.to) : from;
    }
    // Per-unit values become MW or MVAR through the case's base MVA.
    double mw(double pu) const { return pu * steps.BaseMva(); }
};

void islands(const Network& net, std::vector<PowerFlowFailureCause>& causes) {
    const int n = net.steps.BusCount();
    // -1 marks a bus not yet reached; the slack bus's component is 0, and islands are numbered
    // from 1.
    std::vector<int> component(static_cast<std::size_t>(n), -1);
    auto fill = [&](int start, int id) {
        std::vector<int> queue{start};
        component[static_cast<std::size_t>(start)] = id;
        // Breadth-first search: the vector is the queue and at is its head. A bus is marked when
        // it is queued, so it is queued only once.
        for (std::size_t at = 0; at < queue.size(); ++at)
            for (int l : net.branchesAt[static_cast<std::size_t>(queue[at])]) {
                const int j = net.other(l, queue[at]);
                if (component[static_cast<std::size_t>(j)] < 0) {
                    component[static_cast<std::size_t>(j)] = id;
                    queue.push_back(j);
                }
            }
    };
    const int slack = net.steps.SlackBus();
    // With no slack bus there is no component 0, so every bus, the largest piece included, lands
    // in some reported island.
    if (slack != 0) fill(net.index.at(slack), 0);
    int islandsFound = 0;
    for (int k = 0; k < n; ++k) {
        if (component[static_cast<std::size_t>(k)] >= 0) continue;
        fill(k, ++islandsFound);
        PowerFlowFailureCause c;
        c.kind = PowerFlowFailureCause::Kind::IslandWithoutSlack;
        // Buses before k are already assigned, so the search for this island's members starts at
        // k. Example: slack bus 1 joined to 2, with buses 3 and 4 joined only to each other, gives
        // one cause, "Buses 3 and 4 form an island ...".
        for (int j = k; j < n; ++j)
            if (component[static_cast<std::size_t>(j)] == islandsFound)
                c.buses.push_back(net.steps.Buses()[static_cast<std::size_t>(j)].number);
        const std::string slackText =
            slack != 0 ? "the slack bus " + std::to_string(slack) : "a slack bus";
        c.message = (c.buses.size() == 1 ? "Bus " + busList(c.buses) + " is"
                                         : "Buses " + busList(c.buses) + " form an island") +
                    " not connected to " + slackText +
                    " through any in-service branch: nothing fixes " +
                    (c.buses.size() == 1 ? "its" : "their") +
                    " voltage angles (an island without a slack bus).";
        causes.push_back(std::move(c));
    }
}

void reactiveLimits(const Network& net, std::vector<PowerFlowFailureCause>& causes) {
    const CPowerFlowSteps& s = net.steps;
    const auto& steps = s.Steps();
    if (steps.empty()) return;
    // The record's final types and voltages are used when present, otherwise those of the last
    // step; both are indexed like Buses().
    const std::vector<int>& lastType =
        s.FinalBusType().empty() ? steps.back().busType : s.FinalBusType();
    const std::vector<double>& lastVoltage =
        s.FinalVoltagePu().empty() ? steps.back().voltagePu : s.FinalVoltagePu();
    for (std::size_t k = 0; k < s.Buses().size(); ++k) {
        const PowerFlowStepsBus& bus = s.Buses()[k];
        // Only buses of type 3 that have reactive limits are checked.
        if (!bus.hasReactiveLimits || bus.type != 3) continue;
        int moves = 0, heldSince = 0;
        double heldAt = 0.0;
        // A switch in either direction counts as a move. A switch to load also records its step
        // and the Q it was held at, so the latest such switch wins.
        for (const PowerFlowStep& step : steps) {
            for (std::size_t m = 0; m < step.switchedToLoad.size(); ++m)
                if (step.switchedToLoad[m] == bus.number) {
                    ++moves;
                    heldSince = step.number;
                    heldAt = step.switchedToLoadQPu[m];
                }
            for (int b : step.switchedToVoltageControl)
                if (b == bus.number) ++moves;
        }
        // Held means type 2 at the end after at least one switch to load. Otherwise four or more
        // moves mark the limit check as going round, and a bus with neither is skipped.
        const bool held = lastType[k] == 2 && heldSince > 0;
        if (!held && moves < kSwitchesGoingRound) continue;
        PowerFlowFailureCause c;
        c.kind = PowerFlowFailureCause::Kind::GeneratorAtReactiveLimit;
        c.buses = {bus.number};
        if (held) {
            // Picks the nearer limit, with ties going to Qmax: a bus held at 0.48 with Qmax 0.5
            // and Qmin -0.3 is 0.02 from Qmax and 0.78 from Qmin, so Qmax.
            const bool atMax = std::fabs(heldAt - bus.qMaxPu) <= std::fabs(heldAt - bus.qMinPu);
            c.message = format("The generator at bus %d is held at its reactive limit %s = "
                               "%.1f MVAR (%.4g p.u.) since step %d, so it cannot hold its "
                               "voltage set point %.4f p.u. (voltage %.4f p.u. at the end).",
                               bus.number, atMax ? "Qmax" : "Qmin", net.mw(heldAt), heldAt,
                               heldSince, bus.voltageSetPu, lastVoltage[k]);
        } else {
            c.message = format("The generator at bus %d moved %d times between voltage control "
                               "and its reactive limits (Qmin = %.1f MVAR, Qmax = %.1f MVAR): "
                               "the limit check keeps going round.",
                               bus.number, moves, net.mw(bus.qMinPu), net.mw(bus.qMaxPu));
        }
        causes.push_back(std::move(c));
    }
}

void branchImpedances(const Network& net, std::vector<PowerFlowFailureCause>& causes) {
    const auto& branches = net.steps.Branches();
    if (branches.empty()) return;
    std::vector<double> sizes;
    // Non-finite impedances are left out of the median so they cannot pull it.
    for (const PowerFlowStepsBranch& b : branches)
        if (std::isfinite(impedance(b))) sizes.push_back(impedance(b));
    double median = 0.0;
    if (!sizes.empty()) {
        // nth_element puts the element at index size/2 in place, the upper median for an even
        // count. {0.1, 0.2, 0.3, 5} gives 0.3, so the 5 p.u. branch, above both 1 and 6, is
        // flagged.
        std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2),
                         sizes.end());
        median = sizes[sizes.size() / 2];
    }
    // Separate lists put every large-impedance cause before every negative-reactance cause,
    // whatever the branch order; one branch can give both.
    std::vector<PowerFlowFailureCause> large, negative;
    for (const PowerFlowStepsBranch& b : branches) {
        const double z = impedance(b);
        if (z > kLargeImpedancePu && z > kLargeImpedanceRatio * median) {
            PowerFlowFailureCause c;
            c.kind = PowerFlowFailureCause::Kind::LargeImpedance;
            c.fromBus = b.from;
            c.toBus = b.to;
            c.buses = {b.from, b.to};
            c.message =
                format("Branch %d-%d has a very large impedance |Z| = %.4g p.u. (R = %.4g "
                       "p.u., X = %.4g p.u.; the median branch has %.4g p.u.): at 1 p.u. "
                       "voltages it carries at most about %.1f MW.",
                       b.from, b.to, z, b.resistancePu, b.reactancePu, median, net.mw(capacity(b)));
            large.push_back(std::move(c));
        }
        if (b.reactancePu < 0.0) {
            PowerFlowFailureCause c;
            c.kind = PowerFlowFailureCause::Kind::NegativeReactance;
            c.fromBus = b.from;
            c.toBus = b.to;
            c.buses = {b.from, b.to};
            c.message = format("Branch %d-%d has a negative reactance X = %.4g p.u. (R = %.4g "
                               "p.u.): a sign error in the data, or a series capacitor the "
                               "fast decoupled matrices cannot take.",
                               b.from, b.to, b.reactancePu, b.resistancePu);
            negative.push_back(std::move(c));
        }
    }
    for (auto* list : {&large, &negative})
        for (PowerFlowFailureCause& c : *list) causes.push_back(std::move(c));
}

void loadAboveGeneration(const Network& net, std::vector<PowerFlowFailureCause>& causes) {
    const CPowerFlowSteps& s = net.steps;
    const auto& buses = s.Buses();
    // All sums are in p.u.; generation includes the slack bus's own schedule, and otherGeneration
    // leaves it out.
    double load = 0.0, generation = 0.0, otherGeneration = 0.0;
    for (const PowerFlowStepsBus& b : buses) {
        load += b.pLoad;
        generation += b.pGen;
        if (b.number != s.SlackBus()) otherGeneration += b.pGen;
    }
    auto cause = [&](std::vector<int> named, std::string message) {
        PowerFlowFailureCause c;
        c.kind = PowerFlowFailureCause::Kind::LoadAboveGeneration;
        c.buses = std::move(named);
        c.message = std::move(message);
        causes.push_back(std::move(c));
    };
    // The swing bus supplies the rest, up to what its branches carry.
    if (s.SlackBus() != 0) {
        const int k = net.index.at(s.SlackBus());
        double carried = 0.0;
        for (int l : net.branchesAt[static_cast<std::size_t>(k)])
            carried += capacity(s.Branches()[static_cast<std::size_t>(l)]);
        // Example: load 3.0 and other generators 1.0 leave 2.0 for the slack bus; two slack
        // branches of |Z| 0.5 carry 2 each, 4 in all, so this test passes.
        const double rest = load - otherGeneration;
        const PowerFlowStepsBus& slack = buses[static_cast<std::size_t>(k)];
        if (rest > carried) {
            cause({slack.number},
                  format("The total load %.1f MW is far above the generation: the other "
                         "generators schedule %.1f MW, which leaves %.1f MW for the slack bus "
                         "%d, but its branches carry at most about %.1f MW at 1 p.u. voltages.",
                         net.mw(load), net.mw(otherGeneration), net.mw(rest), slack.number,
                         net.mw(carried)));
        } else if (slack.pGen > 0.0 && load > kLoadAboveGeneration * generation) {
            cause({slack.number},
                  format("The total load %.1f MW is far above the scheduled generation %.1f MW "
                         "(%.1f times as much).",
                         net.mw(load), net.mw(generation), load / generation));
        }
    }
    // Each load bus receives its net load through its own branches.
    for (std::size_t k = 0; k < buses.size(); ++k) {
        const PowerFlowStepsBus& b = buses[k];
        const double demand = b.pLoad - b.pGen;
        // Skips the slack bus, buses whose generation covers their load, and buses without
        // branches, which the island check already names.
        if (b.number == s.SlackBus() || demand <= 0.0 || net.branchesAt[k].empty()) continue;
        double carried = 0.0;
        for (int l : net.branchesAt[k])
            carried += capacity(s.Branches()[static_cast<std::size_t>(l)]);
        if (demand > carried)
            cause({b.number}, format("The load at bus %d (%.1f MW net of its generation) is more "
                                     "than its branches can carry: at most about %.1f MW at 1 "
                                     "p.u. voltages.",
                                     b.number, net.mw(demand), net.mw(carried)));
    }
}

} // namespace

std::vector<PowerFlowFailureCause> CPowerFlowFailureHelp::Causes(const CPowerFlowSteps& steps) {
    std::vector<PowerFlowFailureCause> causes;
    // A converged run gives no causes, and the checks are not run.
    if (steps.Converged()) return causes;
    const Network net(steps);
    islands(net, causes);
    reactiveLimits(net, causes);
    branchImpedances(net, causes);
    loadAboveGeneration(net, causes);
    return causes;
}

std::string CPowerFlowFailureHelp::Text(const std::vector<PowerFlowFailureCause>& causes) {
    std::string text;
    // No causes give an empty string, not a header without lines.
    if (causes.empty()) return text;
    text = "Likely causes:\n";
    for (const PowerFlowFailureCause& c : causes) text += "- " + c.message + "\n";
    return text;
}

std::string CPowerFlowFailureHelp::Report(const CPowerFlowSteps& steps) {
    if (steps.Converged()) return {};
    std::string text;
    if (!steps.Steps().empty()) {
        const PowerFlowStep& last = steps.Steps().back();
        // A last step half of 'P' or 'Q' is a half-iteration; any other value is called a Newton
        // iteration.
        const char* half = last.half == 'P'   ? "a P half-iteration"
                           : last.half == 'Q' ? "a Q half-iteration"
                                              : "a Newton iteration";
        text = format("The largest mismatch at the last step (step %d, %s) is %.6g p.u.",
                      last.number, half, last.largestMismatchPu);
        // A largest bus of 0 names no bus.
        text += last.largestBus != 0 ? format(", at bus %d.\n", last.largestBus) : ".\n";
    } else {
        // An empty step record still gets the checks that work from the case data; reactiveLimits
        // finds nothing without steps.
        text = "The run stopped before its first iteration.\n";
    }
    const std::vector<PowerFlowFailureCause> causes = Causes(steps);
    if (causes.empty())
        return text + "None of the checks (islands without a slack bus, generators at reactive "
                      "limits, branch impedances, load against generation) found a likely "
                      "cause.\n";
    return text + Text(causes);
}
