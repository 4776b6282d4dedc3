#pragma once

#include "exchange/ResultTable.h"

#include <filesystem>
#include <string>
#include <vector>

class CSkemtorApp;
class CSkemtorDoc;

// The tables of the analysis whose results are shown (the application state's result
// state), read from the result files the run left in `workFolder` with the readers the
// command line's JSON uses, so both show the same numbers: the power flow's buses and
// branches; the estimators' buses and meters; the observability analysis's unobservable
// branches; the meter placement's proposed meters; the short circuit's faults, buses and
// branches; the optimal power flow's generators, buses and branches; the transient
// stability's plotted buses and machines. The document gives the bus names and the
// published solutions of an imported case. No tables when no results are shown.
std::vector<CResultTable> ResultTablesOf(const CSkemtorDoc& doc, const CSkemtorApp& app,
                                         const std::filesystem::path& workFolder);

// The name of the analysis whose results are shown, as a title ("Power Flow", "WLS
// State Estimation", ...); empty when none is.
std::string ShownAnalysisName(const CSkemtorApp& app, const std::filesystem::path& workFolder);
