/*
 * Reads and writes the transient stability choices in the profile, one key per setting under the
 * kGroup section. Load treats the presence of the Fault Bus key as the sign that choices were
 * saved, and keeps the application's own value for any other key that is missing.
 */
#include "app/CStabilityChoices.h"

#include "model/SkemtorApp.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

// For example, key("Fault Bus") gives "Transient Stability/Fault Bus".
QString key(const char* name) {
    return QString::fromLatin1(CStabilityChoices::kGroup) + QLatin1Char('/') +
           QString::fromLatin1(name);
}

} // namespace

bool CStabilityChoices::Load(QSettings& profile, CSkemtorApp& app) {
    if (!profile.contains(key("Fault Bus"))) return false;
    const QStringList plotted = profile.value(key("Plot Variables")).toStringList();
    app.m_plotVariableCount = 0;
    for (const QString& name : plotted) {
        // Names beyond kMaxPlotVariables are dropped rather than written past the fixed array.
        if (app.m_plotVariableCount == CSkemtorApp::kMaxPlotVariables) break;
        app.m_plotVariables[static_cast<std::size_t>(app.m_plotVariableCount++)] =
            name.toStdString();
    }
    // Only kinds 0 and 1 are kept: a stored 5 becomes 1 and a stored -2 becomes 0.
    app.m_faultKind = std::clamp(profile.value(key("Fault Kind"), 0).toInt(), 0, 1);
    app.m_faultBus1 = profile.value(key("Fault Bus"), app.m_faultBus1).toInt();
    app.m_faultBus2 = profile.value(key("Line End"), app.m_faultBus2).toInt();
    app.m_faultStartTime = profile.value(key("Fault Start"), app.m_faultStartTime).toDouble();
    app.m_faultClearTime = profile.value(key("Fault Cleared"), app.m_faultClearTime).toDouble();
    return true;
}

void CStabilityChoices::Save(QSettings& profile, const CSkemtorApp& app) {
    QStringList plotted;
    // Clamped so that a count out of range never indexes past the array, and a negative one writes
    // an empty list.
    const int count = std::clamp(app.m_plotVariableCount, 0, CSkemtorApp::kMaxPlotVariables);
    for (int k = 0; k < count; ++k)
        plotted.append(QString::fromStdString(app.m_plotVariables[static_cast<std::size_t>(k)]));
    profile.setValue(key("Plot Variables"), plotted);
    profile.setValue(key("Fault Kind"), app.m_faultKind);
    profile.setValue(key("Fault Bus"), app.m_faultBus1);
    profile.setValue(key("Line End"), app.m_faultBus2);
    profile.setValue(key("Fault Start"), app.m_faultStartTime);
    profile.setValue(key("Fault Cleared"), app.m_faultClearTime);
    // Written to storage now rather than when the settings object is destroyed.
    profile.sync();
}
