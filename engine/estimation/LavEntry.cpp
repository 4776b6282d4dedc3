// LAVEST: reads the inputs as the weighted least squares estimator does, then runs
// Gauss-Newton steps whose corrections each solve the linear program of CLavSimplex.
// The measurement functions and the Jacobian are the WLS estimator's, evaluated on a
// module of this estimator's own.
#include "engine/estimation/Lav.h"

#include "engine/core/EngineLogStream.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/Record.h"
#include "engine/estimation/LavLimits.h"
#include "engine/estimation/LavSimplex.h"
#include "engine/estimation/MeasurementFile.h"
#include "engine/estimation/ResultLine.h"
#include "engine/estimation/Wls.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace tarvex::engine {

namespace {

// Added to the shunt legs and diagonals at the branches of current meters for the
// first step only: at a flat start without shunts a current magnitude has no
// derivative.
constexpr double kCurrentPerturbation = 0.0001;

struct LavModule {
    WlsModule wls;
    CLavSimplex lp;
};

LavModule& lavModule() {
    static LavModule module;
    return module;
}

void logText(WlsModule& m, const char* text) {
    Record record;
    record.text(text);
    m.log.write(record);
}

bool tooManyBranchesAtBus(WlsModule& m) {
    std::array<int, kLavMaxBuses + 1> count{};
    for (int l = 1; l <= m.net.NBR; ++l) {
        ++count[m.net.FROMB[l]];
        ++count[m.net.TOB[l]];
    }
    for (int i = 1; i <= m.net.NB; ++i) {
        if (count[i] <= kLavMaxBranchesAtBus) continue;
        logText(m, " INSUFFICIENT STORAGE FOR IADJ and NOADJ;");
        logText(m, " INCREASE DIMENSION AND RERUN");
        return true;
    }
    return false;
}

// A branch read with zero resistance and zero reactance (the network reader has put
// the minimum resistance in place of the zero).
bool openLine(WlsModule& m) {
    for (int l = 1; l <= m.net.NBR; ++l) {
        if (!(m.net.BR_R[l] == kMinimumResistance && m.net.BR_X[l] == 0.0)) continue;
        Record record;
        record.text(" ERROR: LINE ").integer(m.net.EXTNUM[m.net.FROMB[l]], 4).text("-");
        record.integer(m.net.EXTNUM[m.net.TOB[l]], 4).text(" IS OPEN !");
        m.log.write(record);
        return true;
    }
    return false;
}

bool readInputs(WlsModule& m) {
    if (std::FILE* touch = std::fopen(files::kEstimatorParameters, "ab")) std::fclose(touch);
    if (!readEstimatorParameters(files::kEstimatorParameters, m.parameters)) {
        m.fail(kLavParametersUnreadable);
        logText(m, " DATA ERROR : parameter.dat DOES NOT HOLD INOISE, MAXITW AND TOLW");
        return false;
    }
    if (!checkEstimatorParameters(m.parameters, m.log)) {
        m.fail(kLavParametersUnreadable);
        return false;
    }
    if (!readEstimationNetwork(m.net)) {
        m.fail(kLavCaseUnreadable);
        return false;
    }
    switch (readMeasurementFile(files::kMeasurements, m.set, m.log)) {
    case MeasurementReadResult::Ok:
        break;
    case MeasurementReadResult::BadDeviation:
        m.fail(kLavBadDeviation);
        return false;
    default:
        m.fail(kLavMeasurementsUnreadable);
        return false;
    }
    if (tooManyBranchesAtBus(m) || !buildAdjacency(m.net, m.log)) {
        m.fail(kLavTooManyBranchesAtBus);
        return false;
    }
    // Every meter must name buses with bus cards and a branch between them.
    MeasurementTie tie;
    for (int s = 1; s <= m.set.count; ++s) {
        if (tieMeasurement(m.net, m.set.items[s], tie, m.log) != TieResult::Ok) {
            m.fail(kLavUnknownMeter);
            return false;
        }
    }
    if (openLine(m)) {
        m.fail(kLavOpenLine);
        return false;
    }
    return true;
}

void perturb(WlsModule& m, double amount) {
    for (int z = 1; z <= m.M; ++z) {
        if (m.set.items[m.SETIDX[z]].kind != kCurrentMagnitude) continue;
        const int l = m.TIE[z].branch;
        m.net.SHFR_B[l] += amount;
        m.net.SHTO_B[l] += amount;
        m.net.BDIAG[m.net.FROMB[l]] += amount;
        m.net.BDIAG[m.net.TOB[l]] += amount;
    }
}

// One Gauss-Newton step: the linear program at the current state, then x += dx.
// Returns the status of the step (0 when the program was solved).
int step(LavModule& lav, bool first, double& largest) {
    WlsModule& m = lav.wls;
    WLSEVAL(m);
    WLSJACOB(m);
    CLavSimplex& lp = lav.lp;
    if (!lp.begin(m.M, m.N)) return kLavMeterCount; // checked before the first step
    for (int z = 1; z <= m.M; ++z) {
        lp.setResidual(z, m.R[z]);
        lp.setWeight(z, m.W[z]);
        for (int e = m.HSTART[z]; e < m.HSTART[z + 1]; ++e) {
            if (lp.addJacobian(z, m.HCOL[e], m.HVAL[e])) continue;
            Record record;
            record.text(" ERROR: THE JACOBIAN HAS MORE THAN ").number(kLavMaxJacobianEntries);
            record.text(" ENTRIES; FEWER METERS ARE NEEDED");
            m.log.write(record);
            return kLavMeterCount;
        }
    }
    EngineLogStream log(m.log);
    switch (lp.solve(first, log, std::cout)) {
    case CLavSimplex::Result::Optimal:
        break;
    case CLavSimplex::Result::IterationLimit:
        return kLavIterationLimit;
    case CLavSimplex::Result::Failed:
        return kLavProgramFailed;
    case CLavSimplex::Result::Dependent: {
        m.log.writeEmpty();
        Record record;
        record.blanks(10).text("**** SYSTEM IS UNOBSERVABLE (!) ****");
        m.log.write(record);
        return kWlsUnobservable;
    }
    }
    // A correction that is not finite is not applied and must never pass for a small one.
    const EstimationNetwork& net = m.net;
    largest = 0.0;
    for (int k = 1; k <= m.N; ++k) {
        if (!std::isfinite(lp.correction(k))) return kEstimateNotFinite;
        largest = std::max(largest, std::fabs(lp.correction(k)));
    }
    for (int k = 1; k <= net.NB - 1; ++k) m.TH[net.ORDER[k + 1]] += lp.correction(k);
    for (int k = 1; k <= net.NB; ++k) m.V[net.ORDER[k]] += lp.correction(net.NB - 1 + k);
    return 0;
}

void writeVhat(WlsModule& m) {
    for (int i = 1; i <= m.net.NB; ++i) {
        ResultLine line;
        line.blanks(6).integer(m.net.EXTNUM[i], 4).blanks(6).real(m.V[i], 10, 4);
        line.blanks(5).real(m.TH[i] * 180.0 / 3.141592654, 9, 2);
        line.writeTo(m.vhat);
    }
}

void writeRn(LavModule& lav) {
    WlsModule& m = lav.wls;
    bool any = false;
    for (int z = 1; z <= m.M; ++z) {
        const Measurement& meas = m.set.items[m.SETIDX[z]];
        const double met = std::fmax(kLavResidualTolerance, kLavResidualDeviations * meas.sd);
        if (!lav.lp.residualBasic(z) || std::fabs(m.R[z]) <= met) continue;
        ResultLine line;
        line.blanks(2).integer(meas.kind, 5).integer(meas.from, 5);
        if (isBranchKind(meas.kind)) line.integer(meas.to, 5);
        line.writeTo(m.rn);
        any = true;
    }
    if (!any) {
        Record record;
        record.blanks(4);
        m.rn.write(record);
    }
}

void estimate(LavModule& lav) {
    WlsModule& m = lav.wls;
    WLSSETUP(m);
    if (m.status.failed()) return;
    if (m.M > kLavMaxMeasurements || m.M < m.N || m.net.NB > kLavMaxBuses) {
        logText(m, " ERROR: FEWER MEASUREMENTS THAN STATES, OR MORE MEASUREMENTS OR BUSES THAN THE "
                   "TABLES HOLD");
        m.fail(kLavMeterCount);
        return;
    }
    for (int z = 1; z <= m.M; ++z) m.W[z] = 1.0 / m.set.items[m.SETIDX[z]].sd;
    const bool currents = m.set.groupCount[kCurrentMagnitude] > 0;
    for (int it = 1; it <= m.parameters.MAXITW; ++it) {
        const bool first = it == 1;
        if (first && currents) perturb(m, kCurrentPerturbation);
        double largest = 0.0;
        const int code = step(lav, first, largest);
        if (first && currents) perturb(m, -kCurrentPerturbation);
        if (code == kEstimateNotFinite) return failNotFinite(m, it);
        if (code != 0) {
            m.fail(code);
            return;
        }
        m.iterations = it;
        m.largestCorrection = largest;
        if (largest < m.parameters.TOLW) {
            m.converged = true;
            break;
        }
    }
    if (!m.converged) logNotConverged(m);
    WLSEVAL(m);
    writeVhat(m);
    writeRn(lav);
    WLSZHAT(m);
}

void run(LavModule& lav) {
    WlsModule& m = lav.wls;
    m.reset();
    m.zhat.open(files::kMeasurementEstimates);
    m.rn.open(files::kNormalizedResiduals);
    m.log.open(files::kErrorLog);
    m.vhat.open(files::kVoltageEstimates);
    if (readInputs(m)) estimate(lav);
}

void closeAll(WlsModule& m) {
    m.log.close();
    m.zhat.close();
    m.vhat.close();
    m.rn.close();
}

} // namespace

LavOutcome lavOutcome() {
    const WlsModule& m = lavModule().wls;
    return {m.iterations, m.converged};
}

void LAVEST() {
    LavModule& lav = lavModule();
    try {
        run(lav);
    } catch (...) {
        // Nothing may cross the boundary to the editor.
    }
    closeAll(lav.wls);
}

} // namespace tarvex::engine
