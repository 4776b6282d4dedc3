/*
 * Runs the engine's observability analysis on a chosen subset of meters. Both engine objects are
 * allocated once and reused by every call. Each call resets the network, loads the branches, adds
 * the kept meters, then runs the analysis. Any step it cannot take returns nothing rather than a
 * verdict.
 */
#include "exchange/MeterSetObservability.h"

#include "engine/estimation/LEcuyerGenerator.h"
#include "engine/estimation/ObservabilityAnalysis.h"

#include <sstream>

namespace engine = tarvex::engine;

namespace {

// Lets the analysis draw its uniform numbers from the LEcuyerGenerator it is given.
struct GeneratorSource : engine::CUniformSource {
    explicit GeneratorSource(engine::LEcuyerGenerator& g) : generator(g) {}
    double uniform() override { return generator.uniform(); }
    engine::LEcuyerGenerator& generator;
};

} // namespace

CMeterSetObservability::CMeterSetObservability()
    : m_net(std::make_unique<engine::ObservabilityNetwork>()),
      m_analysis(std::make_unique<engine::CObservability>()) {}

CMeterSetObservability::~CMeterSetObservability() = default;

std::optional<bool>
CMeterSetObservability::Observable(const engine::EstimationNetwork& network,
                                   const std::vector<engine::Measurement>& meters,
                                   const std::vector<bool>& kept) {
    // A network beyond the analysis's bus or branch limits gets no judgement.
    if (network.NB > engine::kObsMaxBuses || network.NBR > engine::kObsMaxBranches)
        return std::nullopt;
    engine::ObservabilityNetwork& net = *m_net;
    // Reset on every call, so nothing from an earlier call's meters remains.
    net = engine::ObservabilityNetwork{};
    engine::setObservabilityBranches(net, network);
    for (std::size_t k = 0; k < meters.size(); ++k)
        if (kept[k] && engine::addObservabilityMeter(net, network, meters[k]) !=
                           engine::ObservabilityMeterAdded::Added)
            return std::nullopt;
    // A new generator for each call, so repeated calls draw the same entries.
    engine::LEcuyerGenerator generator;
    GeneratorSource source{generator};
    std::ostringstream log;
    // The analysis log is discarded. A nonzero result means no judgement.
    if (m_analysis->run(net, source, log) != 0) return std::nullopt;
    return m_analysis->observable();
}
