/*
 * Fills a CLabReport from the application's state after a run. It takes the verdict and, for a
 * power flow, a convergence summary built from the report file in the working folder. It also
 * orders table rows and names the page size. PowerFlowConvergence and `number` turn the summary
 * into label and value pairs.
 */
#include "exchange/LabReport.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/ConvergenceSummary.h"
#include "model/SkemtorApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

// A value that is not finite prints as "over 1e9". Any other value prints with six significant
// digits: 0.000123456789 gives "0.000123457".
std::string number(double value) {
    if (!std::isfinite(value)) return "over 1e9";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

void CLabReport::TakeRun(const CSkemtorApp& app) {
    // Both are cleared first, so a run without results leaves them empty rather than stale.
    verdict.clear();
    convergence.clear();
    if (app.m_resultState == CSkemtorApp::kNoResults) return;
    verdict = app.m_verdict;
    // Only power flow results get a convergence summary. A report file that cannot be read also
    // leaves it empty.
    if (app.m_resultState != CSkemtorApp::kPowerFlowResults) return;
    if (const auto summary = CConvergenceSummary::Read(tarvex::files::kPowerFlowReport))
        convergence = PowerFlowConvergence(*summary, app.m_pfMaxIterations, app.m_pfMaxPMismatch,
                                           app.m_pfMaxQMismatch);
}

void CLabReport::SortRows() {
    using Element = CResultTable::Element;
    for (CResultTable& table : tables) {
        // A table is sorted only when every row names an element. A single row without one keeps
        // the whole table in its given order.
        const bool elements =
            std::none_of(table.rows.begin(), table.rows.end(), [](const CResultTable::Row& row) {
                return row.element.kind == Element::Kind::None;
            });
        if (!elements) continue;
        // The sort is stable, so rows with equal kind, meter kind and ends keep their relative
        // order.
        std::stable_sort(table.rows.begin(), table.rows.end(),
                         [](const CResultTable::Row& a, const CResultTable::Row& b) {
                             const Element& x = a.element;
                             const Element& y = b.element;
                             return std::tie(x.kind, x.meterKind, x.from, x.to) <
                                    std::tie(y.kind, y.meterKind, y.from, y.to);
                         });
    }
}

const char* CLabReport::PageSizeName(PageSize size) {
    return size == PageSize::Letter ? "Letter" : "A4";
}

std::vector<CLabReport::Row> CLabReport::PowerFlowConvergence(const CConvergenceSummary& summary,
                                                              int maxIterations, double toleranceP,
                                                              double toleranceQ) {
    std::vector<Row> rows;
    rows.emplace_back("Method", summary.NewtonRaphson() ? "Newton\u2013Raphson" : "Fast decoupled");
    rows.emplace_back("Iterations", std::to_string(summary.Iterations()) + " of at most " +
                                        std::to_string(maxIterations));
    const std::optional<double> largest = summary.LargestMismatch();
    rows.emplace_back("Largest mismatch at the end",
                      largest ? number(*largest) + " p.u." : std::string("none computed"));
    rows.emplace_back("Tolerances",
                      "P " + number(toleranceP) + " p.u., Q " + number(toleranceQ) + " p.u.");
    // Convergence is judged by the summary itself against the same limit and tolerances shown
    // above.
    rows.emplace_back("Converged",
                      summary.Converged(maxIterations, toleranceP, toleranceQ) ? "yes" : "no");
    return rows;
}
