#pragma once

#include "model/ModeTraits.h"
#include "model/SkemtorApp.h"

// Which results the diagram shows, from the mode and the analysis whose results are on
// display. The power flow labels also serve the optimal power flow, whose solution is a
// power flow at the least-cost dispatch.
class CResultDisplay {
public:
    static bool ShowsPowerFlow(const CSkemtorApp& app) {
        const CModeTraits& mode = CModeTraits::Of(app.m_mode);
        return mode.powerFlowLabels && mode.ShowsOwnResults(app.m_resultState);
    }
    static bool ShowsShortCircuit(const CSkemtorApp& app) {
        const CModeTraits& mode = CModeTraits::Of(app.m_mode);
        return mode.showsFaults && mode.ShowsOwnResults(app.m_resultState);
    }
    static bool ShowsOptimalPowerFlow(const CSkemtorApp& app) {
        const CModeTraits& mode = CModeTraits::Of(app.m_mode);
        return mode.generatorData == CModeTraits::GeneratorData::Cost &&
               mode.ShowsOwnResults(app.m_resultState);
    }
    // The estimation labels go with the meters.
    static bool InStateEstimation(const CSkemtorApp& app) {
        return CModeTraits::Of(app.m_mode).showsMeters;
    }
    // The status texts describe results only; observability (state 1) has nothing to
    // say about a single element, so the status bar keeps its text.
    static bool HasStatusResults(const CSkemtorApp& app) {
        return app.m_resultState >= CSkemtorApp::kWlsResults;
    }

    // m_displayChoice values.
    static constexpr int kBusVoltages = 0;
    static constexpr int kBusGeneration = 1;
    static constexpr int kLineFlows = 2;
    // m_seDisplay values.
    static constexpr int kMeasurementEstimates = 0;
    static constexpr int kVoltageEstimates = 1;
    static constexpr int kNormalizedResiduals = 2;
};
