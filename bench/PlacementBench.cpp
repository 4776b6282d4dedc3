// The meter placement end to end, as the editor calls it: MPLMAIN reads pfinput.dat,
// measure.dat and costmeas.dat, chooses the basis, finds the covering pairs, solves the
// covering problem with KOVRAL and writes its work files and addmeas.out. The IEEE 14-bus
// case with no meters and with a few meters (injections at buses 2 and 5, flows 1-2 and
// 4-7). MPLMAIN replaces measure.dat, so each run starts from the original again.
#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kBuses = 14;
constexpr int kBranches = 20;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const char* const kNoMeters = "   0\n   0\n   0\n   0\n   0\n   0\n\n\n";
const char* const kFewMeters = "   0\n"
                               "   2\n  2     0.18300 0.01 0\n  5    -0.07600 0.01 0\n"
                               "   0\n"
                               "   2\n  1  2     1.56900 0.01 0\n  4  7     0.28100 0.01 0\n"
                               "   0\n   0\n\n\n";

void runPlacement(benchmark::State& state, const char* meters, int existing) {
    const fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::current_path(pattern);
    writeAll(tarvex::files::kCaseFile, readAll(fs::path(TARVEX_CASES_DIR) / "ieee14cdf.txt"));
    std::string costs;
    for (int r = 0; r < kBuses + kBranches; ++r) costs += r < existing ? " 0\n" : " 7\n";
    writeAll(tarvex::files::kMeterCost, costs);
    for (auto _ : state) {
        state.PauseTiming();
        writeAll(tarvex::files::kMeasurements, meters);
        state.ResumeTiming();
        tarvex::engine::MPLMAIN();
    }
    state.counters["proposals"] = tarvex::engine::placementProposalCount();
    if (tarvex::engine::placementProposalCount() == 0)
        state.SkipWithError("the placement proposed nothing on the benchmark case");
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(pattern, ec);
}

void BM_PlacementIeee14NoMeters(benchmark::State& state) {
    runPlacement(state, kNoMeters, 0);
}
BENCHMARK(BM_PlacementIeee14NoMeters)->Unit(benchmark::kMicrosecond);

void BM_PlacementIeee14FewMeters(benchmark::State& state) {
    runPlacement(state, kFewMeters, 4);
}
BENCHMARK(BM_PlacementIeee14FewMeters)->Unit(benchmark::kMicrosecond);

} // namespace
