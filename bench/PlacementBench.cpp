// The meter placement end to end, as the editor calls it: MPLMAIN reads pfinput.dat,
// measure.dat and costmeas.dat, chooses the basis, finds the covering pairs, solves the
// covering problem with KOVRAL and writes its work files and addmeas.out. The IEEE 14-bus
// case with no meters and with a few meters (injections at buses 2 and 5, flows 1-2 and
// 4-7). MPLMAIN replaces measure.dat, so each run starts from the original again.
// Then the imported IEEE 118 and 300-bus cases as the editor writes them, with an
// injection meter at every third bus and a flow meter on every second branch.
#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/import/CaseImport.h"
#include "model/Line.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// The case file is written by `writeCase` in a fresh working directory; `rows` is the
// number of measurement rows (buses and branches), the first `existing` of them meters.
template <typename WriteCase>
void runPlacement(benchmark::State& state, WriteCase writeCase, const std::string& meters, int rows,
                  int existing) {
    const fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::current_path(pattern);
    writeCase();
    std::string costs;
    for (int r = 0; r < rows; ++r) costs += r < existing ? " 0\n" : " 7\n";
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

void writeIeee14() {
    writeAll(tarvex::files::kCaseFile, readAll(fs::path(TARVEX_CASES_DIR) / "ieee14cdf.txt"));
}

void BM_PlacementIeee14NoMeters(benchmark::State& state) {
    runPlacement(state, writeIeee14, kNoMeters, kBuses + kBranches, 0);
}
BENCHMARK(BM_PlacementIeee14NoMeters)->Unit(benchmark::kMicrosecond);

void BM_PlacementIeee14FewMeters(benchmark::State& state) {
    runPlacement(state, writeIeee14, kFewMeters, kBuses + kBranches, 4);
}
BENCHMARK(BM_PlacementIeee14FewMeters)->Unit(benchmark::kMicrosecond);

// measure.dat as the editor writes it (a second bus of three digits after a blank).
std::string importedMeters(const CSkemtorDoc& doc, int& existing) {
    std::string injections, flows;
    char line[64];
    int nInjections = 0, nFlows = 0;
    for (int i = 0; i < doc.GetBusCount(); i += 3, ++nInjections) {
        std::snprintf(line, sizeof line, "%3d %11.5f %g 0\n", doc.GetBus(i)->m_number, 0.1, 0.01);
        injections += line;
    }
    for (int k = 0; k < doc.GetLineCount(); k += 2, ++nFlows) {
        const CLine& l = *doc.GetLine(k);
        std::snprintf(line, sizeof line, "%3d%s%3d %11.5f %g 0\n", l.m_bus1,
                      l.m_bus2 > 99 ? " " : "", l.m_bus2, 0.1, 0.01);
        flows += line;
    }
    auto count = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "%4d\n", n);
        return std::string(text);
    };
    existing = nInjections + nFlows;
    return count(0) + count(nInjections) + injections + count(nInjections) + injections +
           count(nFlows) + flows + count(nFlows) + flows + count(0) + "\n\n";
}

void placeImported(benchmark::State& state, const char* file) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    if (!CCaseImport::ImportFile(fs::path(TARVEX_CASES_DIR) / file, doc, app).ok) std::abort();
    int existing = 0;
    const std::string meters = importedMeters(doc, existing);
    runPlacement(
        state,
        [&] {
            if (!CCaseFileWriter::WriteCaseFile(doc, app, tarvex::files::kCaseFile)) std::abort();
        },
        meters, doc.GetBusCount() + doc.GetLineCount(), existing);
}

void BM_PlacementIeee118(benchmark::State& state) {
    placeImported(state, "ieee118cdf.txt");
}
BENCHMARK(BM_PlacementIeee118)->Unit(benchmark::kMillisecond);

void BM_PlacementIeee300(benchmark::State& state) {
    placeImported(state, "ieee300cdf.txt");
}
BENCHMARK(BM_PlacementIeee300)->Unit(benchmark::kMillisecond);

} // namespace
