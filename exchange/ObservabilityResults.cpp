/*
 * Reads observe.out from `dir`: it reads the status first, then collects each following bus pair
 * as an unobservable branch until a read fails.
 */
#include "exchange/ObservabilityResults.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/ResultFile.h"

CObservabilityResults CObservabilityResults::Read(const std::filesystem::path& dir) {
    CObservabilityResults results;
    CResultFile result((dir / tarvex::files::kObservability).string());
    result.ReadErrorCode(0);
    int from = 0, to = 0;
    while (result.ReadInt(from) && result.ReadInt(to))
        results.unobservableBranches.emplace_back(from, to);
    return results;
}
