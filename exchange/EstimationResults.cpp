/*
 * Parses the WLS text outputs with fscanf and stores each value on every meter or bus that matches
 * it. Each reader stops quietly at the first entry that is incomplete or holds a non-finite
 * number, keeping what it stored before that entry. readPlace reads the one or two bus numbers
 * that follow a kind. forMatching turns the kind and place into calls on the matching meters, and
 * it tells injections and flows whether the active part is meant.
 */
#include "exchange/EstimationResults.h"

#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cmath>

namespace {

// Takes a float so that values read with %f are checked exactly as read.
bool finite(float value) {
    return std::isfinite(value);
}

// Calls apply(meter-kind callback) for every meter of the measurement kind and place.
template <typename Voltage, typename Injection, typename Flow, typename Current>
void forMatching(CSkemtorDoc& doc, int kind, int from, int to, Voltage voltage, Injection injection,
                 Flow flow, Current current) {
    // A kind outside 1 to 6 matches no meter, so its entry is read and then ignored.
    switch (kind) {
    case 1:
        for (const auto& m : doc.VoltageArray())
            if (m->m_bus == from) voltage(*m);
        break;
    case 2:
    case 3:
        for (const auto& m : doc.PowerInjectionArray())
            if (m->m_bus == from) injection(*m, kind == 2);
        break;
    case 4:
    case 5:
        for (const auto& m : doc.PowerFlowArray())
            if (m->m_bus1 == from && m->m_bus2 == to) flow(*m, kind == 4);
        break;
    case 6:
        for (const auto& m : doc.CurrentArray())
            if (m->m_bus1 == from && m->m_bus2 == to) current(*m);
        break;
    default:
        break;
    }
}

// The identification of one entry: from (and to for kinds 4-6).
bool readPlace(std::FILE* file, int kind, int& from, int& to) {
    // The to bus is reset so that it stays 0 for any kind below 4, which carries a single bus.
    to = 0;
    if (std::fscanf(file, "%d", &from) != 1) return false;
    return kind < 4 || std::fscanf(file, "%d", &to) == 1;
}

} // namespace

void CEstimationResults::ReadMeasurementEstimates(CSkemtorDoc& doc, std::FILE* file) {
    int kind = 0, from = 0, to = 0;
    float measured = 0, estimated = 0;
    // Reading ends at end of file or at the first token that is not an integer.
    while (std::fscanf(file, "%d", &kind) == 1) {
        if (!readPlace(file, kind, from, to)) return;
        if (std::fscanf(file, "%f %f", &measured, &estimated) != 2) return;
        // A NaN or an infinity ends the reading rather than being shown on a meter.
        if (!finite(measured) || !finite(estimated)) return;
        const double z = measured, e = estimated;
        forMatching(
            doc, kind, from, to, [&](CVoltage& m) { m.SetEstimateResult(z, e, 1); },
            [&](CPowerInjection& m, bool real) {
                real ? m.SetRealEstimate(z, e, 1) : m.SetReactiveEstimate(z, e, 1);
            },
            [&](CPowerFlow& m, bool real) {
                real ? m.SetRealEstimate(z, e, 1) : m.SetReactiveEstimate(z, e, 1);
            },
            [&](CCurrent& m) { m.SetEstimateResult(z, e, 1); });
    }
}

void CEstimationResults::ReadVoltageEstimates(CSkemtorDoc& doc, std::FILE* file) {
    int number = 0;
    float voltage = 0, angle = 0;
    while (std::fscanf(file, "%d %f %f", &number, &voltage, &angle) == 3) {
        if (!finite(voltage) || !finite(angle)) return;
        // Every bus with this number gets the estimate, and a number with no matching bus is
        // skipped.
        for (const auto& bus : doc.BusArray())
            if (bus->m_number == number) bus->SetEstimate(voltage, angle, 1);
    }
}

void CEstimationResults::ReadNormalizedResiduals(CSkemtorDoc& doc, const CSkemtorApp& app,
                                                 std::FILE* file) {
    // Critical entries are not counted, so they never use up one of the m_residualCount positions.
    int n = 0; // entries read so far that are not critical
    int kind = 0, from = 0, to = 0, flag = 0;
    float value = 0;
    while (std::fscanf(file, "%d", &kind) == 1) {
        if (!readPlace(file, kind, from, to)) return;
        if (std::fscanf(file, "%f %d", &value, &flag) != 2 || !finite(value)) return;
        const double r = value;
        // By default the class is the file's flag and the position is 0.
        double residualClass = flag;
        int position = 0; // 0-based, stored 1-based
        // With m_residualCount 2 and threshold 3, suppose the entries are (5.1, flag 0), (4.0,
        // flag 1), (3.5, flag 0) and (3.2, flag 0). The first gets class 2 at position 0, the
        // second keeps class 1, the third gets class 2 at position 1, and the fourth keeps class 0
        // because n has reached 2.
        if (n < app.m_residualCount && r >= app.m_residualThreshold && flag != 1) {
            residualClass = 2;
            position = n;
        }
        forMatching(
            doc, kind, from, to,
            [&](CVoltage& m) { m.SetResidualResult(r, residualClass, 1, position); },
            [&](CPowerInjection& m, bool real) {
                real ? m.SetRealResidual(r, residualClass, 1, position)
                     : m.SetReactiveResidual(r, residualClass, 1, position);
            },
            [&](CPowerFlow& m, bool real) {
                real ? m.SetRealResidual(r, residualClass, 1, position)
                     : m.SetReactiveResidual(r, residualClass, 1, position);
            },
            [&](CCurrent& m) { m.SetResidualResult(r, residualClass, 1, position); });
        // Any non-critical entry advances n, including one below the threshold, so positions
        // follow the file's order.
        if (flag != 1) ++n;
    }
}
