#include "cli/LavCommand.h"

#include "cli/AnalysisArguments.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/EngineStatusReport.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Lav.h"
#include "exchange/ErrorReporter.h"
#include "exchange/LavCommands.h"
#include "model/DocumentFile.h"
#include "model/ErrorCatalogue.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

const char* const kHelp =
    "Usage: tarvex-engine lav [--dir DIR]\n"
    "       tarvex-engine lav --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Least absolute value state estimation: the state that minimizes the weighted sum of\n"
    "the absolute residuals, which leaves a gross measurement error out of the estimate.\n"
    "\n"
    "Without --document, runs the estimator on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network), measure.dat (the meters) and\n"
    "parameter.dat (noise option, iteration limit, tolerance). It writes Vhat.dat,\n"
    "Zhat.dat and rn.dat there and prints the estimated voltage and angle of every bus,\n"
    "then every measurement (kind, place, measured, estimated), with \"bad\" after those\n"
    "whose residual is not zero (listed in rn.dat).\n"
    "\n"
    "With --document, runs the editor's Run LAV estimation command on the document in DIR\n"
    "(bus-count check, input files, estimator, result import) and prints the bus estimates\n"
    "and each meter's measured and estimated values, \"bad\" for the meters drawn red;\n"
    "--output saves the document afterwards.\n"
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

std::vector<fs::path> programFolder() {
    std::vector<fs::path> dirs;
    if (auto dir = CErrorCatalogue::ExecutableDirectory()) dirs.push_back(*dir);
    return dirs;
}

using Place = std::tuple<int, int, int>; // kind, from, to

int runFiles(const fs::path& dir, std::ostream& out) {
    {
        const WorkingDirectory inDir(dir);
        tarvex::engine::LAVEST();
    }
    std::ifstream zhat(dir / tarvex::files::kMeasurementEstimates);
    int status = -1;
    if (!(zhat >> status)) {
        out << "tarvex-engine lav: no status in "
            << (dir / tarvex::files::kMeasurementEstimates).string() << "\n";
        return 1;
    }
    if (status != 0) {
        PrintEngineStatus(out, status, dir);
        return 1;
    }
    char line[200];
    out << "Estimated state\n";
    std::ifstream vhat(dir / tarvex::files::kVoltageEstimates);
    int bus = 0;
    double v = 0, angle = 0;
    while (vhat >> bus >> v >> angle) {
        std::snprintf(line, sizeof line, "bus %4d  V %8.4f pu  angle %8.2f deg\n", bus, v, angle);
        out << line;
    }
    std::set<Place> bad;
    std::ifstream rn(dir / tarvex::files::kNormalizedResiduals);
    int kind = 0;
    while (rn >> kind) {
        int from = 0, to = 0;
        if (!(rn >> from)) break;
        if (kind >= 4 && !(rn >> to)) break;
        bad.insert({kind, from, to});
    }
    out << "Measurements (measured, estimated)\n";
    while (zhat >> kind) {
        int from = 0, to = 0;
        double measured = 0, estimated = 0;
        if (!(zhat >> from)) break;
        if (kind >= 4 && !(zhat >> to)) break;
        if (!(zhat >> measured >> estimated)) break;
        const std::string place =
            kind >= 4 ? std::to_string(from) + "-" + std::to_string(to) : std::to_string(from);
        std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f%s\n", kindName(kind),
                      place.c_str(), measured, estimated,
                      bad.count({kind, from, to}) ? "  bad" : "");
        out << line;
    }
    return out ? 0 : 1;
}

void printMeter(std::ostream& out, const char* kind, const std::string& place, int valid,
                double measured, double estimated, double residualClass) {
    if (!valid) return;
    char line[200];
    std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f%s\n", kind, place.c_str(), measured,
                  estimated,
                  static_cast<int>(residualClass) == CLavCommands::kBadDataClass ? "  bad" : "");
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
        CLavCommands(doc, app, ui, errors, tarvex::engine::LAVEST).RunLavEstimation();
    }
    if (app.m_resultState != CSkemtorApp::kLavResults) return 1;
    char line[200];
    for (const auto& bus : doc.BusArray()) {
        if (!bus->m_seValid) continue;
        std::snprintf(line, sizeof line, "bus %4d  V %8.4f pu  angle %8.2f deg\n", bus->m_number,
                      bus->m_seVoltage, bus->m_seAngle);
        out << line;
    }
    out << "Meters (measured, estimated)\n";
    auto pair = [](int a1, int a2) { return std::to_string(a1) + "-" + std::to_string(a2); };
    for (const auto& m : doc.VoltageArray())
        printMeter(out, "voltage", std::to_string(m->m_bus), m->m_valid, m->m_measured,
                   m->m_estimated, m->m_class);
    for (const auto& m : doc.PowerInjectionArray()) {
        printMeter(out, "P-inj", std::to_string(m->m_bus), m->m_pValid, m->m_pMeasured,
                   m->m_pEstimated, m->m_pClass);
        printMeter(out, "Q-inj", std::to_string(m->m_bus), m->m_qValid, m->m_qMeasured,
                   m->m_qEstimated, m->m_qClass);
    }
    for (const auto& m : doc.PowerFlowArray()) {
        printMeter(out, "P-flow", pair(m->m_bus1, m->m_bus2), m->m_pValid, m->m_pMeasured,
                   m->m_pEstimated, m->m_pClass);
        printMeter(out, "Q-flow", pair(m->m_bus1, m->m_bus2), m->m_qValid, m->m_qMeasured,
                   m->m_qEstimated, m->m_qClass);
    }
    for (const auto& m : doc.CurrentArray())
        printMeter(out, "current", pair(m->m_bus1, m->m_bus2), m->m_valid, m->m_measured,
                   m->m_estimated, m->m_class);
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

int RunLav(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const AnalysisArguments a = AnalysisArguments::Parse(args);
    if (!a.error.empty()) return RefuseUsage(err, "lav", a.error);
    if (a.help) {
        out << kHelp;
        return 0;
    }
    if (!a.rest.empty()) return RefuseUsage(err, "lav", "unknown argument " + a.rest.front());
    std::error_code ec;
    const fs::path dir = fs::absolute(a.dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "tarvex-engine: no such directory: " << a.dir << "\n";
        return 1;
    }
    return a.document.empty() ? runFiles(dir, out) : runDocument(a, dir, out, err);
}
