// The short-circuit solver on a made-up 40-bus network: ten generator buses (each an
// impedance to ground, X1 = 0.2, X0 = 0.05) on step-up transformers into a 30-bus ring
// with five chords; every line in the zero sequence at three times its impedance, the
// transformers grounded on the high side. End to end (SHORTCKT: short.dat in, shbus.out
// and shline.out out) and the solution alone (islands, both sequence matrices ordered
// and factored, the fault equations and the results) for one three-phase fault and for
// a three-phase and a line-to-ground fault together.
#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sc = tarvex::engine::shortcircuit;

struct Record {
    int from, to;
    double r, x;
};

std::string fortyBusFile(const std::vector<std::pair<int, int>>& faults) {
    constexpr int kRing = 30, kGenerators = 10;
    std::vector<Record> positive, zero;
    for (int g = 1; g <= kGenerators; ++g) {
        positive.push_back({0, kRing + g, 0.0, 0.2});
        zero.push_back({0, kRing + g, 0.0, 0.05});
    }
    for (int g = 1; g <= kGenerators; ++g) {
        const Record t{kRing + g, 3 * g, 0.0, 0.1};
        positive.push_back(t);
        zero.push_back(t);
    }
    for (int i = 1; i <= kRing; ++i) {
        const Record line{i, i % kRing + 1, 0.01 + 0.001 * i, 0.08 + 0.002 * i};
        positive.push_back(line);
        zero.push_back({line.from, line.to, 3 * line.r, 3 * line.x});
    }
    for (int c = 1; c <= 5; ++c) {
        const Record chord{c, c + 15, 0.02, 0.15};
        positive.push_back(chord);
        zero.push_back({chord.from, chord.to, 3 * chord.r, 3 * chord.x});
    }
    std::string text;
    char line[96];
    for (auto [bus, type] : faults) {
        std::snprintf(line, sizeof line, "%3d %3d \n", bus, type);
        text += line;
    }
    auto section = [&](const std::vector<Record>& records, const char* format) {
        std::snprintf(line, sizeof line, "%3d %3d \n", kRing + kGenerators,
                      static_cast<int>(records.size()));
        text += line;
        for (const Record& r : records) {
            std::snprintf(line, sizeof line, format, r.from, r.to, r.r, r.x);
            text += line;
        }
    };
    section(positive, "%3d %3d %10.6f %10.6f \n");
    section(zero, "%3d %3d %10.6f %10.6f 0 \n");
    return text;
}

class WorkDirectory {
public:
    explicit WorkDirectory(const std::string& shortDat) : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
        fs::current_path(m_path);
        if (std::FILE* f = std::fopen(tarvex::files::kShortCircuitInput, "wb")) {
            std::fwrite(shortDat.data(), 1, shortDat.size(), f);
            std::fclose(f);
        }
    }
    ~WorkDirectory() {
        std::error_code ec;
        fs::current_path(m_previous, ec);
        fs::remove_all(m_path, ec);
    }

private:
    fs::path m_previous, m_path;
};

const std::vector<std::pair<int, int>> kOneFault = {{12, 3}};
const std::vector<std::pair<int, int>> kTwoFaults = {{12, 3}, {25, 1}};

void endToEnd(benchmark::State& state, const std::vector<std::pair<int, int>>& faults) {
    WorkDirectory dir(fortyBusFile(faults));
    for (auto _ : state) sc::SHORTCKT();
    if (sc::shortCircuitModule().status.failed()) state.SkipWithError("the solver failed");
}

void solutionOnly(benchmark::State& state, const std::vector<std::pair<int, int>>& faults) {
    WorkDirectory dir(fortyBusFile(faults));
    sc::SHORTCKT(); // reads short.dat into the module
    sc::ShortCircuitModule& m = sc::shortCircuitModule();
    for (auto _ : state) {
        sc::ISLANDS(m);
        sc::SEQZ(m, m.POS);
        sc::SEQZ(m, m.ZERO);
        sc::FAULTS(m);
        sc::SCRESULT(m);
        benchmark::DoNotOptimize(m.VA.data());
    }
    if (m.status.failed()) state.SkipWithError("the solver failed");
}

BENCHMARK_CAPTURE(endToEnd, forty_bus_three_phase, kOneFault)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(endToEnd, forty_bus_two_faults, kTwoFaults)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solutionOnly, forty_bus_three_phase, kOneFault)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solutionOnly, forty_bus_two_faults, kTwoFaults)->Unit(benchmark::kMicrosecond);

} // namespace
