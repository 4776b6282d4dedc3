/*
 * Runs the largest-normalized-residual elimination over a lab meter list. CLabMeasurements reads
 * the meters and draws the noise once. Each pass writes the kept meters, calls the given
 * estimator, and reads the results back from the shared WLS module. The vector `written` ties each
 * module z position back to a lab meter through SETIDX, so it must be rebuilt before every run.
 * Result gathers one Step per estimate and the stop reason, which Outcome and CriticalNote turn
 * into text, and every path that read the lab files restores them at the end.
 */
#include "exchange/BadDataElimination.h"

#include "engine/estimation/Wls.h"
#include "exchange/LabMeasurements.h"
#include "exchange/MeterSetObservability.h"

#include <cmath>
#include <cstdio>

namespace engine = tarvex::engine;

namespace {

// The redundant meter (normalized residual computed) with the largest |rN|: its z
// position, 0 when there is none.
int largestRedundant(const engine::WlsModule& m) {
    // RNFLAG 0 marks a redundant meter. The strict comparison keeps the first of equal residuals:
    // |RN| 2.1 at z = 3 and at z = 5 gives 3.
    int best = 0;
    for (int z = 1; z <= m.M; ++z)
        if (m.RNFLAG[z] == 0 && (best == 0 || std::fabs(m.RN[z]) > std::fabs(m.RN[best]))) best = z;
    return best;
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

CBadDataElimination::Result CBadDataElimination::Run(const Settings& settings,
                                                     const std::function<void()>& estimator) {
    Result result;
    result.threshold = settings.threshold;
    const engine::WlsModule& m = engine::wlsModule();
    CLabMeasurements lab;
    if (!lab.Read()) {
        // The estimator reads the same files and writes its own status.
        estimator();
        result.status = m.status.failed() ? m.status.code() : -1;
        return result;
    }
    lab.DrawNoise();
    std::vector<bool> kept(lab.meters.size(), true);
    // The meter of the module's z position in the lab's list, for the last written set.
    std::vector<int> written;
    // Rebuilds `written` from `kept` before writing, so the SETIDX of this run indexes the right
    // meters. For example, kept {yes, no, yes, yes} gives written {0, 2, 3}, and SETIDX 2 maps to
    // lab meter 2.
    auto estimate = [&] {
        written.clear();
        for (std::size_t k = 0; k < kept.size(); ++k)
            if (kept[k]) written.push_back(static_cast<int>(k));
        if (!lab.Write(kept)) return false;
        estimator();
        return !m.status.failed();
    };
    auto placeOf = [&](int z) {
        const engine::Measurement& meter = lab.meters[written[m.SETIDX[z] - 1]];
        return CMeterPlace{meter.kind, meter.from, meter.to};
    };

    bool ok = estimate();
    // Removals are held to the meter sets the analysis finds observable, once it finds
    // the set of all meters so.
    CMeterSetObservability observability;
    // When the analysis cannot decide for the full set, the check is off. Once it is on, an
    // undecided answer for a smaller set counts as observable.
    const bool checkObservability =
        ok && observability.Observable(m.net, lab.meters, kept).value_or(false);
    CMeterPlace removed;
    while (ok) {
        Step step;
        // This is the meter removed before this estimate, with kind 0 on the first pass.
        step.removed = removed;
        step.meters = m.M;
        step.iterations = m.iterations;
        step.converged = m.converged;
        step.chiSquare = engine::ChiSquareTest::ofRun(m, settings.confidence);
        const int largest = largestRedundant(m);
        if (largest > 0) {
            step.largestResidual = std::fabs(m.RN[largest]);
            step.largestAt = placeOf(largest);
        }
        result.steps.push_back(step);
        if (!m.converged) {
            result.stop = Stop::NotConverged;
            break;
        }
        if (!step.chiSquare.applies() || largest == 0) {
            result.stop = Stop::NoRedundancy;
            break;
        }
        // Only a residual strictly above the threshold is suspect; at or below it, the chi-square
        // result alone picks Passed or NoSuspect.
        const bool suspect = step.largestResidual > settings.threshold;
        if (!suspect) {
            result.stop = step.chiSquare.passed ? Stop::Passed : Stop::NoSuspect;
            break;
        }
        const int index = written[m.SETIDX[largest] - 1];
        kept[index] = false;
        removed = step.largestAt;
        // Nothing has been written since the last estimate, so putting `kept` back is enough to
        // leave the module and the files on the previous estimate.
        if (checkObservability &&
            !observability.Observable(m.net, lab.meters, kept).value_or(true)) {
            // The estimate before the removal stands: the files are still its own.
            result.stop = Stop::Unobservable;
            result.blocked = removed;
            kept[index] = true;
            break;
        }
        if (estimate()) {
            result.eliminated.push_back(removed);
            continue;
        }
        const int code = m.status.code();
        // For these codes the previous set is written and estimated again. If that rerun also
        // fails, `ok` goes false and the stop becomes EngineFailed.
        if (code == engine::kWlsUnobservable || code == engine::kWlsEmptyGainRow) {
            // The estimate before the removal stands, in the module and in the files.
            result.stop = Stop::Unobservable;
            result.blocked = removed;
            kept[index] = true;
            ok = estimate();
            if (ok) break;
        }
        // Any other failure code ends the loop as an engine failure.
        ok = false;
    }
    if (!ok) {
        result.stop = Stop::EngineFailed;
        result.status = m.status.failed() ? m.status.code() : -1;
    } else {
        // Critical meters (RNFLAG 1) are taken from the last successful estimate only.
        for (int z = 1; z <= m.M; ++z)
            if (m.RNFLAG[z] == 1) result.critical.push_back(placeOf(z));
    }
    lab.Restore();
    return result;
}

std::string CBadDataElimination::Result::Outcome() const {
    const std::string limit = number("%g", threshold);
    // Run sets Passed and NoSuspect only after pushing a step, so `last` is non-null in those
    // cases.
    const Step* last = steps.empty() ? nullptr : &steps.back();
    switch (stop) {
    case Stop::Passed:
        return "Both tests pass: J = " + number("%.4g", last->chiSquare.j) + " is within " +
               number("%.4g", last->chiSquare.threshold) + " and no normalized residual is above " +
               limit + ".";
    case Stop::NoSuspect:
        return "J = " + number("%.4g", last->chiSquare.j) + " fails the chi-square test, but no " +
               "redundant meter has a normalized residual above " + limit +
               ": the bad data cannot be located (it may sit on a critical meter).";
    case Stop::NoRedundancy:
        return "No redundant meter is left: every meter is critical, so no test can be made.";
    case Stop::Unobservable:
        return "Stopped: removing " + blocked.Text() +
               " would leave the network unobservable; the estimate before stands.";
    case Stop::NotConverged:
        return "Stopped: the estimate did not converge, so its residuals cannot be trusted.";
    case Stop::EngineFailed:
        break;
    }
    // EngineFailed reports the stored status, which is -1 when the module did not report a
    // failure.
    return "The estimator failed (status " + std::to_string(status) + ").";
}

std::string CBadDataElimination::Result::CriticalNote() const {
    if (critical.empty()) return {};
    std::string names;
    for (const CMeterPlace& place : critical) names += (names.empty() ? "" : ", ") + place.Text();
    return "Critical meters are never removed. A critical meter is the only one that observes "
           "part of the state: the estimate always fits it exactly, its residual is zero "
           "whatever its error, so a gross error on it cannot be detected. Critical now: " +
           names + ".";
}
