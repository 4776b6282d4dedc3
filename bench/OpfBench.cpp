// The optimal power flow: la01bd on random dense programs of 50 rows and 100 columns (the
// size of the dispatch programs), and OPFMAIN end to end on the optimal power flow
// example (bench/data/opf_nine_bus_*.dat, written by the editor from
// examples/optimal-power-flow.tvx with "Limit Constraints": economic dispatch, then the
// constrained iterations that bring line 5-7 within its rating).
#include "engine/core/ExchangeFiles.h"
#include "engine/opf/Opf.h"
#include "engine/opf/la01bd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// min c.x with 40 inequality rows and 10 equality rows, feasible by construction (the
// right-hand side of a positive point, the inequalities with slack) and bounded (positive
// costs).
struct RandomProgram {
    static constexpr int kRows = 50, kColumns = 100, kInequalities = 40;
    std::vector<double> a, b, c, x, w;
    std::vector<int> ind;

    explicit RandomProgram(unsigned seed)
        : a(kRows * kColumns), b(kRows), c(kColumns), x(kColumns),
          w(tarvex::engine::la01bdWorkspaceSize(kRows)), ind(kRows) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0), positive(0.0, 1.0);
        std::vector<double> point(kColumns);
        for (double& v : point) v = positive(rng);
        for (double& v : a) v = unit(rng);
        for (int i = 0; i < kRows; ++i) {
            double sum = 0.0;
            for (int j = 0; j < kColumns; ++j) sum += a[i + j * kRows] * point[j];
            b[i] = sum + (i < kInequalities ? positive(rng) : 0.0);
        }
        for (double& v : c) v = 0.1 + positive(rng);
    }
};

void La01bdRandom50x100(benchmark::State& state) {
    RandomProgram p(12345);
    for (auto _ : state) {
        double f = 0.0;
        int ifail = 0;
        tarvex::engine::la01bd(RandomProgram::kColumns, RandomProgram::kRows,
                               RandomProgram::kInequalities, p.a, p.b, p.c, p.x, f,
                               RandomProgram::kRows, 0, p.ind, p.w, ifail);
        if (ifail != 0) state.SkipWithError("la01bd did not find the optimum");
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(La01bdRandom50x100)->Unit(benchmark::kMicrosecond);

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void OpfMainNineBusExample(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::current_path(pattern);
    const fs::path data = TARVEX_BENCH_DATA_DIR;
    std::ofstream(tarvex::files::kCaseFile, std::ios::binary)
        << readAll(data / "opf_nine_bus_case.dat");
    std::ofstream(tarvex::files::kGeneratorCosts, std::ios::binary)
        << readAll(data / "opf_nine_bus_generators.dat");
    std::ofstream(tarvex::files::kPowerFlowParameters, std::ios::binary)
        << "   100  1.000000e-03 1.000000e-03  1\n";
    for (auto _ : state) tarvex::engine::OPFMAIN();
    if (tarvex::engine::opfModule().status.failed()) state.SkipWithError("OPFMAIN failed");
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(pattern, ec);
}
BENCHMARK(OpfMainNineBusExample)->Unit(benchmark::kMillisecond);

} // namespace
