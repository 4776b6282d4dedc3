#pragma once

#include "model/SkemtorApp.h"
#include "model/draw/ResultDisplay.h"

// Which pictures of a solved power flow the diagram adds to its labels: arrows on the
// branches in the direction of the real power, branches coloured by their loading, bus
// bars coloured by their voltage, a tooltip with an element's full results, and arrows
// that move along the branches. Each is a View menu toggle kept in the user's profile;
// they show only while the results of a power flow or an optimal power flow are on
// display.
struct CFlowDisplay {
    bool arrows = false;
    bool loadingColours = false;
    bool voltageColours = false;
    bool tooltips = false;
    bool animated = false;
    // The clock of the moving arrows, in seconds; advanced by the view while they move.
    double seconds = 0.0;

    // The results these pictures are made of are on display.
    static bool HasResults(const CSkemtorApp& app) { return CResultDisplay::ShowsPowerFlow(app); }
    bool ShowsArrows(const CSkemtorApp& app) const { return arrows && HasResults(app); }
    bool MovesArrows(const CSkemtorApp& app) const { return animated && ShowsArrows(app); }
    bool ShowsLoading(const CSkemtorApp& app) const { return loadingColours && HasResults(app); }
    bool ShowsVoltage(const CSkemtorApp& app) const { return voltageColours && HasResults(app); }
    bool ShowsLegend(const CSkemtorApp& app) const {
        return ShowsLoading(app) || ShowsVoltage(app);
    }
};
