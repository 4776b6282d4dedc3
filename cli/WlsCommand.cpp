#include "cli/WlsCommand.h"

#include "cli/AnalysisArguments.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/EngineStatusReport.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Wls.h"
#include "exchange/ErrorReporter.h"
#include "exchange/WlsCommands.h"
#include "model/DocumentFile.h"
#include "model/ErrorCatalogue.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kHelp =
    "Usage: tarvex-engine wls [--dir DIR]\n"
    "       tarvex-engine wls --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Weighted least squares state estimation with bad data analysis.\n"
    "\n"
    "Without --document, runs the estimator on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network), measure.dat (the meters) and\n"
    "parameter.dat (noise option, iteration limit, tolerance). It writes Vhat.dat,\n"
    "Zhat.dat and rn.dat there and prints the estimated voltage and angle of every bus,\n"
    "then every measurement (kind, place, measured, estimated, normalized residual and\n"
    "class: redundant, critical, or error when its residual variance could not be\n"
    "computed).\n"
    "\n"
    "With --document, runs the editor's Run WLS estimation command on the document in\n"
    "DIR (bus-count check, input files, estimator, result import) and prints the bus\n"
    "estimates and each meter's results as the diagram shows them; --output saves the\n"
    "document afterwards.\n"
    "\n"
    "Options:\n"
    "  --dir DIR            working directory of the exchange files (default .)\n"
    "  --document DOC.tvx   run the editor's command on a document\n"
    "  --output OUT.tvx     with --document: save the document there afterwards\n"
    "  --help, -h           this text\n"
    "\n"
    "Exit status: 0 the estimate was computed, 1 the estimator reported a status (its\n"
    "catalogue text and the ERROR.LOG lines are printed) or could not run, 2 bad usage.\n";

const char* kindName(int kind) {
    static const char* const names[] = {"",       "voltage", "P-inj",  "Q-inj",
                                        "P-flow", "Q-flow",  "current"};
    return kind >= 1 && kind <= 6 ? names[kind] : "?";
}

const char* className(int flag) {
    return flag == 1 ? "critical" : flag == -1 ? "error" : "redundant";
}

std::vector<fs::path> programFolder() {
    std::vector<fs::path> dirs;
    if (auto dir = CErrorCatalogue::ExecutableDirectory()) dirs.push_back(*dir);
    return dirs;
}

int runFiles(const fs::path& dir, std::ostream& out) {
    {
        const WorkingDirectory inDir(dir);
        tarvex::engine::WLSEST();
    }
    int status = -1;
    std::ifstream zhat(dir / tarvex::files::kMeasurementEstimates);
    if (!(zhat >> status)) {
        out << "tarvex-engine wls: no status in "
            << (dir / tarvex::files::kMeasurementEstimates).string() << "\n";
        return 1;
    }
    if (status != 0) {
        PrintEngineStatus(out, status, dir);
        return 1;
    }
    const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
    const double degrees = 45.0 / std::atan(1.0);
    char line[200];
    std::snprintf(line, sizeof line, "Estimated state (%d iterations%s, J = %.4g)\n", m.iterations,
                  m.converged ? "" : ", not converged", m.J);
    out << line;
    for (int i = 1; i <= m.net.NB; ++i) {
        std::snprintf(line, sizeof line, "bus %4d  V %8.4f pu  angle %8.2f deg\n", m.net.EXTNUM[i],
                      m.V[i], m.TH[i] * degrees);
        out << line;
    }
    out << "Measurements (measured, estimated, normalized residual, class)\n";
    for (int z = 1; z <= m.M; ++z) {
        const auto& meas = m.set.items[m.SETIDX[z]];
        char place[32];
        if (tarvex::engine::isBranchKind(meas.kind)) {
            std::snprintf(place, sizeof place, "%d-%d", meas.from, meas.to);
        } else {
            std::snprintf(place, sizeof place, "%d", meas.from);
        }
        const double rn = m.RNFLAG[z] == 0 ? std::fabs(m.RN[z]) : 0.0;
        std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f %10.4f  %s\n",
                      kindName(meas.kind), place, m.Z[z], m.Z[z] - m.R[z], rn,
                      className(m.RNFLAG[z]));
        out << line;
    }
    return out ? 0 : 1;
}

