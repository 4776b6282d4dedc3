/*
 * Joins the estimator's result files: bus states in file order, then each measurement estimate
 * matched to an rn.dat entry with the same place (kind, from, to). Entries sharing a place are
 * queued in file order and each estimate takes one, so the second estimate at a place gets the
 * second entry there. The `weighted` flag decides both how rn.dat is read and which verdicts are
 * given.
 */
#include "exchange/EstimateResults.h"

#include "engine/core/ExchangeFiles.h"

#include <cmath>
#include <deque>
#include <map>
#include <tuple>

namespace files = tarvex::files;

const char* CEstimateResults::ClassName(Class verdict) {
    switch (verdict) {
    case Class::Redundant:
        return "redundant";
    case Class::Critical:
        return "critical";
    case Class::NotComputed:
        return "error";
    case Class::Bad:
        return "bad";
    case Class::Good:
        return "good";
    case Class::None:
        break;
    }
    // None, or any value outside the enumeration, gives the empty string.
    return "";
}

CEstimateResults CEstimateResults::Read(const std::filesystem::path& dir, bool weighted) {
    CEstimateResults results;
    {
        CResultFile state((dir / files::kVoltageEstimates).string());
        CResultFile::StateRow bus;
        while (state.ReadStateRow(bus)) results.buses.push_back(bus);
    }

    // rn.dat by place: the weighted estimator's rows (largest first) with their rank
    // among the computed residuals; the least absolute value's bad measurements.
    using Place = std::tuple<int, int, int>;
    struct Residual {
        double value = 0;
        int flag = 0, rank = 0;
    };
    std::map<Place, std::deque<Residual>> residuals;
    CResultFile rn((dir / files::kNormalizedResiduals).string());
    if (weighted) {
        CResultFile::ResidualRow row;
        int rank = 0;
        while (rn.ReadResidualRow(row))
            residuals[{row.place.kind, row.place.from, row.place.to}].push_back(
                {row.residual, row.flag, row.flag == 0 ? ++rank : 0});
    } else {
        CResultFile::MeasurementPlace place;
        while (rn.ReadPlace(place)) residuals[{place.kind, place.from, place.to}].push_back({});
    }

    CResultFile estimates((dir / files::kMeasurementEstimates).string());
    estimates.ReadErrorCode(0);
    CResultFile::EstimateRow row;
    while (estimates.ReadEstimateRow(row)) {
        Meter meter;
        meter.place = row.place;
        meter.measured = row.measured;
        meter.estimated = row.estimated;
        std::optional<Residual> r;
        // An estimate whose place has no entry left gets no residual: None when weighted, Good
        // otherwise.
        if (auto found = residuals.find({row.place.kind, row.place.from, row.place.to});
            found != residuals.end() && !found->second.empty()) {
            r = found->second.front();
            found->second.pop_front();
        }
        if (weighted) {
            if (r && r->flag == 0) meter.normalizedResidual = std::fabs(r->value);
            if (r)
                meter.verdict = r->flag == 1    ? Class::Critical
                                : r->flag == -1 ? Class::NotComputed
                                                : Class::Redundant;
            if (r && r->rank > 0) meter.rank = r->rank;
        } else {
            // Being listed at all in the least absolute value rn.dat makes a measurement bad.
            meter.verdict = r ? Class::Bad : Class::Good;
        }
        results.meters.push_back(meter);
    }
    return results;
}
