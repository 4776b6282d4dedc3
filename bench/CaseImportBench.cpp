// Import and automatic layout of the published IEEE cases, as File > Import Case and
// `tarvex-engine import` do it: the case text read, the document built and drawn (the
// file itself is read once, outside the timing).
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void importCase(benchmark::State& state, const char* file) {
    std::ifstream in(std::string(TARVEX_CASES_DIR) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    for (auto _ : state) {
        CSkemtorDoc doc;
        CSkemtorApp app;
        const auto result = CCaseImport::ImportText(content, file, doc, app);
        if (!result.ok) std::abort();
        benchmark::DoNotOptimize(doc.GetBusCount());
    }
}

void BM_ImportIeee118(benchmark::State& state) {
    importCase(state, "ieee118cdf.txt");
}
void BM_ImportIeee300(benchmark::State& state) {
    importCase(state, "ieee300cdf.txt");
}

BENCHMARK(BM_ImportIeee118)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIeee300)->Unit(benchmark::kMillisecond);

} // namespace
