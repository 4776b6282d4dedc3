/*
 * Reads and writes the View menu's flow toggles through QSettings. The kToggles table pairs each
 * profile key with a bool member of CFlowDisplay, so Load and Save cover exactly the same toggles,
 * each under kGroup, for example "Flow Pictures/Arrows".
 */
#include "app/CFlowChoices.h"

#include <QSettings>

namespace {

struct Toggle {
    const char* key;
    // A pointer to member lets one loop read or set whichever flag an entry names.
    bool CFlowDisplay::*member;
};

constexpr Toggle kToggles[] = {{"Arrows", &CFlowDisplay::arrows},
                               {"Loading Colours", &CFlowDisplay::loadingColours},
                               {"Voltage Colours", &CFlowDisplay::voltageColours},
                               {"Tooltips", &CFlowDisplay::tooltips},
                               {"Moving Arrows", &CFlowDisplay::animated},
                               {"Price Colours", &CFlowDisplay::priceColours}};

QString key(const char* name) {
    return QString::fromLatin1(CFlowChoices::kGroup) + QLatin1Char('/') + QString::fromLatin1(name);
}

} // namespace

CFlowDisplay CFlowChoices::Load(QSettings& profile) {
    CFlowDisplay flows;
    for (const Toggle& toggle : kToggles)
        flows.*toggle.member = profile.value(key(toggle.key), false).toBool();
    return flows;
}

void CFlowChoices::Save(QSettings& profile, const CFlowDisplay& flows) {
    for (const Toggle& toggle : kToggles) profile.setValue(key(toggle.key), flows.*toggle.member);
    // sync writes the values to storage at once.
    profile.sync();
}
