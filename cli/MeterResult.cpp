/*
 * Provides the shared printing helpers of the estimation subcommands: measurement kind names, bus
 * or branch place text, and a one-line bus state. ForEachMeterResult flattens the document's
 * voltage, injection, flow and current meters into MeterResult records. Each power meter yields
 * two records, P then Q, so callers print one line per measured quantity.
 */
#include "cli/MeterResult.h"

#include "model/SkemtorDoc.h"

#include <cstdio>

namespace {

// Always uses the branch form; for example, pair(1, 2) gives "1-2".
std::string pair(int from, int to) {
    return PlaceText(from, to, true);
}

} // namespace

// For a bus, to is ignored: PlaceText(3, 7, false) gives "3".
std::string PlaceText(int from, int to, bool branch) {
    return branch ? std::to_string(from) + "-" + std::to_string(to) : std::to_string(from);
}

const char* MeasurementKindName(int kind) {
    static const char* const names[] = {"",       "voltage", "P-inj",  "Q-inj",
                                        "P-flow", "Q-flow",  "current"};
    // The range check keeps the empty entry at index 0 from being returned. Kind 0 or 7 gives "?".
    return kind >= 1 && kind <= 6 ? names[kind] : "?";
}

void ForEachMeterResult(const CSkemtorDoc& doc,
                        const std::function<void(const MeterResult&)>& visit) {
    // Voltage and current meters carry a single quantity each, so they are visited once per meter.
    for (const auto& m : doc.VoltageArray())
        visit({"voltage", std::to_string(m->m_bus), m->m_valid, m->m_measured, m->m_estimated,
               m->m_residual, m->m_class, m->m_position});
    for (const auto& m : doc.PowerInjectionArray()) {
        const std::string bus = std::to_string(m->m_bus);
        // The real and reactive halves are visited as separate records that share the same bus
        // text.
        visit({"P-inj", bus, m->m_real.valid, m->m_real.measured, m->m_real.estimated,
               m->m_real.residual, m->m_real.residualClass, m->m_real.position});
        visit({"Q-inj", bus, m->m_reactive.valid, m->m_reactive.measured, m->m_reactive.estimated,
               m->m_reactive.residual, m->m_reactive.residualClass, m->m_reactive.position});
    }
    for (const auto& m : doc.PowerFlowArray()) {
        // The place text is built once per flow meter and reused for both its P and Q records.
        const std::string place = pair(m->m_bus1, m->m_bus2);
        visit({"P-flow", place, m->m_real.valid, m->m_real.measured, m->m_real.estimated,
               m->m_real.residual, m->m_real.residualClass, m->m_real.position});
        visit({"Q-flow", place, m->m_reactive.valid, m->m_reactive.measured,
               m->m_reactive.estimated, m->m_reactive.residual, m->m_reactive.residualClass,
               m->m_reactive.position});
    }
    for (const auto& m : doc.CurrentArray())
        visit({"current", pair(m->m_bus1, m->m_bus2), m->m_valid, m->m_measured, m->m_estimated,
               m->m_residual, m->m_class, m->m_position});
}

void PrintStateLine(std::ostream& out, int bus, double voltage, double angle) {
    char line[120];
    // The fields are bus at width 4, voltage at 8.4 and angle at 8.2. The 120-byte buffer fits the
    // fixed text plus these fields.
    std::snprintf(line, sizeof line, "bus %4d  V %8.4f pu  angle %8.2f deg\n", bus, voltage, angle);
    out << line;
}

void PrintStateEstimates(std::ostream& out, const CSkemtorDoc& doc) {
    // Buses whose m_seValid is zero have no estimate and are skipped.
    for (const auto& bus : doc.BusArray())
        if (bus->m_seValid) PrintStateLine(out, bus->m_number, bus->m_seVoltage, bus->m_seAngle);
}
