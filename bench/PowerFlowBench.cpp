// The power flow entry point end to end, as the editor calls it: PFLINFLO reads
// pfinput.dat and pfparam.dat from the working directory, builds the matrices,
// iterates and writes every result file and the report. Cases: the IEEE 14, 118 and
// 300-bus test cases, a made-up 39-bus grid (bench/data/thirty_nine_bus.dat: ten
// generators on step-up transformers into a 20-bus ring with two chords, nine
// subtransmission buses fed from the ring, two areas, three capacitor banks), and 2360
// buses built here from twenty copies of the IEEE 118-bus case tied in a chain.
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Twenty copies of the IEEE 118-bus case (buses numbered 1..118 in file order): copy c
// numbers its buses 118c + 1..118c + 118, only the first keeps its swing bus (the others'
// become voltage-controlled buses at the same set point), and two tie lines join each
// copy to the next, between the copies' buses 25 and 100.
std::string tiledIeee118(int copies) {
    constexpr int kBuses = 118;
    std::istringstream in(readAll(fs::path(TARVEX_CASES_DIR) / "ieee118cdf.txt"));
    std::string title, line;
    std::vector<std::string> buses, branches;
    std::getline(in, title);
    std::vector<std::string>* section = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("BUS DATA")) {
            section = &buses;
        } else if (line.starts_with("BRANCH DATA")) {
            section = &branches;
        } else if (line.starts_with("-999")) {
            section = nullptr;
        } else if (section != nullptr) {
            section->push_back(line);
        }
    }
    auto number = [](std::string& card, std::size_t column, int offset) {
        const int n = std::stoi(card.substr(column, 4)) + offset;
        char field[8];
        std::snprintf(field, sizeof field, "%4d", n);
        card.replace(column, 4, field);
    };
    if (!title.empty() && title.back() == '\r') title.pop_back();
    std::string text = title + "\nBUS DATA FOLLOWS\n";
    for (int c = 0; c < copies; ++c) {
        for (std::string card : buses) {
            number(card, 0, c * kBuses);
            if (c > 0 && card.substr(24, 2) == " 3") card.replace(24, 2, " 2");
            text += card + "\n";
        }
    }
    text += "-999\nBRANCH DATA FOLLOWS\n";
    for (int c = 0; c < copies; ++c) {
        for (std::string card : branches) {
            number(card, 0, c * kBuses);
            number(card, 5, c * kBuses);
            text += card + "\n";
        }
    }
    char tie[160];
    for (int c = 0; c + 1 < copies; ++c) {
        for (const int bus : {25, 100}) {
            std::snprintf(tie, sizeof tie,
                          "%4d %4d  1  1 1 0  0.00500   0.05000    0.02000     0     0     0    0 "
                          "0  0.0       0.0 0.0    0.0     0.0    0.0    0.0\n",
                          c * kBuses + bus, (c + 1) * kBuses + bus);
            text += tie;
        }
    }
    text += "-999\nEND OF DATA\n";
    return text;
}

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh temporary working directory holding the case and the editor's default
// settings, entered for the benchmark's lifetime.
class CaseDirectory {
public:
    explicit CaseDirectory(const std::string& caseText) : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
        fs::current_path(m_path);
        writeAll(tarvex::files::kCaseFile, caseText);
        writeAll(tarvex::files::kPowerFlowParameters, "   100  1.000000e-03 1.000000e-03  1\n");
    }
    ~CaseDirectory() {
        std::error_code ec;
        fs::current_path(m_previous, ec);
        fs::remove_all(m_path, ec);
    }
    CaseDirectory(const CaseDirectory&) = delete;
    CaseDirectory& operator=(const CaseDirectory&) = delete;

private:
    fs::path m_previous;
    fs::path m_path;
};

void runCase(benchmark::State& state, const std::string& caseText) {
    CaseDirectory dir(caseText);
    tarvex::engine::PFLINFLO();
    const tarvex::engine::PowerFlowModule& m = tarvex::engine::powerFlowModule();
    if (m.status.failed()) {
        state.SkipWithError("the power flow failed on the benchmark case");
        return;
    }
    for (auto _ : state) {
        tarvex::engine::PFLINFLO();
        benchmark::DoNotOptimize(m.solution.VMAG[1]);
    }
    state.counters["buses"] = m.network.NB;
    state.counters["half-iterations"] = m.solution.HALFIT;
}

void BM_PowerFlowIeee14(benchmark::State& state) {
    runCase(state, readAll(fs::path(TARVEX_CASES_DIR) / "ieee14cdf.txt"));
}
BENCHMARK(BM_PowerFlowIeee14)->Unit(benchmark::kMicrosecond);

void BM_PowerFlowIeee118(benchmark::State& state) {
    runCase(state, readAll(fs::path(TARVEX_CASES_DIR) / "ieee118cdf.txt"));
}
BENCHMARK(BM_PowerFlowIeee118)->Unit(benchmark::kMicrosecond);

void BM_PowerFlowIeee300(benchmark::State& state) {
    runCase(state, readAll(fs::path(TARVEX_CASES_DIR) / "ieee300cdf.txt"));
}
BENCHMARK(BM_PowerFlowIeee300)->Unit(benchmark::kMicrosecond);

void BM_PowerFlowTiled2360(benchmark::State& state) {
    runCase(state, tiledIeee118(20));
}
BENCHMARK(BM_PowerFlowTiled2360)->Unit(benchmark::kMicrosecond);

void BM_PowerFlow39Bus(benchmark::State& state) {
    runCase(state, readAll(fs::path(TARVEX_BENCH_DATA_DIR) / "thirty_nine_bus.dat"));
}
BENCHMARK(BM_PowerFlow39Bus)->Unit(benchmark::kMicrosecond);

} // namespace
