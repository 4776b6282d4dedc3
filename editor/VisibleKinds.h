#pragma once

#include "model/ModeTraits.h"
#include "model/SkemtorApp.h"

// Which element kinds the diagram shows in a mode besides buses, branches, capacitors
// and circuit breakers, which it always shows. What is not shown can be neither clicked
// nor deleted.
namespace tarvex::editing {

inline bool ShowsMeters(CSkemtorApp::Mode mode) {
    return CModeTraits::Of(mode).showsMeters;
}

inline bool ShowsFaults(CSkemtorApp::Mode mode) {
    return CModeTraits::Of(mode).showsFaults;
}

inline bool ShowsGenerators(CSkemtorApp::Mode mode) {
    return CModeTraits::Of(mode).ShowsGenerators();
}

} // namespace tarvex::editing
