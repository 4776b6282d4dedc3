#include "exchange/MeterSetObservability.h"

#include "engine/estimation/LEcuyerGenerator.h"
#include "engine/estimation/ObservabilityAnalysis.h"

#include <sstream>

namespace engine = tarvex::engine;

namespace {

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
    if (network.NB > engine::kObsMaxBuses || network.NBR > engine::kObsMaxBranches)
        return std::nullopt;
    engine::ObservabilityNetwork& net = *m_net;
    net = engine::ObservabilityNetwork{};
    net.NB = network.NB;
    net.NBR = network.NBR;
    for (int b = 1; b <= net.NB; ++b) net.EXTNUM[b] = network.EXTNUM[b];
    for (int l = 1; l <= net.NBR; ++l) {
        net.FROMB[l] = network.FROMB[l];
        net.TOB[l] = network.TOB[l];
    }
    for (std::size_t k = 0; k < meters.size(); ++k) {
        if (!kept[k]) continue;
        const engine::Measurement& meter = meters[k];
        const int i = network.bus(meter.from), j = network.bus(meter.to);
        int* count = nullptr;
        int* bus = nullptr;
        engine::ObservabilityBusPair* pair = nullptr;
        switch (meter.kind) {
        case engine::kVoltageMagnitude:
            count = &net.NV;
            bus = net.voltageBus.data();
            break;
        case engine::kActiveInjection:
            count = &net.NPI;
            bus = net.activeInjectionBus.data();
            break;
        case engine::kReactiveInjection:
            count = &net.NQI;
            bus = net.reactiveInjectionBus.data();
            break;
        case engine::kActiveFlow:
            count = &net.NPF;
            pair = net.activeFlow.data();
            break;
        case engine::kReactiveFlow:
            count = &net.NQF;
            pair = net.reactiveFlow.data();
            break;
        case engine::kCurrentMagnitude:
            count = &net.NI;
            pair = net.current.data();
            break;
        default:
            return std::nullopt;
        }
        if (*count >= engine::kObsMaxMeasurements) return std::nullopt;
        const int n = ++*count;
        if (bus != nullptr)
            bus[n] = i;
        else
            pair[n] = {i, j};
    }
    engine::LEcuyerGenerator generator;
    GeneratorSource source{generator};
    std::ostringstream log;
    if (m_analysis->run(net, source, log) != 0) return std::nullopt;
    return m_analysis->observable();
}
