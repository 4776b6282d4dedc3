#include "cli/DocumentPowerFlowCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/PowerFlowCommand.h"
#include "engine/core/PowerFlow.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/PowerFlowFailureHelp.h"
#include "exchange/PowerFlowSteps.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

// One line per bus: number, voltage (p.u.), angle (degrees), real and reactive
// generation (MW, MVAr); then one per branch end: from bus, to bus and the flow leaving
// the from bus (MW, MVAr).
void printResults(std::ostream& out, const CSkemtorDoc& doc, const CSkemtorApp& app) {
    char line[160];
    for (const auto& bus : doc.BusArray()) {
        if (!bus->m_pfValid) continue;
        std::snprintf(line, sizeof line,
                      "bus %4d  V %7.4f pu  angle %8.2f deg  P %10.2f MW  Q %10.2f MVAr\n",
                      bus->m_number, bus->m_pfVoltage, bus->m_pfAngle, bus->m_pfP, bus->m_pfQ);
        out << line;
    }
    auto branchEnd = [&](int from, int to, double p, double q) {
        std::snprintf(line, sizeof line, "branch %4d -> %4d  P %10.2f MW  Q %10.2f MVAr\n", from,
                      to, p * app.m_mvaBase, q * app.m_mvaBase);
        out << line;
    };
    for (const auto& branch : doc.LineArray()) {
        if (branch->m_flowValid1)
            branchEnd(branch->m_bus1, branch->m_bus2, branch->m_flowP1, branch->m_flowQ1);
        if (branch->m_flowValid2)
            branchEnd(branch->m_bus2, branch->m_bus1, branch->m_flowP2, branch->m_flowQ2);
    }
}

} // namespace

DocumentPowerFlowCommand::DocumentPowerFlowCommand(const PowerFlowOptions& options)
    : DocumentPowerFlowCommand(options, ProgramFolder()) {}

DocumentPowerFlowCommand::DocumentPowerFlowCommand(const PowerFlowOptions& options,
                                                   std::vector<fs::path> catalogueDirs)
    : m_options(options), m_catalogueDirs(std::move(catalogueDirs)) {}

int DocumentPowerFlowCommand::run(std::ostream& out, std::ostream& err) const {
    const std::optional<fs::path> dir = ExistingFolder(m_options.dir, err);
    if (!dir) return 1;
    bool ran = false;
    DocumentRun powerFlow;
    powerFlow.mode = CSkemtorApp::Mode::PowerFlow;
    powerFlow.command = [this, &ran](DocumentSession& s) {
        s.app.m_pfMaxIterations = m_options.maxIterations;
        s.app.m_pfMaxPMismatch = m_options.toleranceP;
        s.app.m_pfMaxQMismatch = m_options.toleranceQ;
        s.app.m_qLimitsIgnored = m_options.ignoreQLimits ? 1 : 0;
        s.app.m_pfMethod = m_options.newton ? 1 : 0;
        CPowerFlowCommands command(s.doc, s.app, s.ui, s.errors, [&ran] {
            tarvex::engine::PFLINFLO();
            ran = true;
        });
        command.SetRecordSteps(m_options.steps);
        command.RunPowerFlow();
        // The likely causes of a run that did not converge, after the program's message.
        if (ran && m_options.steps && !tarvex::engine::powerFlowModule().solution.CONVERGED)
            if (const std::optional<CPowerFlowSteps> steps = CPowerFlowSteps::Read("."))
                s.out << CPowerFlowFailureHelp::Report(*steps);
    };
    powerFlow.resultState = CSkemtorApp::kPowerFlowResults;
    powerFlow.print = [](DocumentSession& s) { printResults(s.out, s.doc, s.app); };
    // A run that used up its iterations has been told as the editor tells it, and like
    // the editor leaves no results; it keeps its own exit code.
    powerFlow.failureCode = [&ran] {
        const auto& engine = tarvex::engine::powerFlowModule();
        return ran && !engine.status.failed() && !engine.solution.CONVERGED
                   ? PowerFlowCommand::kExitNotConverged
                   : 1;
    };
    return powerFlow.Run(m_options.documentFile, "", *dir, m_catalogueDirs, out, err);
}
