#pragma once

#include "exchange/ResultTable.h"

#include <string>
#include <utility>
#include <vector>

class CConvergenceSummary;
class CSkemtorApp;

// What a lab report holds: the title block (case, analysis, date and the student's
// name), the verdict of the run, its convergence summary where the analysis has one,
// and the tables of its results. The diagram is added by whoever draws the report.
class CLabReport {
public:
    enum class PageSize { A4, Letter };

    // One line of the convergence summary: what it tells, and its value with its unit.
    using Row = std::pair<std::string, std::string>;

    std::string caseName; // empty: "(unnamed)"
    std::string analysis; // "power flow", "none" without results
    std::string date;     // "2026-12-13"
    std::string name;     // the student's name, empty: a blank field
    std::string verdict;  // "Power flow converged in 3 iterations (...)"
    std::vector<Row> convergence;
    std::vector<CResultTable> tables;
    PageSize pageSize = PageSize::A4;

    // The verdict and, after a power flow, the convergence summary of its report in the
    // working folder, of the results `app` has on display; both empty without results.
    void TakeRun(const CSkemtorApp& app);

    // The rows of each table in the order of the elements they describe: buses by
    // number, branches by their ends, meters by kind and place; rows that describe no
    // element keep their order.
    void SortRows();

    // "A4" or "Letter".
    static const char* PageSizeName(PageSize size);
    // The convergence summary of a power flow report with the run's settings: method,
    // iterations, the largest mismatch at the end, the tolerances and the limit, and
    // whether the run converged.
    static std::vector<Row> PowerFlowConvergence(const CConvergenceSummary& summary,
                                                 int maxIterations, double toleranceP,
                                                 double toleranceQ);
};
