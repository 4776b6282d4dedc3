#pragma once

#include "engine/estimation/ObservabilityLimits.h"

#include "engine/estimation/EstimationNetwork.h"
#include "engine/estimation/MeasurementSet.h"

#include <array>

// What the observability analysis needs to know: the branches' end buses and where the
// meters are (values and deviations play no part). Buses are internal indices 1..NB
// (file order), EXTNUM maps them back to the numbers printed; every table is 1-based.
namespace tarvex::engine {

struct ObservabilityBusPair {
    int from = 0;
    int to = 0;
};

struct ObservabilityNetwork {
    int NB = 0;
    int NBR = 0;
    std::array<int, kObsMaxBuses + 1> EXTNUM{};
    std::array<int, kObsMaxBranches + 1> FROMB{}, TOB{};

    // Meter groups in the measurement file's order.
    int NV = 0, NPI = 0, NQI = 0, NPF = 0, NQF = 0, NI = 0;
    std::array<int, kObsMaxMeasurements + 1> voltageBus{}, activeInjectionBus{},
        reactiveInjectionBus{};
    std::array<ObservabilityBusPair, kObsMaxMeasurements + 1> activeFlow{}, reactiveFlow{},
        current{};
};

// Takes the buses and branches of a network the estimators have read; no meters.
void setObservabilityBranches(ObservabilityNetwork& net, const EstimationNetwork& network);

enum class ObservabilityMeterAdded {
    Added,
    NotTaken,      // a kind the analysis does not use
    GroupFull,     // kObsMaxMeasurements of its kind already
    BranchMissing, // a flow or current with an end bus that has no bus card
};
// Puts one meter into its group, by the network's internal bus numbers.
ObservabilityMeterAdded addObservabilityMeter(ObservabilityNetwork& net,
                                              const EstimationNetwork& network,
                                              const Measurement& meter);

} // namespace tarvex::engine