void printMeter(std::ostream& out, const char* kind, const std::string& place, int valid,
                double measured, double estimated, double residual, double residualClass,
                int position) {
    if (!valid) return;
    char line[200];
    const int c = static_cast<int>(residualClass);
    char what[40];
    if (c == 2) {
        std::snprintf(what, sizeof what, "largest #%d", position);
    } else {
        std::snprintf(what, sizeof what, "%s", className(c));
    }
    std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f %10.4f  %s\n", kind, place.c_str(),
                  measured, estimated, residual, what);
    out << line;
}

int runDocument(const AnalysisArguments& a, const fs::path& dir, std::ostream& out,
                std::ostream& err) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    const CDocumentFile::Result loaded = CDocumentFile::Load(a.document, doc, app);
    if (!loaded.ok) {
        err << "tarvex-engine: " << loaded.message << "\n";
        return 1;
    }
    app.m_mode = CSkemtorApp::Mode::StateEstimation;
    ConsoleUserInterface ui(out, err);
    const CErrorReporter errors(programFolder());
    {
        const WorkingDirectory inDir(dir);
        CWlsCommands(doc, app, ui, errors).RunWlsEstimation();
    }
    if (app.m_resultState != CSkemtorApp::kWlsResults) return 1;
    char line[200];
    for (const auto& bus : doc.BusArray()) {
        if (!bus->m_seValid) continue;
        std::snprintf(line, sizeof line, "bus %4d  V %8.4f pu  angle %8.2f deg\n", bus->m_number,
                      bus->m_seVoltage, bus->m_seAngle);
        out << line;
    }
    out << "Meters (measured, estimated, normalized residual, class)\n";
    auto pair = [](int a1, int a2) { return std::to_string(a1) + "-" + std::to_string(a2); };
    for (const auto& m : doc.VoltageArray())
        printMeter(out, "voltage", std::to_string(m->m_bus), m->m_valid, m->m_measured,
                   m->m_estimated, m->m_residual, m->m_class, m->m_position);
    for (const auto& m : doc.PowerInjectionArray()) {
        printMeter(out, "P-inj", std::to_string(m->m_bus), m->m_pValid, m->m_pMeasured,
                   m->m_pEstimated, m->m_pResidual, m->m_pClass, m->m_pPosition);
        printMeter(out, "Q-inj", std::to_string(m->m_bus), m->m_qValid, m->m_qMeasured,
                   m->m_qEstimated, m->m_qResidual, m->m_qClass, m->m_qPosition);
    }
    for (const auto& m : doc.PowerFlowArray()) {
        printMeter(out, "P-flow", pair(m->m_bus1, m->m_bus2), m->m_pValid, m->m_pMeasured,
                   m->m_pEstimated, m->m_pResidual, m->m_pClass, m->m_pPosition);
        printMeter(out, "Q-flow", pair(m->m_bus1, m->m_bus2), m->m_qValid, m->m_qMeasured,
                   m->m_qEstimated, m->m_qResidual, m->m_qClass, m->m_qPosition);
    }
    for (const auto& m : doc.CurrentArray())
        printMeter(out, "current", pair(m->m_bus1, m->m_bus2), m->m_valid, m->m_measured,
                   m->m_estimated, m->m_residual, m->m_class, m->m_position);
    if (!a.output.empty()) {
        const CDocumentFile::Result saved = CDocumentFile::Save(a.output, doc, app);
        if (!saved.ok) {
            err << "tarvex-engine: " << saved.message << "\n";
            return 1;
        }
    }
    return out ? 0 : 1;
}

} // namespace

int RunWls(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const AnalysisArguments a = AnalysisArguments::Parse(args);
    if (!a.error.empty()) return RefuseUsage(err, "wls", a.error);
    if (a.help) {
        out << kHelp;
        return 0;
    }
    if (!a.rest.empty()) return RefuseUsage(err, "wls", "unknown argument " + a.rest.front());
    std::error_code ec;
    const fs::path dir = fs::absolute(a.dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "tarvex-engine: no such directory: " << a.dir << "\n";
        return 1;
    }
    return a.document.empty() ? runFiles(dir, out) : runDocument(a, dir, out, err);
}
