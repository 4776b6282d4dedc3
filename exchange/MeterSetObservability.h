#pragma once

#include "engine/estimation/EstimationNetwork.h"
#include "engine/estimation/MeasurementSet.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvex::engine {
class CObservability;
struct ObservabilityNetwork;
} // namespace tarvex::engine

// The observability analysis of the Observability command (the linear decoupled model:
// active flows and injections for the angles, reactive ones and voltages for the
// magnitudes) on a set of meters held in memory, over a network the estimator has read.
// The estimator alone cannot tell: a leaf bus whose angle is left to a reactive flow
// alone still gives an estimate, at an angle the flow cannot fix (cos is even), and
// every test passes on it. The analysis draws its random entries from a generator of
// its own, at the start-up seeds, so the process's own sequence is left where it is.
class CMeterSetObservability {
public:
    CMeterSetObservability();
    ~CMeterSetObservability();
    CMeterSetObservability(const CMeterSetObservability&) = delete;
    CMeterSetObservability& operator=(const CMeterSetObservability&) = delete;

    // Whether the meters whose entry in `kept` is set leave every branch flow of
    // `network` determined; nothing when the analysis cannot judge (a network beyond its
    // size, split, a meter it does not take).
    std::optional<bool> Observable(const tarvex::engine::EstimationNetwork& network,
                                   const std::vector<tarvex::engine::Measurement>& meters,
                                   const std::vector<bool>& kept);

private:
    std::unique_ptr<tarvex::engine::ObservabilityNetwork> m_net;
    std::unique_ptr<tarvex::engine::CObservability> m_analysis;
};
