#pragma once

#include "engine/opf/OpfLimits.h"

#include <array>

// The dispatch program of the last call of OPFLP and la01bd's work storage: sizes, the
// dense matrix by columns (leading dimension LPM), right-hand sides, costs, solution,
// basis and workspace. Written and read by OPFLP only.
namespace tarvex::engine {

struct OpfProgram {
    int LPN = 0, LPM = 0, LPK = 0;
    std::array<double, kMaxLpRows * kMaxLpColumns> LPA{};
    std::array<double, kMaxLpRows> LPB{};
    std::array<double, kMaxLpColumns> LPC{}, LPX{};
    std::array<int, kMaxLpRows> LPIND{};
    std::array<double, kLpWorkspace> LPW{};
};

} // namespace tarvex::engine
