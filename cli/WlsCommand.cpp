#include "cli/WlsCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/MeterResult.h"
#include "cli/ResultsJson.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/ChiSquareTest.h"
#include "engine/estimation/Wls.h"
#include "exchange/EstimationConvergence.h"
#include "exchange/WlsCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kExitNotConverged = 3;

const char* const kHelp =
    "Usage: tarvex-engine wls [--dir DIR]\n"
    "       tarvex-engine wls --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Weighted least squares state estimation with bad data analysis.\n"
    "\n"
    "Without --document, runs the estimator on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network), measure.dat (the meters) and\n"
    "parameter.dat (noise option, iteration limit, tolerance). It writes Vhat.dat,\n"
    "Zhat.dat and rn.dat there and prints the chi-square test of the estimate (J, its\n"
    "m - n degrees of freedom, the threshold at a confidence of 0.95, passed or failed),\n"
    "the estimated voltage and angle of every bus, then every measurement (kind, place, measured, "
    "estimated, normalized residual and\n"
    "class: redundant, critical, or error when its residual variance could not be\n"
    "computed).\n"
    "\n"
    "With --document, runs the editor's Run WLS estimation command on the document in\n"
    "DIR (bus-count check, input files, estimator, result import) and prints the bus\n"
    "estimates and each meter's results as the diagram shows them; --output saves the\n"
    "document afterwards.\n"
    "\n" TARVEX_SHARED_OPTIONS_HELP "\n"
    "Exit status: 0 the estimate was computed, 1 the estimator reported a status (its\n"
    "catalogue text and the ERROR.LOG lines are printed) or could not run, 2 bad usage,\n"
    "3 the estimate reached the iteration limit without converging (it is printed, but\n"
    "it is not a solution).\n";

const char* className(int flag) {
    return flag == 1 ? "critical" : flag == -1 ? "error" : "redundant";
}

int runFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    if (!RunEngineOnFiles(
            "wls", dir, [] { tarvex::engine::WLSEST(); }, tarvex::files::kMeasurementEstimates, out,
            err))
        return 1;
    const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
    const double degrees = 45.0 / std::atan(1.0);
    char line[200];
    std::snprintf(line, sizeof line, "Estimated state (%d iterations%s, J = %.4g)\n", m.iterations,
                  m.converged ? "" : ", not converged", m.J);
    out << line;
    const auto chi = tarvex::engine::ChiSquareTest::ofRun(m);
    if (chi.applies()) {
        std::snprintf(line, sizeof line,
                      "Chi-square test at 0.95: J = %.4g, %d degree%s of freedom, threshold %.4g, "
                      "%s\n",
                      chi.j, chi.dof, chi.dof == 1 ? "" : "s", chi.threshold,
                      chi.passed ? "passed" : "failed");
        out << line;
    }
    for (int i = 1; i <= m.net.NB; ++i)
        PrintStateLine(out, m.net.EXTNUM[i], m.V[i], m.TH[i] * degrees);
    out << "Measurements (measured, estimated, normalized residual, class)\n";
    for (int z = 1; z <= m.M; ++z) {
        const auto& meas = m.set.items[m.SETIDX[z]];
        const std::string place =
            PlaceText(meas.from, meas.to, tarvex::engine::isBranchKind(meas.kind));
        const double rn = m.RNFLAG[z] == 0 ? std::fabs(m.RN[z]) : 0.0;
        std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f %10.4f  %s\n",
                      MeasurementKindName(meas.kind), place.c_str(), m.Z[z], m.Z[z] - m.R[z], rn,
                      className(m.RNFLAG[z]));
        out << line;
    }
    if (const auto notConverged = CEstimationConvergence::ReadNotConverged(dir)) {
        out << notConverged->Message("WLS") << "\n";
        return kExitNotConverged;
    }
    return out ? 0 : 1;
}

void printMeter(std::ostream& out, const MeterResult& m) {
    if (!m.valid) return;
    char line[200];
    const int c = static_cast<int>(m.residualClass);
    char what[40];
    if (c == 2) {
        std::snprintf(what, sizeof what, "largest #%d", m.position);
    } else {
        std::snprintf(what, sizeof what, "%s", className(c));
    }
    std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f %10.4f  %s\n", m.kind,
                  m.place.c_str(), m.measured, m.estimated, m.residual, what);
    out << line;
}

// The editor's command.
void runCommand(DocumentSession& s) {
    CWlsCommands(s.doc, s.app, s.ui, s.errors).RunWlsEstimation();
}

void printDocument(DocumentSession& s) {
    PrintStateEstimates(s.out, s.doc);
    s.out << "Meters (measured, estimated, normalized residual, class)\n";
    ForEachMeterResult(s.doc, [&](const MeterResult& m) { printMeter(s.out, m); });
    // The command has shown the not-converged warning; the exit status says it too.
    if (CEstimationConvergence::ReadNotConverged()) s.exitCode = kExitNotConverged;
}

} // namespace

AnalysisSubcommand WlsSubcommand() {
    const DocumentRun document{CSkemtorApp::Mode::StateEstimation, false, runCommand,
                               CSkemtorApp::kWlsResults, printDocument};
    auto json = [](const fs::path& dir, tarvex::text::JsonWriter& writer) {
        const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
        WriteEstimatorJson(dir, true, m.iterations, writer);
        // The chi-square test of the estimate from all meters; threshold and passed are
        // null when there is no redundancy (m - n below 1).
        const auto chi = tarvex::engine::ChiSquareTest::ofRun(m);
        writer.key("chi_square").beginObject().key("j").number(chi.j).key("dof").integer(chi.dof);
        writer.key("threshold");
        if (chi.applies())
            writer.number(chi.threshold).key("passed").boolean(chi.passed);
        else
            writer.null().key("passed").null();
        writer.endObject();
    };
    return {"wls", kHelp, {}, runFiles, document, json};
}
