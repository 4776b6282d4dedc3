/*
 * Runs the optimal power flow and reports its dispatch. RunOptimalPowerFlow writes the case,
 * parameter and generator cost files and runs the engine. Its import brings the bus results in,
 * updates each generator's cost from its bus's real generation, and then lays the opfprice.out
 * prices and held limits onto buses and branches. ReadDispatch parses the report's last dispatch
 * table and, optionally, opfpass.out. The two Format methods and the file-local passesText and
 * pricesText turn a Dispatch into text. ShowDispatch shows that text only when the last result
 * state is an optimal power flow and the report is complete.
 */
#include "exchange/OptimalPowerFlowCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/OpfFileWriter.h"
#include "exchange/PowerFlowImport.h"
#include "exchange/PriceResults.h"
#include "exchange/UserInterface.h"
#include "model/ErrorCatalogue.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace files = tarvex::files;

namespace {
const char* const kDispatchTitle = "Optimal Power Flow Dispatch";

// Each bus's incremental cost and the limits held, from opfprice.out in the working
// folder: onto the buses and branches, and the range of the prices onto the application.
void importPrices(CSkemtorDoc& doc, CSkemtorApp& app) {
    const CPriceResults prices = CPriceResults::Read(".");
    for (const auto& bus : doc.BusArray()) {
        // Every bus and branch is cleared first, so anything absent from the price file ends up
        // with no price and no held limit.
        bus->m_opfPriceValid = bus->m_opfVoltageLimit = 0;
        bus->m_opfPrice = 0.0;
    }
    for (const auto& line : doc.LineArray()) line->m_opfBinding = 0;
    app.m_opfPriceLow = app.m_opfPriceHigh = 0.0;
    bool first = true;
    for (const CPriceResults::Bus& p : prices.buses)
        for (const auto& bus : doc.BusArray()) {
            // Each price row is matched against every bus, so duplicate bus numbers would all take
            // the same values.
            if (bus->m_number != p.number) continue;
            bus->m_opfVoltageLimit = p.limit == CPriceResults::VoltageLimit::Upper   ? 1
                                     : p.limit == CPriceResults::VoltageLimit::Lower ? -1
                                                                                     : 0;
            // The voltage limit is recorded even when the file holds no prices; only the price and
            // the price range need `priced`.
            if (!prices.priced) continue;
            bus->m_opfPrice = p.lambda;
            bus->m_opfPriceValid = 1;
            // The first priced bus seeds both ends of the range. For example, prices 20, 35 and 28
            // give a low of 20 and a high of 35.
            app.m_opfPriceLow = first ? p.lambda : std::min(app.m_opfPriceLow, p.lambda);
            app.m_opfPriceHigh = first ? p.lambda : std::max(app.m_opfPriceHigh, p.lambda);
            first = false;
        }
    // Parallel branches share their buses: each is marked when one of them is held.
    for (const CPriceResults::Branch& b : prices.branches) {
        // A held branch is matched in either bus order.
        if (!b.binding) continue;
        for (const auto& line : doc.LineArray())
            if ((line->m_bus1 == b.from && line->m_bus2 == b.to) ||
                (line->m_bus1 == b.to && line->m_bus2 == b.from))
                line->m_opfBinding = 1;
    }
}

} // namespace

COptimalPowerFlowCommands::COptimalPowerFlowCommands(CSkemtorDoc& doc, CSkemtorApp& app,
                                                     CUserInterface& ui,
                                                     const CErrorReporter& errors,
                                                     std::function<void()> runOptimalPowerFlow)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runOptimalPowerFlow)) {}

