#include "engine/core/CaseFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/stability/FreeFormat.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityStatus.h"

#include <cmath>

// TSPARM: the simulation settings, one value per line (tolerance, step, time, fault
// kind, fault start and clearing, the two fault buses), then "BUS TO PLOT" with the
// count in columns 13-16 and one plotted bus per line in columns 5-8. After them (and
// the " -999" that closes the list) the line "REMOVE TRIPPED LINE CHARGING" asks for the
// tripped line's charging to leave the network with it; a file without it keeps the
// charging in.
namespace tarvex::engine::stability {

namespace {

void shortSettings(StabilityLog& run, const char* what) {
    Record r;
    r.text(" DATA ERROR : ").text(files::kTransientParameters).text(" IS MISSING OR SHORT (");
    r.text(what).text(")");
    run.fail(kShortInput, r);
}

void badSetting(StabilityLog& run, const char* what, int value) {
    Record r;
    r.text(" DATA ERROR : ").text(files::kTransientParameters).text(": ").text(what).text(" ");
    r.number(value);
    run.fail(kShortInput, r);
}

} // namespace

void TSPARM(const StabilityCaseData& c, StabilitySettings& s, StabilityLog& run) {
    if (run.status.failed()) return;
    CaseFile file;
    if (!file.open(files::kTransientParameters)) {
        shortSettings(run, "NO FILE");
        return;
    }
    FreeFormatReader reader(file);
    double values[3] = {};
    int kind = 0;
    double times[2] = {};
    int fbus = 0, tbus = 0;
    if (!reader.reals(values, 3) || !reader.integer(kind) || !reader.reals(times, 2) ||
        !reader.integer(fbus) || !reader.integer(tbus)) {
        shortSettings(run, "SETTINGS");
        return;
    }
    s.TOL = values[0];
    s.DT = values[1];
    s.TMAX = values[2];
    s.LFAULT = (kind & 1) != 0;
    s.TFAULT = times[0];
    s.TCLEAR = times[1];
    s.FBUS = fbus;
    s.TBUS = s.LFAULT ? tbus : 0;
    CaseCard card;
    if (!file.next(card) || !card.readInt(13, 16, s.NPLOT)) {
        shortSettings(run, "BUS TO PLOT");
        return;
    }
    if (s.NPLOT < 0 || s.NPLOT > kMaxPlotted) {
        Record r;
        r.text(" CAPACITY : ").number(s.NPLOT).text(" PLOTTED BUSES, AT MOST ").number(kMaxPlotted);
        run.fail(kCapacity, r);
        return;
    }
    // The Variables to Plot dialog offers lines too ("Line 1-2"), which the program
    // cannot plot: a name without a bus number in columns 5-8 is passed over rather
    // than ending the run.
    const int listed = s.NPLOT;
    s.NPLOT = 0;
    for (int k = 1; k <= listed; ++k) {
        if (!file.next(card)) {
            shortSettings(run, "PLOTTED BUS");
            return;
        }
        int bus = 0;
        if (!card.readInt(5, 8, bus)) continue;
        if (bus < 1 || bus > c.NBUS) {
            badSetting(run, "PLOTTED BUS NOT IN THE CASE", bus);
            return;
        }
        s.IPLOT[++s.NPLOT] = bus;
    }
    while (file.next(card))
        if (card.startsWith(kRemoveTrippedCharging)) s.RMCHARGE = true;
    if (s.TMAX < 0.0) {
        Record r;
        r.text(" DATA ERROR : ").text(files::kTransientParameters).text(": SIMULATION TIME ");
        r.real(s.TMAX, 10, 4).text(" S IS NEGATIVE");
        run.fail(kShortInput, r);
        return;
    }
    if (s.TMAX > 10.0) s.TMAX = kTimeCap;
    // A step that is not positive would never end the run; a fault bus outside the case
    // has no row in the network.
    if (!(s.DT > 0.0) || !std::isfinite(s.TMAX) || s.TMAX / s.DT > 1.0E6) {
        shortSettings(run, "TIME STEP NOT POSITIVE OR TOO SMALL FOR THE SIMULATION TIME");
        return;
    }
    if (s.FBUS < 1 || s.FBUS > c.NBUS) {
        badSetting(run, "FAULTED BUS NOT IN THE CASE", s.FBUS);
        return;
    }
    if (s.LFAULT && (s.TBUS < 1 || s.TBUS > c.NBUS || s.TBUS == s.FBUS)) {
        badSetting(run, "FAULTED LINE END NOT IN THE CASE", s.TBUS);
        return;
    }
    // A line fault trips the line between its two ends: there must be one to trip.
    bool joined = false;
    for (int e = 1; e <= c.NY; ++e) {
        const bool pair =
            (c.IY[e] == s.FBUS && c.JY[e] == s.TBUS) || (c.IY[e] == s.TBUS && c.JY[e] == s.FBUS);
        joined = joined || (pair && c.YV[e] != Complex());
    }
    if (s.LFAULT && !joined) {
        Record r;
        r.text(" DATA ERROR : ").text(files::kTransientParameters).text(": NO BRANCH JOINS THE");
        r.text(" FAULTED LINE ENDS ").number(s.FBUS).text(" AND ").number(s.TBUS);
        run.fail(kShortInput, r);
        return;
    }
    // The turns ratio of the tripped line and the charging to remove come from its
    // branch cards.
    for (int k = 1; s.LFAULT && k <= c.NBRANCH; ++k) {
        if (!c.BRUNREAD[k] || (c.BRFROM[k] != s.FBUS && c.BRFROM[k] != s.TBUS)) continue;
        Record r;
        r.text(" DATA ERROR : ").text(files::kCaseFile).text(": A BRANCH CARD OF BUS ");
        r.number(c.BRFROM[k]).text(" HAS NO READABLE LINE CHARGING OR TURNS RATIO");
        run.fail(kCaseUnreadable, r);
        return;
    }
}

} // namespace tarvex::engine::stability
