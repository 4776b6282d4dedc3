#include "exchange/PowerFlowImport.h"

#include "engine/core/ExchangeFiles.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

namespace {

void readBranchResults(CSkemtorDoc& doc, CResultFile& file) {
    // Each end of a branch takes the first row of its direction; parallel branches all
    // take the same rows, and later rows for the pair are ignored until the next clear.
    CResultFile::BranchRow row;
    while (file.ReadBranchRow(row)) {
        for (const auto& line : doc.LineArray()) {
            for (int end : {1, 2}) {
                const bool matches = end == 1 ? line->m_bus1 == row.from && line->m_bus2 == row.to
                                              : line->m_bus1 == row.to && line->m_bus2 == row.from;
                if (!matches || line->IsResultSeen(end)) continue;
                line->SetFlowResult(row.p, row.q, end);
                line->MarkResultSeen(end);
                if (row.overLimit == 1) line->SetWithinLimit(0);
            }
        }
    }
}

} // namespace

void CPowerFlowImport::Import(CSkemtorDoc& doc, CSkemtorApp& app, CResultFile& buses,
                              const std::function<void(const CResultFile::BusRow&)>& alsoPerRow) {
    CResultFile::BusRow row;
    while (buses.ReadBusRow(row)) {
        for (const auto& bus : doc.BusArray())
            if (bus->m_number == row.bus)
                bus->SetPowerFlowResult(row.voltage, row.angle, row.genP, row.genQ, 1);
        if (alsoPerRow) alsoPerRow(row);
    }
    CResultFile branches(tarvex::files::kBranchResults);
    readBranchResults(doc, branches);
    app.m_usePowerFlowResults = false;
    app.m_powerFlowBusCount = doc.GetBusCount();
}