void COptimalPowerFlowCommands::RunOptimalPowerFlow() {
    CAnalysisDescription d;
    // The third input writes the generator cost file; Written(false) reports that it could not be
    // written completely.
    d.inputs = {CAnalysisInputs::CaseFile(m_doc, m_app),
                CAnalysisInputs::PowerFlowParameters(m_app),
                {files::kGeneratorCosts, [this] {
                     return CAnalysisInput::Written(
                         COpfFileWriter::WriteOpfGenerators(m_doc, m_app, files::kGeneratorCosts));
                 }}};
    d.engine = m_engine;
    d.staleOutputs = {files::kBusResults,
                      files::kBranchResults,
                      files::kLossResults,
                      files::kOptimalPowerFlowReport,
                      files::kOptimalPowerFlowPasses,
                      files::kOptimalPowerFlowPrices};
    d.statusFile = files::kBusResults;
    d.requiredOnSuccess = {files::kBranchResults};
    d.import = [this](CResultFile& buses) {
        // The callback runs for each bus row and updates the cost of every generator at that bus.
        CPowerFlowImport::Import(m_doc, m_app, buses, [this](const CResultFile::BusRow& row) {
            // Above its last cost point a generator keeps the cost it had.
            for (const auto& generator : m_doc.GeneratorArray())
                if (generator->m_bus == row.bus) generator->UpdateCost(row.genP);
        });
        // Prices come after the power flow import, so that import cannot overwrite them.
        importPrices(m_doc, m_app);
    };
    d.resultState = CSkemtorApp::kOptimalPowerFlowResults;
    // An incomplete report (no TOTAL COST line) gives an empty verdict string.
    d.verdict = [] {
        const Dispatch dispatch = ReadDispatch(files::kOptimalPowerFlowReport);
        return dispatch.complete ? CAnalysisVerdict::Dispatch(dispatch.totalCost) : std::string();
    };
    Run(d);
}

COptimalPowerFlowCommands::Dispatch
COptimalPowerFlowCommands::ReadDispatch(const std::string& reportFileName,
                                        const std::string& passesFileName) {
    Dispatch dispatch;
    if (!passesFileName.empty()) {
        std::ifstream passes(passesFileName, std::ios::binary);
        std::string line;
        // Reading stops at the first line without all seven fields. A missing or empty passes file
        // leaves `passes` empty.
        while (std::getline(passes, line)) {
            Pass p;
            if (std::sscanf(line.c_str(), "%d %d %lf %lf %lf %d %d", &p.pass, &p.phase, &p.cost,
                            &p.losses, &p.lambda, &p.marginalBus, &p.violations) != 7)
                break;
            dispatch.passes.push_back(p);
        }
    }
    std::ifstream in(reportFileName, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // rfind takes the last table, so when the report holds several tables the final one is used.
    const auto header = text.rfind("  GEN NUM.");
    // With no table header, the result keeps no rows and stays incomplete.
    if (header == std::string::npos) return dispatch;
    std::istringstream lines(text.substr(header));
    std::string line;
    // The first getline consumes the header line itself, and the second skips the line after it.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        DispatchRow r;
        // A line with four numbers is a generator row, and a TOTAL COST line marks the table
        // complete. Any other line is skipped.
        if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &r.bus, &r.p, &r.q, &r.lambda) == 4)
            dispatch.rows.push_back(r);
        else if (std::sscanf(line.c_str(), " TOTAL COST : %lf", &dispatch.totalCost) == 1)
            dispatch.complete = true;
    }
    return dispatch;
}

