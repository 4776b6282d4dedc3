#pragma once

#include "editor/PowerFlowStepDisplay.h"
#include "model/SkemtorApp.h"
#include "model/draw/ResultDisplay.h"

#include <memory>

// Which pictures of a solved power flow the diagram adds to its labels: arrows on the
// branches in the direction of the real power, branches coloured by their loading, bus
// bars coloured by their voltage, a tooltip with an element's full results, and arrows
// that move along the branches. Each is a View menu toggle kept in the user's profile;
// they show only while the results of a power flow or an optimal power flow are on
// display. While a run is stepped through, `step` shows that step in their place.
struct CFlowDisplay {
    bool arrows = false;
    bool loadingColours = false;
    bool voltageColours = false;
    bool tooltips = false;
    bool animated = false;
    // Buses coloured by their incremental cost after an optimal power flow, and the
    // branches and buses held at a limit outlined.
    bool priceColours = false;
    // The clock of the moving arrows, in seconds; advanced by the view while they move.
    double seconds = 0.0;
    // The step of a power flow run shown on the diagram, in Power Flow mode only.
    std::shared_ptr<const CPowerFlowStepDisplay> step;

    const CPowerFlowStepDisplay* Step(const CSkemtorApp& app) const {
        return app.m_mode == CSkemtorApp::Mode::PowerFlow ? step.get() : nullptr;
    }
    // The results these pictures are made of are on display.
    static bool HasResults(const CSkemtorApp& app) { return CResultDisplay::ShowsPowerFlow(app); }
    // ... and no step is shown in their place.
    bool ShowsResults(const CSkemtorApp& app) const {
        return HasResults(app) && Step(app) == nullptr;
    }
    bool ShowsArrows(const CSkemtorApp& app) const { return arrows && ShowsResults(app); }
    bool MovesArrows(const CSkemtorApp& app) const { return animated && ShowsArrows(app); }
    bool ShowsLoading(const CSkemtorApp& app) const { return loadingColours && ShowsResults(app); }
    bool ShowsVoltage(const CSkemtorApp& app) const { return voltageColours && ShowsResults(app); }
    bool ShowsPrices(const CSkemtorApp& app) const {
        return priceColours && app.m_resultState == CSkemtorApp::kOptimalPowerFlowResults &&
               ShowsResults(app);
    }
    bool ShowsLegend(const CSkemtorApp& app) const {
        return ShowsLoading(app) || ShowsVoltage(app) || ShowsPrices(app) || Step(app) != nullptr;
    }
};
