/*
 * Writes the per-step record of a power flow run to a plain text file. The calls come in order:
 * open creates the file, begin writes the head and the case, one call per step (halfIteration or
 * newtonIteration) goes through step, and end writes the closing records and closes the file. The
 * vector m_types carries each bus's type from one step to the next so that step can report type
 * changes. step and end check that m_types has NB + 1 entries before they write any bus records.
 * When open failed or end has already run, every later call writes nothing.
 */
#include "engine/core/PowerFlowTrace.h"

#include "engine/core/PowerFlowModule.h"

#include <cmath>

namespace tarvex::engine {

namespace {

// Shared by every run of the process; it stays false until requestPowerFlowSteps(true).
bool g_requested = false;

// Radians to degrees as the result files convert them (pi in single precision).
const double kDegreesPerRadian = 180.0 / static_cast<double>(3.14159f);

// Larger in the order of the summary: a mismatch that is not a finite number is the
// largest of all.
bool larger(double a, double b) {
    // The non-finite checks come first because a comparison with NaN is always false. If b is not
    // finite, nothing beats it, not even another non-finite a. Otherwise a non-finite a wins. For
    // example, larger(nan, 2.0) is true and larger(5.0, inf) is false.
    if (!std::isfinite(b)) return false;
    if (!std::isfinite(a)) return true;
    return a > b;
}

} // namespace

void requestPowerFlowSteps(bool on) {
    g_requested = on;
}

bool powerFlowStepsRequested() {
    return g_requested;
}

PowerFlowTrace::~PowerFlowTrace() {
    // Closes the file only when end never ran, because end sets m_file to null.
    if (m_file != nullptr) std::fclose(m_file);
}

bool PowerFlowTrace::open(const char* name) {
    m_file = std::fopen(name, "wb");
    return m_file != nullptr;
}

void PowerFlowTrace::real(double value) {
    // The leading blank separates the items; 17 significant digits give back the same double when
    // the text is read.
    std::fprintf(m_file, " %.17g", value);
}

void PowerFlowTrace::begin(const PowerFlowModule& m, bool caseRead) {
    if (m_file == nullptr) return;
    const PowerFlowSettings& set = m.settings;
    const PowerFlowNetwork& net = m.network;
    const PowerFlowBranches& br = m.branches;
    m_newton = set.METHOD == 1;
    std::fprintf(m_file, "TARVEX-PFSTEPS 1\nMETHOD %s\nSETTINGS %d", m_newton ? "NEWTON" : "FDLF",
                 set.MAXIT);
    real(set.TOLP);
    real(set.TOLQ);
    std::fprintf(m_file, " %d\nBASE", set.IQLIM);
    real(net.BASEMVA);
    // After a failed read, this writes BUSES 0 0 and no bus or branch records. The swing bus
    // number is also 0 when SLACK falls outside 1..NB.
    const int nb = caseRead ? net.NB : 0;
    const int slack = caseRead && net.SLACK >= 1 && net.SLACK <= net.NB ? net.EXTNUM[net.SLACK] : 0;
    std::fprintf(m_file, "\nBUSES %d %d\n", nb, slack);
    m_types.assign(static_cast<std::size_t>(nb) + 1, 0);
    // Maps each internal bus to its generator row. If two rows name the same bus, the later row
    // wins. Rows whose bus is outside 1..nb are skipped.
    std::vector<int> generatorOf(static_cast<std::size_t>(nb) + 1, 0);
    for (int k = 1; caseRead && k <= net.NGEN; ++k)
        if (net.GENBUS[k] >= 1 && net.GENBUS[k] <= nb)
            generatorOf[static_cast<std::size_t>(net.GENBUS[k])] = k;
    for (int i = 1; i <= nb; ++i) {
        const int generator = generatorOf[static_cast<std::size_t>(i)];
        std::fprintf(m_file, "BUS %d %d", net.EXTNUM[i], net.BTYPE[i]);
        for (double v : {net.PLOAD[i], net.QLOAD[i], net.PGEN[i], net.QGEN[i], net.VDES[i]})
            real(v);
        std::fprintf(m_file, " %d", generator > 0 ? 1 : 0);
        real(generator > 0 ? net.QMIN[generator] : 0.0);
        real(generator > 0 ? net.QMAX[generator] : 0.0);
        std::fputc('\n', m_file);
        // Starts m_types from the case's types, so the first step reports switches against the
        // case as read.
        m_types[static_cast<std::size_t>(i)] = net.BTYPE[i];
    }
    const int nbr = caseRead ? br.NBR : 0;
    std::fprintf(m_file, "BRANCHES %d\n", nbr);
    for (int l = 1; l <= nbr; ++l) {
        std::fprintf(m_file, "BRANCH %d %d", net.EXTNUM[br.FROMB[l]], net.EXTNUM[br.TOB[l]]);
        // BR_B holds half of the line charging, so it is doubled to give the total that the BRANCH
        // record carries.
        for (double v : {br.BR_R[l], br.BR_X[l], 2.0 * br.BR_B[l], br.TAP[l]}) real(v);
        std::fputc('\n', m_file);
    }
    // Sized to match m_types; step writes one entry per bus into each.
    m_dp.assign(static_cast<std::size_t>(nb) + 1, 0.0);
    m_dq.assign(static_cast<std::size_t>(nb) + 1, 0.0);
}

void PowerFlowTrace::halfIteration(bool reactive, double largest, const PowerFlowNetwork& net,
                                   const PowerFlowAdmittance& y, const PowerFlowSolution& sol) {
    // Only a P half advances the iteration count, so a Q half is numbered with the iteration of
    // the P half before it.
    if (!reactive) ++m_iteration;
    step(reactive ? 'Q' : 'P', sol.HALFIT, largest, reactive ? nullptr : &largest,
         reactive ? &largest : nullptr, net, y, sol);
}

void PowerFlowTrace::newtonIteration(int iteration, double largestP, double largestQ,
                                     const PowerFlowNetwork& net, const PowerFlowAdmittance& y,
                                     const PowerFlowSolution& sol) {
    m_iteration = iteration;
    // Picks by the summary's order. For example, P 0.02 and Q 0.5 give 0.5, and a non-finite P
    // mismatch beats any finite Q mismatch.
    const double largest = larger(largestQ, largestP) ? largestQ : largestP;
    step('N', iteration, largest, &largestP, &largestQ, net, y, sol);
}

// The mismatches are those the iterations take from the same tables: dP = scheduled
// minus computed at every bus but the swing bus, dQ the same at every load bus.
void PowerFlowTrace::step(char half, double counter, double largest, const double* largestP,
                          const double* largestQ, const PowerFlowNetwork& net,
                          const PowerFlowAdmittance& y, const PowerFlowSolution& sol) {
    // Does nothing when the file is closed, or when begin saw a different bus count (nb = 0 after
    // a failed case read).
    if (m_file == nullptr || static_cast<int>(m_types.size()) != net.NB + 1) return;
    const bool withP = half != 'Q', withQ = half != 'P';
    int largestBus = 0;
    double largestValue = 0.0;
    for (int i = 1; i <= net.NB; ++i) {
        double dp = 0.0, dq = 0.0;
        if (i != net.SLACK) {
            if (withP) dp = y.PSCH[i] - sol.PCALC[i];
            // Voltage-controlled buses (type 3) get no dQ; the scheduled reactive injection is
            // generation minus load.
            if (withQ && sol.BTYPE[i] != 3) dq = sol.QGEN[i] - net.QLOAD[i] - sol.QCALC[i];
        }
        m_dp[static_cast<std::size_t>(i)] = dp;
        m_dq[static_cast<std::size_t>(i)] = dq;
        for (double v : {dp, dq}) {
            // A non-finite mismatch counts as HUGE_VAL. Because larger is strict, the earlier bus
            // keeps the lead on a tie. For example, dP -0.3 at the third bus and dQ 0.3 at the
            // seventh leaves the third bus's number.
            const double a = std::isfinite(v) ? std::fabs(v) : HUGE_VAL;
            if (larger(a, largestValue)) {
                largestValue = a;
                largestBus = net.EXTNUM[i];
            }
        }
    }
    // Steps are numbered from 1; end reads m_steps to decide whether to write FINAL.
    std::fprintf(m_file, "STEP %d %d %c", ++m_steps, m_iteration, half);
    real(counter);
    real(largest);
    for (const double* v : {largestP, largestQ}) {
        if (v != nullptr)
            real(*v);
        else
            std::fputs(" -", m_file);
    }
    std::fprintf(m_file, " %d\n", largestBus);
    for (int i = 1; i <= net.NB; ++i) {
        std::fprintf(m_file, "STATE %d %d", net.EXTNUM[i], sol.BTYPE[i]);
        real(sol.VMAG[i]);
        real(sol.VANG[i] * kDegreesPerRadian);
        real(m_dp[static_cast<std::size_t>(i)]);
        real(m_dq[static_cast<std::size_t>(i)]);
        std::fputc('\n', m_file);
    }
    for (int i = 1; i <= net.NB; ++i) {
        int& before = m_types[static_cast<std::size_t>(i)];
        // Only moves between 3 and 2 are written. The stored type is then updated, so each move is
        // reported once.
        const bool toLoad = before == 3 && sol.BTYPE[i] == 2;
        if (toLoad || (before == 2 && sol.BTYPE[i] == 3)) {
            std::fprintf(m_file, "SWITCH %d %s", net.EXTNUM[i], toLoad ? "LOAD" : "VOLTAGE");
            real(sol.QGEN[i]);
            std::fputc('\n', m_file);
        }
        before = sol.BTYPE[i];
    }
}

void PowerFlowTrace::end(const PowerFlowModule& m) {
    if (m_file == nullptr) return;
    const PowerFlowNetwork& net = m.network;
    const PowerFlowSolution& sol = m.solution;
    const int code = m.status.failed() ? m.status.code() : 0;
    // FINAL is written only if at least one step was recorded for a network of this size.
    if (m_steps > 0 && static_cast<int>(m_types.size()) == net.NB + 1) {
        std::fputs("FINAL\n", m_file);
        for (int i = 1; i <= net.NB; ++i) {
            std::fprintf(m_file, "STATE %d %d", net.EXTNUM[i], sol.BTYPE[i]);
            real(sol.VMAG[i]);
            real(sol.VANG[i] * kDegreesPerRadian);
            std::fputs(" 0 0\n", m_file);
        }
    }
    // A failure code wins over the convergence flag. Code 6 is written as DIVERGED and any other
    // non-zero code as FAILED; only a run without failure is split by CONVERGED.
    const char* outcome = code == 6       ? "DIVERGED"
                          : code != 0     ? "FAILED"
                          : sol.CONVERGED ? "CONVERGED"
                                          : "NOT-CONVERGED";
    std::fprintf(m_file, "END %d %s\n", code, outcome);
    std::fclose(m_file);
    m_file = nullptr;
}

} // namespace tarvex::engine