namespace {

// The programs of the run, one sentence each, so that the losses loop can be seen
// converging; nothing when the run left no list.
std::string passesText(const COptimalPowerFlowCommands::Dispatch& dispatch) {
    if (dispatch.passes.empty()) return {};
    std::string text = "\n\nThe linear programs of the run:";
    char line[200];
    for (const COptimalPowerFlowCommands::Pass& p : dispatch.passes) {
        std::snprintf(line, sizeof line, "\nPass %d, %s: cost %.2f $/hr, losses %.4f MW", p.pass,
                      p.phase == 1 ? "losses loop" : "limit constraints", p.cost, p.losses);
        text += line;
        // A marginalBus of 0 means no generator was marginal, so the marginal sentence is left
        // out.
        if (p.marginalBus > 0) {
            std::snprintf(line, sizeof line, ", marginal generator at bus %d at %.2f $/MWh",
                          p.marginalBus, p.lambda);
            text += line;
        }
        // The violation count is shown only for phase-2 passes.
        if (p.phase == 2) {
            std::snprintf(line, sizeof line, ", %d limits violated", p.violations);
            text += line;
        }
    }
    return text;
}

// The cheapest and the dearest bus and the limits the dispatch is held at, in a few
// sentences; nothing when the run left no prices.
std::string pricesText(const CPriceResults& prices) {
    if (prices.Empty()) return {};
    std::string text;
    char line[200];
    if (prices.priced) {
        // When prices tie, minmax_element returns the first smallest and the last largest bus.
        const auto [cheapest, dearest] =
            std::minmax_element(prices.buses.begin(), prices.buses.end(),
                                [](const auto& a, const auto& b) { return a.lambda < b.lambda; });
        std::snprintf(line, sizeof line,
                      "\n\nOne more MW of load costs from %.2f $/MWh at bus %d to %.2f $/MWh at "
                      "bus %d.",
                      cheapest->lambda, cheapest->number, dearest->lambda, dearest->number);
        text += line;
    }
    std::string held;
    for (const auto& b : prices.branches)
        if (b.binding)
            held +=
                (held.empty() ? "" : ", ") + std::to_string(b.from) + "-" + std::to_string(b.to);
    if (!held.empty()) text += "\nHeld at their rating: branch " + held + ".";
    // The buffer is reused for the list of buses held at a voltage limit.
    held.clear();
    for (const auto& b : prices.buses)
        if (b.limit != CPriceResults::VoltageLimit::None)
            held += (held.empty() ? "" : ", ") + std::to_string(b.number);
    if (!held.empty()) text += "\nHeld at a voltage limit: bus " + held + ".";
    return text;
}

} // namespace

std::string COptimalPowerFlowCommands::FormatDispatch(const Dispatch& dispatch) {
    std::string text = "Generator bus       P (MW)    Q (MVAr)    Incremental cost ($/MWh)\n";
    char line[160];
    for (const DispatchRow& r : dispatch.rows) {
        // The field widths match the header columns, so the table lines up in a fixed-width font.
        std::snprintf(line, sizeof line, "%8d        %9.2f   %9.2f   %12.2f\n", r.bus, r.p, r.q,
                      r.lambda);
        text += line;
    }
    std::snprintf(line, sizeof line, "\nTotal cost: %.2f $/hr", dispatch.totalCost);
    text += line;
    return text + passesText(dispatch);
}

std::string COptimalPowerFlowCommands::FormatDispatchMessage(const Dispatch& dispatch) {
    // One sentence per generator: a message box sets its text in a proportional font, in
    // which the columns of the table would not line up.
    std::string text;
    char line[200];
    for (const DispatchRow& r : dispatch.rows) {
        std::snprintf(line, sizeof line,
                      "Generator at bus %d:  P = %.2f MW,  Q = %.2f MVAr,  incremental cost "
                      "%.2f $/MWh\n",
                      r.bus, r.p, r.q, r.lambda);
        text += line;
    }
    std::snprintf(line, sizeof line,
                  "\nTotal cost: %.2f $/hr above the generators' first cost points.",
                  dispatch.totalCost);
    text += line;
    return text + passesText(dispatch);
}

void COptimalPowerFlowCommands::ShowDispatch() {
    const Dispatch dispatch =
        ReadDispatch(files::kOptimalPowerFlowReport, files::kOptimalPowerFlowPasses);
    // Both conditions are required, so a report left behind by an earlier run is not shown after a
    // different analysis.
    if (m_app.m_resultState != CSkemtorApp::kOptimalPowerFlowResults || !dispatch.complete) {
        m_ui.ShowMessage(kDispatchTitle,
                         "No optimal power flow dispatch to show.  Run the optimal power flow "
                         "first.",
                         CUserInterface::Icon::Information);
        return;
    }
    m_ui.ShowMessage(kDispatchTitle,
                     FormatDispatchMessage(dispatch) + pricesText(CPriceResults::Read(".")),
                     CUserInterface::Icon::Information);
}
