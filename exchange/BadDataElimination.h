#pragma once

#include "engine/estimation/ChiSquareTest.h"
#include "exchange/MeterPlace.h"

#include <functional>
#include <string>
#include <vector>

// Bad data elimination by the largest normalized residual, shared by the editor's
// command and tarvex-engine wls --eliminate. In the working directory, with the case,
// measure.dat and parameter.dat written:
//   1. estimate from all meters (the noise, when on, drawn once: CLabMeasurements);
//   2. while the chi-square test of J fails or a redundant meter's normalized residual
//      is above the threshold: remove the redundant meter with the largest normalized
//      residual above the threshold and estimate again;
//   3. stop when both tests pass, when J fails but no redundant meter is above the
//      threshold, when there is no redundancy left, when an estimate did not converge,
//      or when the removal would leave the network unobservable (that meter is kept and
//      the estimate before it stands): the observability analysis of the linear
//      decoupled model finds a flow undetermined without it (when it finds all meters
//      enough), or the estimator fails for want of observability.
// A critical meter is never removed: its normalized residual is not defined (its
// residual is zero whatever its error). The result files left are those of the last
// estimate; measure.dat and parameter.dat are put back as they were.
class CBadDataElimination {
public:
    enum class Stop { Passed, NoSuspect, NoRedundancy, Unobservable, NotConverged, EngineFailed };

    struct Settings {
        double threshold = 3.0;
        double confidence = tarvex::engine::ChiSquareTest::kDefaultConfidence;
    };

    // One estimate: after removing `removed` (kind 0 for the estimate from all meters).
    struct Step {
        CMeterPlace removed;
        int meters = 0;
        int iterations = 0;
        bool converged = false;
        tarvex::engine::ChiSquareTest chiSquare;
        // The largest normalized residual of a redundant meter and its meter (0 and kind
        // 0 when no meter is redundant).
        double largestResidual = 0.0;
        CMeterPlace largestAt;
    };

    struct Result {
        Stop stop = Stop::EngineFailed;
        int status = 0; // the estimator's status when it failed
        double threshold = 3.0;
        std::vector<Step> steps;
        std::vector<CMeterPlace> eliminated; // in order
        std::vector<CMeterPlace> critical;   // critical meters of the last estimate
        CMeterPlace blocked;                 // the meter whose removal was refused

        // Why the elimination stopped, in one or two sentences for the student.
        std::string Outcome() const;
        // Why critical meters are never removed, naming those of the last estimate;
        // empty when there are none.
        std::string CriticalNote() const;
    };

    // `estimator` runs the weighted least squares engine entry point in the working
    // directory (WLSEST); its results are read from the engine's module.
    static Result Run(const Settings& settings, const std::function<void()>& estimator);
};
