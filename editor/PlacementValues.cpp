/*
 * Each lookup opens its result file afresh and scans the rows in order, returning the first match.
 * A later duplicate row is never seen, and a missing row yields nothing.
 */
#include "editor/PlacementValues.h"

#include "engine/core/ExchangeFiles.h"

namespace tarvex::editing {

std::optional<CResultFile::BranchRow> FindBranchResult(int from, int to) {
    CResultFile file(tarvex::files::kBranchResults);
    CResultFile::BranchRow row;
    while (file.ReadBranchRow(row))
        if (row.from == from && row.to == to) return row;
    return std::nullopt;
}

std::optional<CResultFile::BusRow> FindBusResult(int bus, int resultFileSwitch) {
    CResultFile file(tarvex::files::kBusResults);
    // A false error-code read ends the search before any bus row is read.
    if (!file.ReadErrorCode(resultFileSwitch)) return std::nullopt;
    CResultFile::BusRow row;
    while (file.ReadBusRow(row))
        if (row.bus == bus) return row;
    return std::nullopt;
}

} // namespace tarvex::editing
