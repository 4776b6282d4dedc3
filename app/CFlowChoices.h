#pragma once

#include "editor/FlowDisplay.h"

class QSettings;

// The pictures of a solved power flow chosen in the View menu, kept in the user's
// profile from one start of the program to the next: one value per toggle under the
// group kGroup. A toggle never stored is off.
class CFlowChoices {
public:
    static constexpr const char* kGroup = "Flow Pictures";

    static CFlowDisplay Load(QSettings& profile);
    static void Save(QSettings& profile, const CFlowDisplay& flows);
};
