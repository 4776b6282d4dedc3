/*
 * Builds the estimator's input files for tests and reads its status back. measureText and
 * wlsParameters make the measurement and settings text, runWls writes both with the case file and
 * only then calls WLSEST, and statusOf reads the first integer of a result file. powerFlowMeters
 * turns a solved power flow into exact meters through complex arithmetic on its bus voltages and
 * branch admittances.
 */
#include "tests/engine/estimation/WlsHarness.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Wls.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/support/FileText.h"

#include <complex>
#include <cstdio>

namespace tarvex::test {

using cplx = std::complex<double>;

// Writes the six kinds in order, each led by its count, so a kind with no meters still gets a "
// 0" line; two flow meters give "   2" before their two kind-4 records.
std::string measureText(const std::vector<Meter>& meters, int decimals) {
    std::string text;
    for (int kind = 1; kind <= 6; ++kind) {
        int count = 0;
        for (const Meter& m : meters) count += m.kind == kind;
        text += format("%4d\n", count);
        for (const Meter& m : meters) {
            if (m.kind != kind) continue;
            // Kinds 1 to 3 name one bus; flows and currents name both ends.
            if (kind <= 3) {
                text += format("%3d %11.*f %g %d\n", m.from, decimals, m.value, m.sd, m.flag);
            } else {
                text +=
                    format("%3d%3d %11.*f %g %d\n", m.from, m.to, decimals, m.value, m.sd, m.flag);
            }
        }
    }
    return text + "\n\n";
}

// With the defaults this gives "    0        20  1e-06 \n".
std::string wlsParameters(int noise, int maxit, double tolerance) {
    return format("    %d%10d  %g \n", noise, maxit, tolerance);
}

void runWls(const std::string& caseText, const std::vector<Meter>& meters,
            const std::string& parameterText) {
    writeFileText(files::kCaseFile, caseText);
    writeFileText(files::kMeasurements, measureText(meters));
    writeFileText(files::kEstimatorParameters, parameterText);
    engine::WLSEST();
}

std::vector<Meter> powerFlowMeters(const engine::PowerFlowModule& pf, bool currents) {
    // After the power flow's admittance build BR_R and BR_X hold the off-diagonal
    // G_ij + j B_ij = -c y of each branch (c = 1/t for a transformer, 1 for a line).
    const int nb = pf.network.NB;
    std::vector<cplx> V(nb + 1);
    for (int i = 1; i <= nb; ++i) V[i] = std::polar(pf.solution.VMAG[i], pf.solution.VANG[i]);
    std::vector<cplx> I(nb + 1, cplx(0, 0));
    std::vector<Meter> meters;
    std::vector<Meter> flows;
    for (int l = 1; l <= pf.branches.NBR; ++l) {
        const double t = pf.branches.TAP[l];
        // A tap of 0 or 1 is taken as a line: no turns ratio, and only lines carry the charging
        // term jb.
        const bool line = t == 0.0 || t == 1.0;
        const double c = line ? 1.0 : 1.0 / t;
        const cplx cy = -cplx(pf.admittance.GIJ[l], pf.admittance.BIJ[l]);
        const cplx jb = line ? cplx(0, pf.branches.BR_B[l]) : cplx(0, 0);
        const int f = pf.branches.FROMB[l], k = pf.branches.TOB[l];
        const cplx iFrom = V[f] * (c * cy + jb) - V[k] * cy;
        const cplx iTo = V[k] * (cy / c + jb) - V[f] * cy;
        // Branch currents are summed into each bus, and the shunts are added next, so S = V
        // conj(I) below is the full injection.
        I[f] += iFrom;
        I[k] += iTo;
        const cplx sFrom = V[f] * std::conj(iFrom);
        const cplx sTo = V[k] * std::conj(iTo);
        const int ef = pf.network.EXTNUM[f], ek = pf.network.EXTNUM[k];
        flows.push_back({4, ef, ek, sFrom.real(), 0.008});
        flows.push_back({4, ek, ef, sTo.real(), 0.008});
        flows.push_back({5, ef, ek, sFrom.imag(), 0.008});
        flows.push_back({5, ek, ef, sTo.imag(), 0.008});
        // The current is metered at the from end only.
        if (currents) flows.push_back({6, ef, ek, std::abs(iFrom), 0.008});
    }
    for (int s = 1; s <= pf.network.NSH; ++s) {
        const int i = pf.network.SHBUS[s];
        I[i] += V[i] * cplx(0, pf.network.SHB[s]);
    }
    for (int i = 1; i <= nb; ++i) {
        const cplx S = V[i] * std::conj(I[i]);
        meters.push_back({1, pf.network.EXTNUM[i], 0, std::abs(V[i]), 0.004});
        meters.push_back({2, pf.network.EXTNUM[i], 0, S.real(), 0.01});
        meters.push_back({3, pf.network.EXTNUM[i], 0, S.imag(), 0.01});
    }
    // Bus meters come before flows in a fixed order, and callers compare two such lists element by
    // element.
    meters.insert(meters.end(), flows.begin(), flows.end());
    return meters;
}

// Gives -1 both when the file cannot be opened and when it does not start with an integer.
int statusOf(const char* fileName) {
    int value = -1;
    if (std::FILE* f = std::fopen(fileName, "rb")) {
        if (std::fscanf(f, "%d", &value) != 1) value = -1;
        std::fclose(f);
    }
    return value;
}

} // namespace tarvex::test
