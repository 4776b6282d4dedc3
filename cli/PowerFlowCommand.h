#pragma once

#include "cli/PowerFlowOptions.h"

#include <ostream>

// Runs PFLINFLO for `tarvex-engine powerflow`: prepares DIR (case copy, pfparam.dat),
// runs the engine there and reports the status from busotp.dat.
class PowerFlowCommand {
public:
    explicit PowerFlowCommand(const PowerFlowOptions& options) : m_options(options) {}

    // A run with status 0 that reached the iteration limit without converging.
    static constexpr int kExitNotConverged = 3;

    // Returns the process exit code: 0 when the power flow converged, 1 for a failed
    // run (status other than 0), kExitNotConverged when it did not converge.
    int run(std::ostream& out, std::ostream& err) const;

    // What a power flow status code means.
    static const char* statusMeaning(int status);

private:
    PowerFlowOptions m_options;
};
