// The weighted least squares entry point end to end, as the editor calls it: WLSEST reads
// pfinput.dat, measure.dat and parameter.dat from the working directory, estimates and
// writes Vhat.dat, Zhat.dat and rn.dat. Case: the IEEE 14-bus test case
// (bench/data/ieee14cdf.txt, a copy of the public case) with a full meter set - the
// voltage at every bus, both injections at every bus and both flows at both ends of
// every branch (122 measurements for 27 states) - taken from its solved power flow.
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/estimation/Wls.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cplx = std::complex<double>;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string record(const char* format, int a, int b, double value, double sd) {
    char line[96];
    if (b == 0) {
        std::snprintf(line, sizeof line, format, a, value, sd);
    } else {
        std::snprintf(line, sizeof line, format, a, b, value, sd);
    }
    return line;
}

// measure.dat of the full meter set, from the solved power flow in the module.
std::string fullMeterSet(const tarvex::engine::PowerFlowModule& pf) {
    std::vector<cplx> V(pf.network.NB + 1), I(pf.network.NB + 1);
    for (int i = 1; i <= pf.network.NB; ++i)
        V[i] = std::polar(pf.solution.VMAG[i], pf.solution.VANG[i]);
    std::string pFlows, qFlows;
    for (int l = 1; l <= pf.branches.NBR; ++l) {
        const bool line = pf.branches.TAP[l] == 0.0 || pf.branches.TAP[l] == 1.0;
        const double c = line ? 1.0 : 1.0 / pf.branches.TAP[l];
        const cplx cy = -cplx(pf.admittance.GIJ[l], pf.admittance.BIJ[l]);
        const cplx jb = line ? cplx(0, pf.branches.BR_B[l]) : cplx(0, 0);
        const int f = pf.branches.FROMB[l], k = pf.branches.TOB[l];
        const cplx iFrom = V[f] * (c * cy + jb) - V[k] * cy;
        const cplx iTo = V[k] * (cy / c + jb) - V[f] * cy;
        I[f] += iFrom;
        I[k] += iTo;
        const cplx sf = V[f] * std::conj(iFrom), st = V[k] * std::conj(iTo);
        const int ef = pf.network.EXTNUM[f], ek = pf.network.EXTNUM[k];
        pFlows += record("%3d%3d %11.7f %g 0\n", ef, ek, sf.real(), 0.008);
        pFlows += record("%3d%3d %11.7f %g 0\n", ek, ef, st.real(), 0.008);
        qFlows += record("%3d%3d %11.7f %g 0\n", ef, ek, sf.imag(), 0.008);
        qFlows += record("%3d%3d %11.7f %g 0\n", ek, ef, st.imag(), 0.008);
    }
    for (int s = 1; s <= pf.network.NSH; ++s)
        I[pf.network.SHBUS[s]] += V[pf.network.SHBUS[s]] * cplx(0, pf.network.SHB[s]);
    std::string v, p, q;
    for (int i = 1; i <= pf.network.NB; ++i) {
        const cplx S = V[i] * std::conj(I[i]);
        v += record("%3d %11.7f %g 0\n", pf.network.EXTNUM[i], 0, std::abs(V[i]), 0.004);
        p += record("%3d %11.7f %g 0\n", pf.network.EXTNUM[i], 0, S.real(), 0.01);
        q += record("%3d %11.7f %g 0\n", pf.network.EXTNUM[i], 0, S.imag(), 0.01);
    }
    char count[16];
    auto section = [&](int n, const std::string& records) {
        std::snprintf(count, sizeof count, "%4d\n", n);
        return count + records;
    };
    return section(pf.network.NB, v) + section(pf.network.NB, p) + section(pf.network.NB, q) +
           section(2 * pf.branches.NBR, pFlows) + section(2 * pf.branches.NBR, qFlows) +
           section(0, "") + "\n\n";
}

void BM_WlsIeee14FullMeterSet(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::current_path(pattern);
    writeAll(tarvex::files::kCaseFile, readAll(fs::path(TARVEX_BENCH_DATA_DIR) / "ieee14cdf.txt"));
    writeAll(tarvex::files::kPowerFlowParameters, "   100  1.000000e-07 1.000000e-07  1\n");
    tarvex::engine::PFLINFLO();
    const tarvex::engine::PowerFlowModule& pf = tarvex::engine::powerFlowModule();
    writeAll(tarvex::files::kMeasurements, fullMeterSet(pf));
    writeAll(tarvex::files::kEstimatorParameters, "    0        20  0.001 \n");
    const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
    tarvex::engine::WLSEST();
    if (pf.status.failed() || m.status.failed()) {
        state.SkipWithError("the power flow or the estimator failed on the benchmark case");
    } else {
        for (auto _ : state) {
            tarvex::engine::WLSEST();
            benchmark::DoNotOptimize(m.V[1]);
        }
        state.counters["measurements"] = m.M;
        state.counters["iterations"] = m.iterations;
    }
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(pattern, ec);
}
BENCHMARK(BM_WlsIeee14FullMeterSet)->Unit(benchmark::kMicrosecond);

} // namespace
