#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfLimits.h"

#include <array>

// The limits violated after the last power flow and their linearization: written by
// OPFLIM (lists and margins) and OPFSENS (gradient rows and sensitivities), read by OPFLP.
// Each constrained iteration overwrites them.
namespace tarvex::engine {

struct OpfViolations {
    // Violated limits: branch or bus index, sign and margin (p.u.). When a voltage is
    // violated, NVW more voltage rows follow the NVV violated ones: both limits of every
    // voltage-controlled generator bus, so that the program keeps the generator voltages
    // within the limits while it moves them (margins positive).
    int NVL = 0, NVV = 0, NVW = 0;
    Table<int, kMaxViolations> VLBR{}, VLSGN{}, VVBUS{}, VVSGN{};
    Table<double, kMaxViolations> LMARGIN{}, VMARGIN{};
    // Gradient rows of the violated quantities (line rows, then voltage rows) and their
    // sensitivities to the controls: P of generator g at column g, Q at column NOPG + g.
    std::array<std::array<double, kMaxJacobianOrder>, 2 * kMaxViolations> GRAD{};
    std::array<std::array<double, 2 * kMaxOpfGenerators + 1>, 2 * kMaxViolations> SENS{};
};

} // namespace tarvex::engine
