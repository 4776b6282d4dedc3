#pragma once

#include <filesystem>
#include <utility>
#include <vector>

// The branches an observability analysis found unobservable: the pairs of buses after
// the status of observe.out. None: the network is observable.
class CObservabilityResults {
public:
    std::vector<std::pair<int, int>> unobservableBranches;

    static CObservabilityResults Read(const std::filesystem::path& dir);
};
