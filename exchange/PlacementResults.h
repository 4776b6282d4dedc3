#pragma once

#include <filesystem>
#include <utility>
#include <vector>

// The meters a meter placement proposes (addmeas.out, ended by a 0) with the costs the
// run used: an injection meter (kind 2) at a bus, a flow meter (kind 4) on a branch.
class CPlacementResults {
public:
    struct Proposal {
        int kind = 0;          // 2 injection, 4 flow
        int from = 0, to = 0;  // to is 0 for an injection meter
        bool existing = false; // a meter the network has already: it costs nothing
        int cost = 0;
    };

    std::vector<Proposal> proposals;
    long long totalCost = 0;

    static CPlacementResults Read(const std::filesystem::path& dir);
};
