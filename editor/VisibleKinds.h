#pragma once

#include "model/SkemtorApp.h"

// Which element kinds the diagram shows in a mode besides buses, branches, capacitors
// and circuit breakers, which it always shows. What is not shown can be neither clicked
// nor deleted.
namespace tarvex::editing {

inline bool ShowsMeters(CSkemtorApp::Mode mode) {
    return mode == CSkemtorApp::Mode::StateEstimation;
}

inline bool ShowsFaults(CSkemtorApp::Mode mode) {
    return mode == CSkemtorApp::Mode::ShortCircuit;
}

inline bool ShowsGenerators(CSkemtorApp::Mode mode) {
    return mode == CSkemtorApp::Mode::TransientStability ||
           mode == CSkemtorApp::Mode::OptimalPowerFlow;
}

} // namespace tarvex::editing
