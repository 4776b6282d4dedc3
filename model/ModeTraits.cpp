/*
 * Holds the one table that CModeTraits::Of hands out. It has six entries, for the modes valued 0
 * to 5, and each gives the mode's status bar name, its own result state, which elements and
 * dialogs it shows, its Analysis Options pages and its Delete All Measurements question. Two
 * compile-time checks guard the table: each entry must sit at the index equal to its mode's value,
 * and no page count may exceed the three slots of the page list.
 */
#include "model/ModeTraits.h"

#include <array>
#include <cstddef>

namespace {

using Mode = CSkemtorApp::Mode;
using Data = CModeTraits::GeneratorData;
using Page = CModeTraits::OptionsPage;
using Reset = CModeTraits::MeasurementReset;

// An empty measurementReset keeps MeasurementReset::None with empty title and question, so those
// modes clear nothing. Short Circuit's empty optionsPages has count 0, so HasOptionsPages is false
// for it. Network Edit and State Estimation have kNoResults, so ShowsOwnResults is false for them
// whatever state is shown.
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
     .optionsPages = {{Page::BranchDefaults}, 1},
     .savesSettings = true,
     .measurementReset = {}},
    {.mode = Mode::PowerFlow,
     .name = "Power Flow",
     .resultState = CSkemtorApp::kPowerFlowResults,
     .powerFlowLabels = true,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = false,
     .generatorData = Data::None,
     .busPowerFlowData = true,
     .optionsPages = {{Page::MvaBase, Page::PowerFlowParameters, Page::DisplayOutput}, 3},
     .savesSettings = true,
     .measurementReset = {Reset::BusPowerFlowData, "Reset Power Flow Measurements",
                          "This action will RESET ALL bus power flow measurements.  Do you "
                          "wish to continue?"}},
    {.mode = Mode::StateEstimation,
     .name = "State Estimation",
     .resultState = CSkemtorApp::kNoResults,
     .powerFlowLabels = false,
     .editsNetwork = false,
     .showsMeters = true,
     .showsFaults = false,
     .generatorData = Data::None,
     .busPowerFlowData = false,
     .optionsPages = {{Page::EstimationDisplay, Page::EstimationParameters,
                       Page::MeasurementDeviations},
                      3},
     .savesSettings = true,
     .measurementReset = {Reset::Meters, "Delete State Estimation Measurements",
                          "This action will DELETE ALL state estimation measurements. Do you "
                          "wish to continue?"}},
    {.mode = Mode::ShortCircuit,
     .name = "Short Circuit",
     .resultState = CSkemtorApp::kShortCircuitResults,
     .powerFlowLabels = false,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = true,
     .generatorData = Data::None,
     .busPowerFlowData = false,
     .optionsPages = {},
     .savesSettings = false,
     .measurementReset = {Reset::Faults, "Delete Short Circuits",
                          "This action will DELETE ALL short circuits. Do you wish to continue?"}},
    {.mode = Mode::TransientStability,
     .name = "Transient Stability",
     .resultState = CSkemtorApp::kTransientResults,
     .powerFlowLabels = false,
     .editsNetwork = false,
     .showsMeters = false,
     .showsFaults = false,
     .generatorData = Data::Dynamics,
     .busPowerFlowData = false,
     .optionsPages = {{Page::TransientSettings}, 1},
     .savesSettings = true,
     .measurementReset = {}},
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
     .optionsPages = {{Page::OptimalPowerFlowParameters, Page::DisplayOutput}, 2},
     .savesSettings = false,
     .measurementReset = {}},
}};

// The table is indexed by the mode.
constexpr bool inModeOrder() {
    // Each index is compared with its entry's mode cast to size_t. For example, the sixth entry,
    // OptimalPowerFlow, must have the value 5, or the static_assert below stops the build; Of
    // relies on this to pick the right entry.
    for (std::size_t i = 0; i < kModes.size(); ++i)
        if (static_cast<std::size_t>(kModes[i].mode) != i) return false;
    return true;
}
static_assert(inModeOrder(), "kModes lists the modes in the order of CSkemtorApp::Mode");

constexpr bool pageCountsFit() {
    // A count above 3 would put OptionsPages::end() past the array, and a loop from begin() to
    // end() would then read beyond pages.
    for (const CModeTraits& traits : kModes)
        if (traits.optionsPages.count > traits.optionsPages.pages.size()) return false;
    return true;
}
static_assert(pageCountsFit(), "an options page count within its list");

} // namespace

// The mode's value is the index itself, so the mode must be one of the six held in the table.
const CModeTraits& CModeTraits::Of(CSkemtorApp::Mode mode) {
    return kModes[static_cast<std::size_t>(mode)];
}
