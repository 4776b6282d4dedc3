#include "exchange/PriceResults.h"

#include "engine/core/ExchangeFiles.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
namespace files = tarvex::files;

namespace {

bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

// opfprice.out: a head line (buses, branches, 1 when priced, the price at the swing bus),
// one line per bus (number, price, losses part, congestion part, incremental losses,
// voltage, limit held 1 / -1 / 0), one per branch (from, to, |S| MVA, rating, loading %,
// 1 at its rating, cost of its rating). Reading stops at the first line that does not
// read; a file cut short keeps the rows before it.
CPriceResults CPriceResults::Read(const fs::path& dir) {
    CPriceResults results;
    std::ifstream in(dir / files::kOptimalPowerFlowPrices, std::ios::binary);
    std::string line;
    int buses = 0, branches = 0, priced = 0;
    double reference = 0;
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "%d %d %d %lf", &buses, &branches, &priced, &reference) != 4 ||
        buses < 0 || branches < 0 || !std::isfinite(reference))
        return results;
    results.priced = priced == 1;
    results.referenceLambda = reference;
    for (int b = 0; b < buses && std::getline(in, line); ++b) {
        Bus r;
        int limit = 0;
        if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %d", &r.number, &r.lambda,
                        &r.lossPart, &r.congestionPart, &r.lossFactor, &r.voltage, &limit) != 7 ||
            !finite({r.lambda, r.lossPart, r.congestionPart, r.lossFactor, r.voltage}))
            return results;
        r.limit = limit > 0   ? VoltageLimit::Upper
                  : limit < 0 ? VoltageLimit::Lower
                              : VoltageLimit::None;
        results.buses.push_back(r);
    }
    for (int l = 0; l < branches && std::getline(in, line); ++l) {
        Branch r;
        int binding = 0;
        if (std::sscanf(line.c_str(), "%d %d %lf %d %lf %d %lf", &r.from, &r.to, &r.flow, &r.rating,
                        &r.loading, &binding, &r.ratingCost) != 7 ||
            !finite({r.flow, r.loading, r.ratingCost}))
            return results;
        r.binding = binding == 1;
        results.branches.push_back(r);
    }
    return results;
}
