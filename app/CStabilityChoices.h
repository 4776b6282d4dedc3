#pragma once

class CSkemtorApp;
class QSettings;

// The transient stability choices kept in the user's profile from one start of the
// program to the next: the plotted variables and the fault (kind, buses, start and
// clearing time). The step, the simulation time and the tolerance are kept in tvx.ini.
class CStabilityChoices {
public:
    static constexpr const char* kGroup = "Transient Stability";

    // Takes the stored choices into `app`; returns false, changing nothing, when none
    // are stored.
    static bool Load(QSettings& profile, CSkemtorApp& app);
    static void Save(QSettings& profile, const CSkemtorApp& app);
};
