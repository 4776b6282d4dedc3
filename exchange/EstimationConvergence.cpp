/*
 * Finds the first ERROR.LOG line that holds the not-converged lead text and parses the iteration
 * count and largest correction that follow it. Message turns those two numbers into the sentence
 * shown to the student after an estimation run.
 */
#include "exchange/EstimationConvergence.h"

#include "exchange/EngineLog.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// The lead is searched for anywhere in a line, so leading blanks or other text before it do not
// matter; the numbers are parsed from just after its end.
constexpr std::string_view kLead = "ESTIMATE NOT CONVERGED IN ";

} // namespace

std::optional<CEstimationConvergence>
CEstimationConvergence::ReadNotConverged(const std::filesystem::path& dir) {
    for (const std::string& line : CEngineLog::Read(dir)) {
        const std::size_t at = line.find(kLead);
        // A line that has the lead but lacks either number is skipped, so a later line that is
        // complete can still be returned.
        if (at == std::string::npos) continue;
        CEstimationConvergence result;
        if (std::sscanf(line.c_str() + at + kLead.size(),
                        "%d ITERATIONS, LARGEST STATE CORRECTION %lf", &result.iterations,
                        &result.largestCorrection) != 2)
            continue;
        return result;
    }
    return std::nullopt;
}

std::string CEstimationConvergence::Message(const char* estimator) const {
    char largest[64];
    // A NaN or infinite correction is printed as words rather than as "nan" or "inf"; %.4g keeps
    // four significant digits, so 12345.6 prints as 1.235e+04.
    if (std::isfinite(largestCorrection))
        std::snprintf(largest, sizeof largest, "%.4g", largestCorrection);
    else
        std::snprintf(largest, sizeof largest, "too large to print");
    // The singular form is used only for exactly one iteration; zero iterations still reads
    // "iterations".
    return std::string("The ") + estimator + " estimation did not converge in " +
           std::to_string(iterations) + (iterations == 1 ? " iteration" : " iterations") +
           " (largest state correction " + largest +
           "); the estimate shown is not a solution. Check the meters for gross errors, or "
           "raise the iteration limit in the analysis options.";
}
