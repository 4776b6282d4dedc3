/*
 * Assembles an optimal power flow's dispatch: the generator rows, passes and total cost come from
 * the report reader, and each generator's operating cost comes from its bus's cost curve at its
 * output.
 */
#include "exchange/DispatchResults.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/OptimalPowerFlowCommands.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;
namespace files = tarvex::files;

namespace {

using Curve = std::vector<std::pair<double, double>>;

// The cost curves of opfinputgen.dat: a head line (generators, points per curve, ...),
// then per generator its bus and one "P COST" line per point (MW, $/hr).
std::map<int, Curve> readCostCurves(const fs::path& path) {
    std::map<int, Curve> curves;
    std::ifstream in(path);
    std::string head;
    int generators = 0, points = 0;
    // An unreadable head line leaves the map empty, so no generator gets a cost.
    if (!std::getline(in, head) || !(std::istringstream(head) >> generators >> points))
        return curves;
    for (int g = 0; g < generators; ++g) {
        int bus = 0;
        if (!(in >> bus)) break;
        // A second generator at the same bus adds its points to the same curve.
        auto& curve = curves[bus];
        for (int k = 0; k < points; ++k) {
            double p = 0, cost = 0;
            // A short point list stops the reading; the curves read so far, the partial one
            // included, are kept.
            if (!(in >> p >> cost)) return curves;
            curve.emplace_back(p, cost);
        }
    }
    return curves;
}

std::optional<double> costAt(const Curve& curve, double p) {
    if (curve.size() < 2) return std::nullopt;
    std::size_t k = 1;
    while (k + 1 < curve.size() && p > curve[k].first) ++k;
    const auto& [p0, c0] = curve[k - 1];
    const auto& [p1, c1] = curve[k];
    // A segment that does not rise in P yields no cost rather than a division by zero or a
    // negative width.
    if (!(p1 > p0)) return std::nullopt;
    return c0 + (c1 - c0) / (p1 - p0) * (p - p0);
}

} // namespace

CDispatchResults CDispatchResults::Read(const fs::path& dir) {
    CDispatchResults results;
    const auto dispatch =
        COptimalPowerFlowCommands::ReadDispatch((dir / files::kOptimalPowerFlowReport).string(),
                                                (dir / files::kOptimalPowerFlowPasses).string());
    const auto curves = readCostCurves(dir / files::kGeneratorCosts);
    for (const auto& row : dispatch.rows) {
        Generator generator{row.bus, row.p, row.q, row.lambda, std::nullopt};
        if (const auto curve = curves.find(row.bus); curve != curves.end())
            generator.cost = costAt(curve->second, row.p);
        results.generators.push_back(generator);
    }
    // An incomplete table leaves totalCost empty even though its rows are kept.
    if (dispatch.complete) results.totalCost = dispatch.totalCost;
    results.passes = dispatch.passes;
    return results;
}
