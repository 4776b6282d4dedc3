#include "engine/core/EngineLogStream.h"
#include "engine/core/Record.h"
#include "engine/core/sparse/Sparse.h"
#include "engine/estimation/Wls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

// WLSITER: Gauss-Newton iterations on the normal equations G dx = H^T W r from the flat
// start, the final evaluation and the result files.
//
// At a flat start without shunts a current magnitude is zero and its derivatives are
// undefined, so in the first iteration every branch carrying a current measurement gets
// 0.001 p.u. on the shunt legs of both ends and on B_ii of both its buses (once per
// current measurement); the perturbation is removed as soon as the first gain matrix
// is formed.
namespace tarvex::engine {

namespace {

constexpr double kPivotTolerance = 1.0E-6;
constexpr double kCurrentPerturbation = 0.001;

void perturb(WlsModule& m, double amount) {
    EstimationNetwork& net = m.net;
    for (int z = 1; z <= m.M; ++z) {
        if (m.set.items[m.SETIDX[z]].kind != kCurrentMagnitude) continue;
        const int l = m.TIE[z].branch;
        net.SHFR_B[l] += amount;
        net.SHTO_B[l] += amount;
        net.BDIAG[net.FROMB[l]] += amount;
        net.BDIAG[net.TOB[l]] += amount;
    }
}

bool hasCurrents(const WlsModule& m) {
    return m.set.groupCount[kCurrentMagnitude] > 0;
}

// Factors the gain matrix and solves with RHS; false (status 32) on failure. The factors
// are found as a program (CGainFactor) from the pattern: the first call orders, the later
// ones keep its pivot sequence and repeat one program on new values. The sparse solver
// itself runs when the program cannot be made or meets a pivot below the tolerance (to
// report it, with the same result). keepFactors: the factors are needed after the call
// (the solves of the bad data analysis).
bool factorAndSolve(WlsModule& m, bool firstFactoring, bool keepFactors) {
    CGainFactor& factor = m.GFACTOR;
    CSparseMatrix& gain = m.GAIN;
    if (firstFactoring) {
        m.GREUSE = false;
        if (factor.prepare(m.GROW.data(), m.GCOL.data(), m.NG, m.N, kMaxGainEntries, nullptr)) {
            // The sequence the solver's own ordering gives, kept for its later calls.
            for (int k = 1; k <= m.N; ++k) {
                gain.PIVROW[k] = factor.pivotRow(k);
                gain.PIVCOL[k] = factor.pivotColumn(k);
                gain.ROWPOS[factor.pivotRow(k)] = k;
                gain.COLPOS[factor.pivotColumn(k)] = k;
            }
            gain.sequenced = true;
            gain.sequenceOrder = m.N;
        }
    } else if (factor.captured() && factor.firstFactoring()) {
        factor.keepSequence();
        m.GREUSE = true;
    } else if (!m.GREUSE) {
        m.GREUSE = gain.sequenced && gain.sequenceOrder == m.N &&
                   factor.prepare(m.GROW.data(), m.GCOL.data(), m.NG, m.N, kMaxGainEntries, &gain);
        if (!m.GREUSE) factor.clear();
    }
    if (factor.captured() && factor.order() == m.N && factor.inputCount() == m.NG &&
        factor.refactor(m.GVAL.data(), kPivotTolerance)) {
        factor.solve(m.RHS.data());
        return true;
    }
    m.GAIN.clear();
    for (int e = 1; e <= m.NG; ++e) m.GAIN.add(m.GROW[e], m.GCOL[e], m.GVAL[e]);
    EngineLogStream log(m.log);
    const int ierr = SPARSE(m.GAIN, std::span<double>(m.RHS.data(), m.N + 1), m.N, kMaxGainEntries,
                            kPivotTolerance, 1, SparseOptions::gainMatrix(firstFactoring), log);
    if (ierr >= 0) {
        m.GREUSE = false;
        m.GFACTOR.clear();
        if (!firstFactoring || keepFactors) {
            m.GREUSE = m.GFACTOR.capture(m.GAIN, m.N, m.NG) && !firstFactoring;
        }
        return true;
    }
    m.GFACTOR.clear();
    m.GREUSE = false;
    m.fail(kWlsUnobservable);
    m.log.writeEmpty();
    Record record;
    record.blanks(10).text("**** SYSTEM IS UNOBSERVABLE (!) ****");
    m.log.write(record);
    return false;
}

// Adds the correction in RHS to the state and gives its largest magnitude. A correction
// that is not finite is not applied (the state stays the last finite one) and gives
// false: it must never pass for a small one.
bool applyCorrection(WlsModule& m, double& largest) {
    const EstimationNetwork& net = m.net;
    largest = 0.0;
    for (int k = 1; k <= m.N; ++k) {
        if (!std::isfinite(m.RHS[k])) return false;
        largest = std::max(largest, std::fabs(m.RHS[k]));
    }
    for (int k = 1; k <= net.NB - 1; ++k) m.TH[net.ORDER[k + 1]] += m.RHS[k];
    for (int k = 1; k <= net.NB; ++k) m.V[net.ORDER[k]] += m.RHS[net.NB - 1 + k];
    return true;
}

} // namespace

void logNotConverged(WlsModule& m) {
    char largest[32];
    std::snprintf(largest, sizeof largest, "%.4g", m.largestCorrection);
    Record record;
    record.text(" ESTIMATE NOT CONVERGED IN ").number(m.iterations);
    record.text(" ITERATIONS, LARGEST STATE CORRECTION ").text(largest);
    m.log.write(record);
}

void failNotFinite(WlsModule& m, int it) {
    m.fail(kEstimateNotFinite);
    Record record;
    record.text(" ERROR: THE STATE CORRECTION OF ITERATION ").number(it);
    record.text(" IS INFINITE OR NOT A NUMBER");
    m.log.write(record);
}

void WLSITER(WlsModule& m) {
    for (int it = 1; it <= m.parameters.MAXITW; ++it) {
        const bool first = it == 1;
        if (first && hasCurrents(m)) perturb(m, kCurrentPerturbation);
        WLSEVAL(m);
        WLSJACOB(m);
        WLSGAIN(m);
        if (first && hasCurrents(m)) perturb(m, -kCurrentPerturbation);
        if (m.status.failed()) return;
        if (!factorAndSolve(m, first, false)) return;
        double largest = 0.0;
        if (!applyCorrection(m, largest)) return failNotFinite(m, it);
        m.iterations = it;
        m.largestCorrection = largest;
        if (largest < m.parameters.TOLW) {
            m.converged = true;
            break;
        }
    }
    if (!m.converged) logNotConverged(m);

    // Final step: residuals at the final state, the state file, then the factors of the
    // final gain matrix for the bad data analysis.
    WLSEVAL(m);
    WLSVHAT(m);
    WLSJACOB(m);
    WLSGAIN(m);
    if (m.status.failed()) return;
    if (!factorAndSolve(m, m.iterations == 0, true)) return;
    WLSBAD(m);
    WLSZHAT(m);
}

} // namespace tarvex::engine
