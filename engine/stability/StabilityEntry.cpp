#include "engine/core/ExchangeFiles.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityStatus.h"

#include <cmath>

// TSMAIN: read the inputs, start the machines from the solved power flow, step through
// time with the fault switched on and off, and write the swing curves to dyplot.dat.
// The status (0 on success) is the first record of tsstatus.dat; ERROR.LOG explains a
// failure in one line.
namespace tarvex::engine::stability {

namespace {

constexpr double kRadiansToDegrees = 180.0 / kPi;

void writeStatus(int code) {
    EngineFile file;
    file.open(files::kTransientStatus);
    Record record;
    record.blanks(3).integer(code, 4);
    file.write(record);
}

// PLOTOUT: voltage and angle of every plotted bus; a machine bus shows its rotor angle.
// Reads: NMAC, the plotted buses, POS and the state. Writes: the plot file.
void PLOTOUT(const StabilityCaseData& c, const StabilitySettings& s, const StabilityNetwork& n,
             const StabilityState& st, EngineFile& plot) {
    for (int k = 1; k <= s.NPLOT; ++k) {
        const int p = n.POS[s.IPLOT[k]];
        Record voltage;
        voltage.real(st.VM[p], 15, 6);
        plot.write(voltage);
        Record angle;
        angle.real((p <= c.NMAC ? st.DELTA[p] : st.VA[p]) * kRadiansToDegrees, 15, 6);
        plot.write(angle);
    }
}

// Reads: NMAC and the rotor angles at time t. Writes: MAXANGLE and outOfStepTime.
void trackAngles(const StabilityCaseData& c, const StabilityState& st, double t,
                 StabilityRecords& r) {
    for (int i = 2; i <= c.NMAC; ++i) {
        const double d = std::fabs(st.DELTA[i] - st.DELTA[1]) * kRadiansToDegrees;
        if (d > r.MAXANGLE[i]) r.MAXANGLE[i] = d;
        if (d >= 180.0 && r.outOfStepTime < 0) r.outOfStepTime = t;
    }
}

} // namespace

int runStability(StabilityModule& m) {
    StabilityLog& run = m.run;
    run.log.close();
    m.reset();
    run.log.open(files::kErrorLog);
    bool first = true;
    StabilityCaseData& c = m.caseData;
    const StabilitySettings& s = m.settings;
    StabilityNetwork& n = m.network;
    TSCASE(c, run);
    DYNRD(c, m.machines, m.exciters, n, run);
    TSINIT(c, m.machines, m.exciters, m.settings, n, m.state, m.newton, run);
    if (!run.status.failed()) {
        EngineFile plot;
        plot.open(files::kTransientPlot);
        const int steps = static_cast<int>(s.TMAX / s.DT);
        // Every step is recorded when the plot pane can show them all; otherwise steps
        // 0, k, 2k, ... with the fewest k that keeps the records within its capacity.
        const int every = (steps + kMaxPlotRecords) / kMaxPlotRecords;
        Record header;
        header.integer(s.NPLOT, 4).integer((steps + every) / every, 6);
        plot.write(header);
        double t = 0.0;
        for (int step = 0; t <= s.TMAX; ++step) {
            const bool recorded = step % every == 0;
            if (recorded) {
                Record time;
                time.real(t, 8, 6);
                plot.write(time);
            }
            if (first && t > s.TFAULT && t < s.TCLEAR) {
                n.FANY = true;
                first = false;
                n.FAULT[s.FBUS] = true;
            } else if (!first && t > s.TCLEAR) {
                n.FAULT[s.FBUS] = false;
                if (s.LFAULT) n.LTRIP = true;
            }
            if (n.FANY) FAULTSW(c, m.machines, s, n, m.state, m.newton);
            TSSTEP(c, m.machines, m.exciters, s, n, m.state, m.newton, m.records, run);
            if (run.status.failed()) break;
            if (recorded) PLOTOUT(c, s, n, m.state, plot);
            trackAngles(c, m.state, t, m.records);
            ++m.records.stepsRun;
            t += s.DT;
        }
    }
    run.log.close();
    writeStatus(run.status.code());
    return run.status.code();
}

StabilityModule& stabilityModule() {
    static StabilityModule module;
    return module;
}

int TSMAIN() {
    return runStability(stabilityModule());
}

} // namespace tarvex::engine::stability
