// The transient stability program end to end (TSMAIN: reading, initialization, 2001
// steps, dyplot.dat) on the three-machine, nine-bus example: 2 s with a 1 ms step, a
// fault at bus 7 from the first step, cleared at 0.08 s by opening line 7-5 (the
// machines stay in step with either model). The inputs in bench/data are what the
// editor writes for examples/transient-3-machine.tvx: transient_nine_bus_case.dat and
// _ymatrix.dat (the solved power flow), _classical.dat (the example's dynamic data) and
// _two_axis.dat (the same machines with the two-axis model and the default DC1
// exciter; machine 1 given T'qo = 1 s, which changes nothing since its X'q equals Xq).
#include "engine/core/ExchangeFiles.h"
#include "engine/stability/Stability.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kSettings = "    0.000100 \n"
                              "    0.001000 \n"
                              "    2.000000 \n"
                              "    1 \n"
                              "    0.000000 \n"
                              "    0.080000 \n"
                              "    7 \n"
                              "    5 \n"
                              "BUS TO PLOT 3\n"
                              "Bus    1\n"
                              "Bus    2\n"
                              "Bus    3\n"
                              " -999\n";

std::string readData(const char* name) {
    std::ifstream in(fs::path(TARVEX_BENCH_DATA_DIR) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const char* name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

// A scratch working directory holding the four input files, for the life of a run.
class StabilityInputs {
public:
    explicit StabilityInputs(const char* dynamicData) : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
        fs::current_path(m_path);
        writeFile(tarvex::files::kCaseFile, readData("transient_nine_bus_case.dat"));
        writeFile(tarvex::files::kAdmittanceListing, readData("transient_nine_bus_ymatrix.dat"));
        writeFile(tarvex::files::kDynamicData, readData(dynamicData));
        writeFile(tarvex::files::kTransientParameters, kSettings);
    }
    ~StabilityInputs() {
        fs::current_path(m_previous);
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }

private:
    fs::path m_previous;
    fs::path m_path;
};

void runNineBus(benchmark::State& state, const char* dynamicData) {
    const StabilityInputs inputs(dynamicData);
    for (auto _ : state) {
        const int status = tarvex::engine::stability::TSMAIN();
        if (status != 0 || tarvex::engine::stability::stabilityModule().records.stepsRun != 2001)
            state.SkipWithError("the transient run did not complete");
    }
}

void StabilityNineBusClassical2s(benchmark::State& state) {
    runNineBus(state, "transient_nine_bus_classical.dat");
}
BENCHMARK(StabilityNineBusClassical2s)->Unit(benchmark::kMillisecond);

void StabilityNineBusTwoAxis2s(benchmark::State& state) {
    runNineBus(state, "transient_nine_bus_two_axis.dat");
}
BENCHMARK(StabilityNineBusTwoAxis2s)->Unit(benchmark::kMillisecond);

} // namespace
