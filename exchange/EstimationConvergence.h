#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whether a state estimation run that ended with status 0 converged. An estimator that
// reaches its iteration limit still writes its estimate, but leaves the ERROR.LOG line
//   " ESTIMATE NOT CONVERGED IN n ITERATIONS, LARGEST STATE CORRECTION x"
// and that estimate is not a solution: the student must be told, as after a power flow.
class CEstimationConvergence {
public:
    static constexpr const char* kTitle = "Warning: Estimate Not Converged";

    int iterations = 0;
    double largestCorrection = 0.0; // p.u. or radians

    // The not-converged line of ERROR.LOG in `dir` (the working directory when empty);
    // nothing when the run converged or the log has no such line.
    static std::optional<CEstimationConvergence>
    ReadNotConverged(const std::filesystem::path& dir = {});
    // "The WLS estimation did not converge in 20 iterations (largest state correction
    // 0.0123); the estimate shown is not a solution." for estimator "WLS" or "LAV".
    std::string Message(const char* estimator) const;
};
