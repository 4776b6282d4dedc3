// The observability analysis and the least absolute value estimator end to end, as the
// editor calls them, on the IEEE 14-bus test case (bench/data/ieee14cdf.txt, a copy of
// the public case) with a full meter set: the voltage and both injections at every
// bus and both flows at both ends of every branch, taken from a solved power flow.
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Observability.h"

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

void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// measure.dat of the full meter set, from the power flow's busotp.dat and branchotp.dat.
std::string fullMeterSet() {
    struct Bus {
        int number;
        double v, p, q;
    };
    struct Flow {
        int from, to;
        double p, q;
    };
    std::vector<Bus> buses;
    std::vector<Flow> flows;
    std::istringstream busText(readAll(tarvex::files::kBusResults));
    int status = 0;
    busText >> status;
    Bus b{};
    double angle = 0, genP = 0, genQ = 0;
    while (busText >> b.number >> b.v >> angle >> genP >> genQ >> b.p >> b.q) buses.push_back(b);
    std::istringstream branchText(readAll(tarvex::files::kBranchResults));
    Flow f{};
    double current = 0;
    int over = 0;
    while (branchText >> f.from >> f.to >> f.p >> f.q >> current >> over) flows.push_back(f);
    std::string text;
    char line[80];
    auto count = [&](std::size_t n) {
        std::snprintf(line, sizeof line, "%4d\n", static_cast<int>(n));
        text += line;
    };
    auto busRecord = [&](int bus, double value) {
        std::snprintf(line, sizeof line, "%3d %11.5f %g 0\n", bus, value, 0.01);
        text += line;
    };
    auto flowRecord = [&](const Flow& flow, double value) {
        std::snprintf(line, sizeof line, "%3d%3d %11.5f %g 0\n", flow.from, flow.to, value, 0.01);
        text += line;
    };
    count(buses.size());
    for (const Bus& bus : buses) busRecord(bus.number, bus.v);
    count(buses.size());
    for (const Bus& bus : buses) busRecord(bus.number, bus.p);
    count(buses.size());
    for (const Bus& bus : buses) busRecord(bus.number, bus.q);
    count(flows.size());
    for (const Flow& flow : flows) flowRecord(flow, flow.p);
    count(flows.size());
    for (const Flow& flow : flows) flowRecord(flow, flow.q);
    count(0);
    return text + "\n\n";
}

// A fresh temporary working directory with the case, its solved meter set and the
// estimator settings, entered for the benchmark's lifetime.
class EstimationDirectory {
public:
    EstimationDirectory() : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
        fs::current_path(m_path);
        writeAll(tarvex::files::kCaseFile,
                 readAll(fs::path(TARVEX_BENCH_DATA_DIR) / "ieee14cdf.txt"));
        writeAll(tarvex::files::kPowerFlowParameters, "   100  1.000000e-06 1.000000e-06  1\n");
        tarvex::engine::PFLINFLO();
        writeAll(tarvex::files::kMeasurements, fullMeterSet());
        writeAll(tarvex::files::kEstimatorParameters, "    0        20  0.0001 \n");
    }
    ~EstimationDirectory() {
        std::error_code ec;
        fs::current_path(m_previous, ec);
        fs::remove_all(m_path, ec);
    }
    EstimationDirectory(const EstimationDirectory&) = delete;
    EstimationDirectory& operator=(const EstimationDirectory&) = delete;

private:
    fs::path m_previous;
    fs::path m_path;
};

int firstInteger(const char* file) {
    std::istringstream in(readAll(file));
    int status = -1;
    in >> status;
    return status;
}

void BM_ObservabilityIeee14(benchmark::State& state) {
    EstimationDirectory dir;
    tarvex::engine::OBSERV();
    if (firstInteger(tarvex::files::kObservability) != 0) {
        state.SkipWithError("the observability analysis failed on the benchmark case");
        return;
    }
    for (auto _ : state) tarvex::engine::OBSERV();
}
BENCHMARK(BM_ObservabilityIeee14)->Unit(benchmark::kMicrosecond);

void BM_LavEstimationIeee14(benchmark::State& state) {
    EstimationDirectory dir;
    tarvex::engine::LAVEST();
    if (firstInteger(tarvex::files::kMeasurementEstimates) != 0) {
        state.SkipWithError("the LAV estimator failed on the benchmark case");
        return;
    }
    for (auto _ : state) tarvex::engine::LAVEST();
}
BENCHMARK(BM_LavEstimationIeee14)->Unit(benchmark::kMicrosecond);

} // namespace
