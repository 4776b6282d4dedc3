/*
 * Stores rows read through CResultFile on the matching meters and buses: measured and estimated
 * values, bus state, and, through SetResidual, one residual at a time. Each row reaches every
 * meter of its kind at its place through forMatching, and a row that matches no meter changes
 * nothing.
 */
#include "exchange/EstimatorResults.h"

#include "model/SkemtorDoc.h"

namespace {

// Calls the callback of the meter kind for every meter at the place; injections and
// flows learn whether the real part (kinds 2 and 4) or the reactive part is meant.
template <typename Voltage, typename Injection, typename Flow, typename Current>
void forMatching(CSkemtorDoc& doc, const CResultFile::MeasurementPlace& place, Voltage voltage,
                 Injection injection, Flow flow, Current current) {
    // The to bus is compared only for kinds 4 to 6.
    const int from = place.from, to = place.to;
    switch (place.kind) {
    case 1:
        for (const auto& m : doc.VoltageArray())
            if (m->m_bus == from) voltage(*m);
        break;
    case 2:
    case 3:
        for (const auto& m : doc.PowerInjectionArray())
            if (m->m_bus == from) injection(*m, place.kind == 2);
        break;
    case 4:
    case 5:
        for (const auto& m : doc.PowerFlowArray())
            if (m->m_bus1 == from && m->m_bus2 == to) flow(*m, place.kind == 4);
        break;
    case 6:
        for (const auto& m : doc.CurrentArray())
            if (m->m_bus1 == from && m->m_bus2 == to) current(*m);
        break;
    default:
        break;
    }
}

} // namespace

void CEstimatorResults::ImportEstimates(CSkemtorDoc& doc, CResultFile& file) {
    CResultFile::EstimateRow row;
    // Rows are read until ReadEstimateRow fails, and each row sets the measured and estimated
    // values on every matching meter.
    while (file.ReadEstimateRow(row)) {
        const double z = row.measured, e = row.estimated;
        forMatching(
            doc, row.place, [&](CVoltage& m) { m.SetEstimateResult(z, e, 1); },
            [&](CPowerInjection& m, bool real) {
                real ? m.SetRealEstimate(z, e, 1) : m.SetReactiveEstimate(z, e, 1);
            },
            [&](CPowerFlow& m, bool real) {
                real ? m.SetRealEstimate(z, e, 1) : m.SetReactiveEstimate(z, e, 1);
            },
            [&](CCurrent& m) { m.SetEstimateResult(z, e, 1); });
    }
}

void CEstimatorResults::ImportState(CSkemtorDoc& doc, CResultFile& file) {
    CResultFile::StateRow row;
    // Every bus with the row's number gets the voltage and angle.
    while (file.ReadStateRow(row))
        for (const auto& bus : doc.BusArray())
            if (bus->m_number == row.bus) bus->SetEstimate(row.voltage, row.angle, 1);
}

// The class and position are decided by the caller; this only applies them to every meter at the
// place.
void CEstimatorResults::SetResidual(CSkemtorDoc& doc, const CResultFile::MeasurementPlace& place,
                                    double r, double residualClass, int position) {
    forMatching(
        doc, place, [&](CVoltage& m) { m.SetResidualResult(r, residualClass, 1, position); },
        [&](CPowerInjection& m, bool real) {
            real ? m.SetRealResidual(r, residualClass, 1, position)
                 : m.SetReactiveResidual(r, residualClass, 1, position);
        },
        [&](CPowerFlow& m, bool real) {
            real ? m.SetRealResidual(r, residualClass, 1, position)
                 : m.SetReactiveResidual(r, residualClass, 1, position);
        },
        [&](CCurrent& m) { m.SetResidualResult(r, residualClass, 1, position); });
}
