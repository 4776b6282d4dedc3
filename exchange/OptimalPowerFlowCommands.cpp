#include "exchange/OptimalPowerFlowCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ErrorReporter.h"
#include "exchange/OpfFileWriter.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "exchange/WaitCursor.h"
#include "model/ErrorCatalogue.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace files = tarvex::files;

namespace {
const char* const kErrorTitle = "Error Message";
const char* const kDispatchTitle = "Optimal Power Flow Dispatch";

} // namespace

COptimalPowerFlowCommands::COptimalPowerFlowCommands(CSkemtorDoc& doc, CSkemtorApp& app,
                                                     CUserInterface& ui,
                                                     const CErrorReporter& errors,
                                                     std::function<void()> runOptimalPowerFlow)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors),
      m_runOptimalPowerFlow(std::move(runOptimalPowerFlow)) {}

bool COptimalPowerFlowCommands::WriteEngineInput() {
    const char* failed = nullptr;
    const CCaseFileWriter::Result caseFile =
        CCaseFileWriter::WriteCaseFile(m_doc, m_app, files::kCaseFile);
    if (caseFile.Refused()) {
        CPowerFlowCommands::ShowRefusal(m_ui, caseFile);
        return false;
    }
    if (!caseFile)
        failed = files::kCaseFile;
    else if (!CCaseFileWriter::WritePowerFlowParameters(m_app, files::kPowerFlowParameters))
        failed = files::kPowerFlowParameters;
    else if (!COpfFileWriter::WriteOpfGenerators(m_doc, m_app, files::kGeneratorCosts))
        failed = files::kGeneratorCosts;
    if (!failed) return true;
    m_ui.ShowMessage(kErrorTitle,
                     std::string("Cannot write ") + failed +
                         " in the working folder.  The analysis was not run.",
                     CUserInterface::Icon::Exclamation);
    return false;
}

void COptimalPowerFlowCommands::RunOptimalPowerFlow() {
    if (!WriteEngineInput()) return;
    {
        // Only while the engine runs: no message box may appear under the wait cursor.
        CWaitCursor wait(m_ui);
        // Results of an earlier run must never pass for this run's.
        std::error_code ignored;
        for (const char* name : {files::kBusResults, files::kBranchResults, files::kLossResults,
                                 files::kOptimalPowerFlowReport, files::kErrorLog})
            std::filesystem::remove(name, ignored);
        m_runOptimalPowerFlow();
    }

    CResultFile buses(files::kBusResults);
    CResultFile branches(files::kBranchResults);
    const std::optional<int> code = buses.ReadErrorCode(m_app.m_resultFileSwitch);
    if (!code) {
        m_ui.ShowMessage(kErrorTitle, CPowerFlowCommands::MissingFileMessage(files::kBusResults),
                         CUserInterface::Icon::Exclamation);
        return;
    }
    if (*code == 0 && !branches.IsOpen()) {
        m_ui.ShowMessage(kErrorTitle, CPowerFlowCommands::MissingFileMessage(files::kBranchResults),
                         CUserInterface::Icon::Exclamation);
        return;
    }
    CPowerFlowCommands(m_doc, m_app, m_ui, m_errors, [] {}).ClearAnalysisResults();
    if (*code != 0) return m_errors.ReportEngineError(m_ui, *code);
    ReadBusResults(buses);
    ReadBranchResults(branches);
    m_app.m_resultState = CSkemtorApp::kOptimalPowerFlowResults;
    m_app.m_usePowerFlowResults = false;
    m_app.m_powerFlowBusCount = m_doc.GetBusCount();
    m_ui.RedrawAllViews();
}

void COptimalPowerFlowCommands::ReadBusResults(CResultFile& file) {
    CResultFile::BusRow row;
    while (file.ReadBusRow(row)) {
        for (const auto& bus : m_doc.BusArray())
            if (bus->m_number == row.bus)
                bus->SetPowerFlowResult(row.voltage, row.angle, row.genP, row.genQ, 1);
        // Above its last cost point a generator keeps the cost it had.
        for (const auto& generator : m_doc.GeneratorArray())
            if (generator->m_bus == row.bus) generator->UpdateCost(row.genP);
    }
}

void COptimalPowerFlowCommands::ReadBranchResults(CResultFile& file) {
    // As the power flow reads them: each end of a line takes the first row of its
    // direction.
    CResultFile::BranchRow row;
    while (file.ReadBranchRow(row)) {
        for (const auto& line : m_doc.LineArray()) {
            for (int end : {1, 2}) {
                const bool matches = end == 1 ? line->m_bus1 == row.from && line->m_bus2 == row.to
                                              : line->m_bus1 == row.to && line->m_bus2 == row.from;
                if (!matches || line->IsResultSeen(end)) continue;
                line->SetFlowResult(row.p, row.q, end);
                line->MarkResultSeen(end);
                if (row.overLimit == 1) line->SetWithinLimit(0);
            }
        }
    }
}

COptimalPowerFlowCommands::Dispatch
COptimalPowerFlowCommands::ReadDispatch(const std::string& reportFileName) {
    Dispatch dispatch;
    std::ifstream in(reportFileName, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const auto header = text.rfind("  GEN NUM.");
    if (header == std::string::npos) return dispatch;
    std::istringstream lines(text.substr(header));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        DispatchRow r;
        if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &r.bus, &r.p, &r.q, &r.lambda) == 4)
            dispatch.rows.push_back(r);
        else if (std::sscanf(line.c_str(), " TOTAL COST : %lf", &dispatch.totalCost) == 1)
            dispatch.complete = true;
    }
    return dispatch;
}

std::string COptimalPowerFlowCommands::FormatDispatch(const Dispatch& dispatch) {
    std::string text = "Generator bus       P (MW)    Q (MVAr)    Incremental cost ($/MWh)\n";
    char line[160];
    for (const DispatchRow& r : dispatch.rows) {
        std::snprintf(line, sizeof line, "%8d        %9.2f   %9.2f   %12.2f\n", r.bus, r.p, r.q,
                      r.lambda);
        text += line;
    }
    std::snprintf(line, sizeof line, "\nTotal cost: %.2f $/hr", dispatch.totalCost);
    return text + line;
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
    return text + line;
}

void COptimalPowerFlowCommands::ShowDispatch() {
    const Dispatch dispatch = ReadDispatch(files::kOptimalPowerFlowReport);
    if (m_app.m_resultState != CSkemtorApp::kOptimalPowerFlowResults || !dispatch.complete) {
        m_ui.ShowMessage(kDispatchTitle,
                         "No optimal power flow dispatch to show.  Run the optimal power flow "
                         "first.",
                         CUserInterface::Icon::Information);
        return;
    }
    m_ui.ShowMessage(kDispatchTitle, FormatDispatchMessage(dispatch),
                     CUserInterface::Icon::Information);
}
