#pragma once

#include "model/SkemtorApp.h"

#include <array>
#include <cstddef>

// What each mode of the program shows and offers, in one table (ModeTraits.cpp): the
// diagram, the editor, the element and option dialogs, the tools and the menus all ask
// it instead of testing the mode themselves.
struct CModeTraits {
    // What a generator's dialog edits, and whether it carries labels and a status text.
    enum class GeneratorData {
        None,     // generators are hidden
        Dynamics, // transient stability: machine and exciter data
        Cost      // optimal power flow: cost curve and limits, labels and status
    };

    // The pages of the Analysis Options dialog, in the order the dialog shows them.
    enum class OptionsPage {
        BranchDefaults,
        MvaBase,
        PowerFlowParameters,
        DisplayOutput,
        EstimationDisplay,
        EstimationParameters,
        MeasurementDeviations,
        TransientSettings,
        OptimalPowerFlowParameters
    };
    struct OptionsPages {
        std::array<OptionsPage, 3> pages{};
        std::size_t count = 0;
        const OptionsPage* begin() const { return pages.data(); }
        const OptionsPage* end() const { return pages.data() + count; }
    };

    // What Delete All Measurements clears, after asking `title` / `question`.
    enum class MeasurementReset {
        None,
        BusPowerFlowData, // every bus's power flow data back to its defaults
        Meters,           // every state estimation meter
        Faults            // every short circuit and impedance to ground
    };
    struct ResetQuestion {
        MeasurementReset clears = MeasurementReset::None;
        const char* title = "";
        const char* question = "";
    };

    CSkemtorApp::Mode mode;
    const char* name; // the status bar's mode pane
    // The result state of this mode's own analysis; its results show on the diagram
    // only while it is the state on display. State estimation shows the results of
    // several analyses and has none of its own here.
    int resultState;
    // Buses and lines carry the power flow labels with this mode's results.
    bool powerFlowLabels;
    bool editsNetwork; // bus drags and the circuit breaker tool
    bool showsMeters;  // the meters, their tools and the measurement menu
    bool showsFaults;  // short circuits and impedances to ground, with their tools
    GeneratorData generatorData;
    bool busPowerFlowData;     // a bus's dialog edits its power flow data
    OptionsPages optionsPages; // the Analysis Options dialog's pages
    bool savesSettings;        // confirming Analysis Options writes tvx.ini
    ResetQuestion measurementReset;

    bool HasOptionsPages() const { return optionsPages.count != 0; }
    bool ShowsGenerators() const { return generatorData != GeneratorData::None; }
    // Whether the results on display (`resultState`) are this mode's own.
    bool ShowsOwnResults(int shownState) const {
        return resultState != CSkemtorApp::kNoResults && shownState == resultState;
    }

    static const CModeTraits& Of(CSkemtorApp::Mode mode);
};
