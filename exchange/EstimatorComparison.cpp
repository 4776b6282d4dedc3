/*
 * Runs the WLS and LAV estimators on one set of lab measurements and lines their results up per
 * meter. The measurements are read, noised once and written back with every meter in use. WLS runs
 * and its module state is copied row by row. LAV then runs, and its Zhat.dat, rn.dat and Vhat.dat
 * are matched to those rows by kind and place. Every return after a successful Read restores the
 * lab files.
 */
#include "exchange/EstimatorComparison.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Wls.h"
#include "exchange/LabMeasurements.h"
#include "exchange/ResultFile.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine = tarvex::engine;
namespace files = tarvex::files;

namespace {

using Key = std::tuple<int, int, int>;

Key keyOf(const CMeterPlace& p) {
    return {p.kind, p.from, p.to};
}

// Joins the names of the meters whose given flag is set, so two flagged meters give "2 meters (A,
// B)".
std::string flagged(const std::vector<CEstimatorComparison::Meter>& meters,
                    bool CEstimatorComparison::Meter::*flag) {
    int count = 0;
    std::string names;
    for (const auto& m : meters)
        if (m.*flag) {
            ++count;
            names += (names.empty() ? "" : ", ") + m.place.Text();
        }
    if (count == 0) return "no meter";
    return std::to_string(count) + (count == 1 ? " meter (" : " meters (") + names + ")";
}

} // namespace

CEstimatorComparison CEstimatorComparison::Run(double threshold, const std::function<void()>& wls,
                                               const std::function<void()>& lav) {
    CEstimatorComparison c;
    c.threshold = threshold;
    CLabMeasurements lab;
    // When Read fails, WLS still runs so that it reports its own status, and the comparison then
    // fails with that status or -1.
    const bool read = lab.Read();
    if (read) {
        lab.DrawNoise();
        // Every meter is written as in use; a failed write ends the comparison as a WLS failure
        // with -1 before either estimator runs.
        if (!lab.Write(std::vector<bool>(lab.meters.size(), true))) {
            lab.Restore();
            c.status = -1;
            c.failed = "WLS";
            return c;
        }
    }
    // An unreadable input is reported by the estimator with its own status.
    wls();
    const engine::WlsModule& m = engine::wlsModule();
    if (m.status.failed() || !read) {
        c.status = m.status.failed() ? m.status.code() : -1;
        c.failed = "WLS";
        if (read) lab.Restore();
        return c;
    }
    c.wlsJ = m.J;
    std::map<Key, std::vector<std::size_t>> byPlace; // rows of a place, in order
    for (int z = 1; z <= m.M; ++z) {
        // SETIDX maps the module's 1-based row z to a 1-based lab meter, so each row's kind and
        // place come from the lab list.
        const engine::Measurement& meter = lab.meters[m.SETIDX[z] - 1];
        Meter row;
        // The to bus is kept only for branch kinds, so these keys match the ones built from the
        // result files below.
        row.place = {meter.kind, meter.from, engine::isBranchKind(meter.kind) ? meter.to : 0};
        row.measured = m.Z[z];
        // The estimate is the measured value minus the residual, so Z = 1.02 with R = 0.01 gives
        // 1.01.
        row.wlsEstimate = m.Z[z] - m.R[z];
        row.wlsCritical = m.RNFLAG[z] != 0;
        // A critical meter gets NaN and is never flagged. The absolute value lets a residual of
        // -3.4 be flagged against a threshold of 3.
        row.wlsResidual = m.RNFLAG[z] == 0 ? std::fabs(m.RN[z]) : std::nan("");
        row.wlsFlagged = m.RNFLAG[z] == 0 && row.wlsResidual > threshold;
        // Each place keeps its rows in order, so repeated meters at one place are later matched by
        // occurrence.
        byPlace[keyOf(row.place)].push_back(c.meters.size());
        c.meters.push_back(row);
    }
    // 45 / atan(1) equals 180 / π, which converts radians to degrees.
    const double degrees = 45.0 / std::atan(1.0);
    for (int i = 1; i <= m.net.NB; ++i)
        c.buses.push_back({m.net.EXTNUM[i], m.V[i], m.TH[i] * degrees, 0, 0});

    lav();
    CResultFile estimates(files::kMeasurementEstimates);
    const std::optional<int> code = estimates.ReadErrorCode(0);
    // A missing or nonzero status in LAV's Zhat.dat fails the comparison as LAV.
    if (!code || *code != 0) {
        c.status = code ? *code : -1;
        c.failed = "LAV";
        lab.Restore();
        return c;
    }
    // Zhat.dat lists the meters in the same order; matched by place all the same.
    std::map<Key, std::size_t> next;
    CResultFile::EstimateRow row;
    while (estimates.ReadEstimateRow(row)) {
        const Key key{row.place.kind, row.place.from, row.place.IsBranch() ? row.place.to : 0};
        const auto found = byPlace.find(key);
        if (found == byPlace.end() || next[key] >= found->second.size()) continue;
        c.meters[found->second[next[key]++]].lavEstimate = row.estimated;
    }
    next.clear();
    CResultFile left(files::kNormalizedResiduals);
    CResultFile::MeasurementPlace place;
    // Each place that rn.dat lists after the LAV run marks the next row of that place as left out.
    while (left.ReadPlace(place)) {
        const Key key{place.kind, place.from, place.IsBranch() ? place.to : 0};
        const auto found = byPlace.find(key);
        if (found == byPlace.end() || next[key] >= found->second.size()) continue;
        c.meters[found->second[next[key]++]].lavFlagged = true;
    }
    CResultFile state(files::kVoltageEstimates);
    CResultFile::StateRow bus;
    // A bus with no row in Vhat.dat keeps a LAV voltage and angle of 0.
    while (state.ReadStateRow(bus))
        for (Bus& b : c.buses)
            if (b.number == bus.bus) {
                b.lavVoltage = bus.voltage;
                b.lavAngle = bus.angle;
            }
    lab.Restore();
    return c;
}

std::string CEstimatorComparison::Summary() const {
    // Produces "WLS flags …, LAV leaves out …." from the two flags of every meter.
    return "WLS flags " + flagged(meters, &Meter::wlsFlagged) + ", LAV leaves out " +
           flagged(meters, &Meter::lavFlagged) + ".";
}
