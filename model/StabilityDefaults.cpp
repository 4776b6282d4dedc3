/*
 * Picks transient stability defaults from the document: the first generator on a positive bus as
 * fault bus, and each generator bus once as a plot variable. FitToDocument keeps the user's plot
 * list and fault only while every bus they name lies within 1 to the bus count.
 */
#include "model/StabilityDefaults.h"

#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <algorithm>
#include <cstdio>
#include <string>

int CStabilityDefaults::FaultBus(const CSkemtorDoc& doc) {
    for (const auto& generator : doc.GeneratorArray())
        if (generator->m_bus > 0) return generator->m_bus;
    // With no generator on a positive bus, bus 1 is the fault bus.
    return 1;
}

void CStabilityDefaults::ChooseFault(CSkemtorApp& app, const CSkemtorDoc& doc) {
    app.m_faultKind = 0;
    // Bus 2 keeps its value; a faulted bus does not use it.
    app.m_faultBus1 = FaultBus(doc);
}

void CStabilityDefaults::PlotGeneratorBuses(CSkemtorApp& app, const CSkemtorDoc& doc) {
    app.m_plotVariableCount = 0;
    const auto begin = app.m_plotVariables.begin();
    for (const auto& generator : doc.GeneratorArray()) {
        if (app.m_plotVariableCount == CSkemtorApp::kMaxPlotVariables) break;
        const std::string name = "Bus " + std::to_string(generator->m_bus);
        // Two generators at bus 3 add "Bus 3" once.
        if (std::find(begin, begin + app.m_plotVariableCount, name) !=
            begin + app.m_plotVariableCount)
            continue;
        app.m_plotVariables[static_cast<std::size_t>(app.m_plotVariableCount++)] = name;
    }
}

void CStabilityDefaults::FitToDocument(CSkemtorApp& app, const CSkemtorDoc& doc) {
    const int buses = doc.GetBusCount();
    // Without buses there is no range to check, so nothing changes.
    if (buses <= 0) return;
    auto inCase = [buses](int bus) { return bus >= 1 && bus <= buses; };
    // An empty plot list does not fit and is refilled.
    bool fits = app.m_plotVariableCount > 0;
    for (int k = 0; fits && k < std::min(app.m_plotVariableCount, CSkemtorApp::kMaxPlotVariables);
         ++k) {
        const std::string& name = app.m_plotVariables[static_cast<std::size_t>(k)];
        int bus = 0, to = 0;
        if (std::sscanf(name.c_str(), "Bus %d", &bus) == 1)
            fits = inCase(bus);
        else if (std::sscanf(name.c_str(), "Line %d-%d", &bus, &to) == 2)
            fits = inCase(bus) && inCase(to);
        else
            fits = false;
    }
    if (!fits) PlotGeneratorBuses(app, doc);
    // Bus 2 is checked only for a faulted line.
    if (!inCase(app.m_faultBus1) || (app.m_faultKind == 1 && !inCase(app.m_faultBus2)))
        ChooseFault(app, doc);
}
