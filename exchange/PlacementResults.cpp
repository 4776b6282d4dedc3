/*
 * Reads the meters a placement run proposed, one record per meter until a kind of 0 or a failed
 * read. Each meter is priced by its 1-based position k, and the costs are summed.
 */
#include "exchange/PlacementResults.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"
#include "exchange/ResultFile.h"

CPlacementResults CPlacementResults::Read(const std::filesystem::path& dir) {
    CPlacementResults results;
    CResultFile in((dir / tarvex::files::kAddedMeters).string());
    int type = 0, k = 0;
    while (in.ReadInt(type) && type != 0) {
        ++k;
        Proposal proposal;
        proposal.kind = type;
        in.ReadInt(proposal.from);
        // Only kind 2 has no to bus, so its to stays 0.
        if (type != 2) in.ReadInt(proposal.to);
        proposal.existing = tarvex::engine::placementProposalExisting(k);
        proposal.cost = proposal.existing ? 0 : tarvex::engine::placementProposalCost(k);
        results.totalCost += proposal.cost;
        results.proposals.push_back(proposal);
    }
    return results;
}
