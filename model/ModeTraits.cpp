#include "model/ModeTraits.h"

#include <array>
#include <cstddef>

namespace {

using Mode = CSkemtorApp::Mode;
using Data = CModeTraits::GeneratorData;

constexpr std::array<CModeTraits, 6> kModes{{
    {.mode = Mode::NetworkEdit,
     .name = "Network Edit",
     .resultState = CSkemtorApp::kNoResults,
     .powerFlowLabels = false,
     .editsNetwork = true,
     .showsMeters = false,
     .showsFaults = false,
     .generatorData = Data::None,
     .busPowerFlowData = false,
     .hasOptionsPages = true,
     .savesSettings = true},
    {.mode = Mode::PowerFlow,
     .name = "Power Flow",
     .resultState = CSkemtorApp::kPowerFlowResults,
     .powerFlowLabels = true,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = false,
     .generatorData = Data::None,
     .busPowerFlowData = true,
     .hasOptionsPages = true,
     .savesSettings = true},
    {.mode = Mode::StateEstimation,
     .name = "State Estimation",
     .resultState = CSkemtorApp::kNoResults,
     .powerFlowLabels = false,
     .editsNetwork = false,
     .showsMeters = true,
     .showsFaults = false,
     .generatorData = Data::None,
     .busPowerFlowData = false,
     .hasOptionsPages = true,
     .savesSettings = true},
    {.mode = Mode::ShortCircuit,
     .name = "Short Circuit",
     .resultState = CSkemtorApp::kShortCircuitResults,
     .powerFlowLabels = false,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = true,
     .generatorData = Data::None,
     .busPowerFlowData = false,
     .hasOptionsPages = false,
     .savesSettings = false},
    {.mode = Mode::TransientStability,
     .name = "Transient Stability",
     .resultState = CSkemtorApp::kTransientResults,
     .powerFlowLabels = false,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = false,
     .generatorData = Data::Dynamics,
     .busPowerFlowData = false,
     .hasOptionsPages = true,
     .savesSettings = true},
    // The optimal power flow's solution is a power flow at the least-cost dispatch, so
    // it shows the power flow labels too. Its settings live only for the run.
    {.mode = Mode::OptimalPowerFlow,
     .name = "Optimal Power Flow",
     .resultState = CSkemtorApp::kOptimalPowerFlowResults,
     .powerFlowLabels = true,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = false,
     .generatorData = Data::Cost,
     .busPowerFlowData = true,
     .hasOptionsPages = true,
     .savesSettings = false},
}};

// The table is indexed by the mode.
constexpr bool inModeOrder() {
    for (std::size_t i = 0; i < kModes.size(); ++i)
        if (static_cast<std::size_t>(kModes[i].mode) != i) return false;
    return true;
}
static_assert(inModeOrder(), "kModes lists the modes in the order of CSkemtorApp::Mode");

} // namespace

const CModeTraits& CModeTraits::Of(CSkemtorApp::Mode mode) {
    return kModes[static_cast<std::size_t>(mode)];
}
