/*
 * Copies the estimators' bus numbering and branch end buses into the analysis's network, then
 * files meters one at a time into the group of their kind by internal bus index. Each group's
 * count is its last used 1-based slot, and the caller zeroes the counts before a new meter set. A
 * meter lookup goes through the estimators' bus map, not through the copied tables.
 */
#include "engine/estimation/ObservabilityNetwork.h"

namespace tarvex::engine {

void setObservabilityBranches(ObservabilityNetwork& net, const EstimationNetwork& network) {
    net.NB = network.NB;
    net.NBR = network.NBR;
    for (int b = 1; b <= net.NB; ++b) net.EXTNUM[b] = network.EXTNUM[b];
    for (int l = 1; l <= net.NBR; ++l) {
        net.FROMB[l] = network.FROMB[l];
        net.TOB[l] = network.TOB[l];
    }
}

ObservabilityMeterAdded addObservabilityMeter(ObservabilityNetwork& net,
                                              const EstimationNetwork& network,
                                              const Measurement& meter) {
    int* count = nullptr;
    switch (meter.kind) {
    case kVoltageMagnitude:
        count = &net.NV;
        break;
    case kActiveInjection:
        count = &net.NPI;
        break;
    case kReactiveInjection:
        count = &net.NQI;
        break;
    case kActiveFlow:
        count = &net.NPF;
        break;
    case kReactiveFlow:
        count = &net.NQF;
        break;
    case kCurrentMagnitude:
        count = &net.NI;
        break;
    default:
        return ObservabilityMeterAdded::NotTaken;
    }
    // The full group is reported before any bus lookup, so it wins over an unknown bus.
    if (*count >= kObsMaxMeasurements) return ObservabilityMeterAdded::GroupFull;
    const int i = network.bus(meter.from);
    const int j = network.bus(meter.to);
    const int n = ++*count;
    // Voltage and injection meters keep only their from bus, unchecked, so an index of 0 is stored
    // as it is.
    if (!isBranchKind(meter.kind)) {
        auto& buses = meter.kind == kVoltageMagnitude  ? net.voltageBus
                      : meter.kind == kActiveInjection ? net.activeInjectionBus
                                                       : net.reactiveInjectionBus;
        buses[n] = i;
        return ObservabilityMeterAdded::Added;
    }
    // A flow or current needs both end buses, and a lookup of 0 means a bus number without a bus
    // card.
    if (i == 0 || j == 0) return ObservabilityMeterAdded::BranchMissing;
    auto& pairs = meter.kind == kActiveFlow     ? net.activeFlow
                  : meter.kind == kReactiveFlow ? net.reactiveFlow
                                                : net.current;
    pairs[n] = {i, j};
    return ObservabilityMeterAdded::Added;
}

} // namespace tarvex::engine
