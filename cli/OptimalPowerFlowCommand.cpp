#include "cli/OptimalPowerFlowCommand.h"

#include "cli/AnalysisArguments.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/EngineStatusReport.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/opf/Opf.h"
#include "exchange/ErrorReporter.h"
#include "exchange/OptimalPowerFlowCommands.h"
#include "model/DocumentFile.h"
#include "model/ErrorCatalogue.h"
#include "model/Settings.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace files = tarvex::files;

namespace {

const char* const kName = "opf";

const char* const kHelp =
    "Usage: tarvex-engine opf [--dir DIR]\n"
    "       tarvex-engine opf --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Optimal power flow: dispatches the generators at least cost over their piecewise-linear\n"
    "cost curves, with the losses of repeated power flows and, when chosen, the branch\n"
    "ratings and bus voltage limits.\n"
    "\n"
    "Without --document the engine runs on the files in DIR: pfinput.dat (the case),\n"
    "pfparam.dat (power flow settings) and opfinputgen.dat (cost curves and settings).\n"
    "With --document the editor's Run Optimal Power Flow command runs on the document in\n"
    "DIR, with the settings of DIR/tvx.ini when it exists (constraints, iteration limit,\n"
    "cost tolerance, voltage limits), and --output saves the solved document.\n"
    "\n"
    "Prints the dispatch table (bus, P in MW, Q in MVAr, incremental cost in $/MWh) and the\n"
    "total cost in $/hr; the report is DIR/opfoutput.dat.\n"
    "\n"
    "Options:\n"
    "  --dir DIR          working directory of the exchange files (default: .)\n"
    "  --document DOC     run the editor's command on this document\n"
    "  --output OUT       with --document: save the document there afterwards\n"
    "  --help, -h         this text\n"
    "\n"
    "Exit status: 0 solved, 1 an engine status (printed with its catalogue text and the\n"
    "ERROR.LOG lines) or a failure to run, 2 bad usage.\n";

std::vector<fs::path> programFolder() {
    std::vector<fs::path> dirs;
    if (auto dir = CErrorCatalogue::ExecutableDirectory()) dirs.push_back(*dir);
    return dirs;
}

bool printDispatch(std::ostream& out, const fs::path& dir) {
    const auto dispatch =
        COptimalPowerFlowCommands::ReadDispatch((dir / files::kOptimalPowerFlowReport).string());
    if (!dispatch.complete) return false;
    out << COptimalPowerFlowCommands::FormatDispatch(dispatch) << "\n";
    return static_cast<bool>(out);
}

int runFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    {
        const WorkingDirectory inDir(dir);
        tarvex::engine::OPFMAIN();
    }
    std::ifstream bus(dir / files::kBusResults);
    int status = 0;
    if (!(bus >> status)) {
        err << "tarvex-engine: no status in " << (dir / files::kBusResults).string() << "\n";
        return 1;
    }
    if (status != 0) {
        PrintEngineStatus(out, status, dir);
        return 1;
    }
    if (!printDispatch(out, dir)) {
        err << "tarvex-engine: no dispatch table in "
            << (dir / files::kOptimalPowerFlowReport).string() << "\n";
        return 1;
    }
    return 0;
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
    if (fs::exists(dir / CSettings::kFileName)) {
        if (auto problem = CSettings::LoadSettings(app, dir / CSettings::kFileName)) {
            err << "tarvex-engine: " << *problem << "\n";
            return 1;
        }
    }
    app.m_mode = CSkemtorApp::Mode::OptimalPowerFlow;
    ConsoleUserInterface ui(out, err);
    const CErrorReporter errors(programFolder());
    {
        const WorkingDirectory inDir(dir);
        COptimalPowerFlowCommands(doc, app, ui, errors, tarvex::engine::OPFMAIN)
            .RunOptimalPowerFlow();
    }
    if (app.m_resultState != CSkemtorApp::kOptimalPowerFlowResults) return 1;
    if (!printDispatch(out, dir)) return 1;
    char line[120];
    for (const auto& g : doc.GeneratorArray()) {
        std::snprintf(line, sizeof line, "generator at bus %4d  cost %10.2f $/hr\n", g->m_bus,
                      g->m_realPowerCost);
        out << line;
    }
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

int RunOptimalPowerFlowSubcommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
    const AnalysisArguments a = AnalysisArguments::Parse(args);
    if (!a.error.empty()) return RefuseUsage(err, kName, a.error);
    if (a.help) {
        out << kHelp;
        return 0;
    }
    if (!a.rest.empty()) return RefuseUsage(err, kName, "unknown argument " + a.rest.front());
    std::error_code ec;
    const fs::path dir = fs::absolute(a.dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "tarvex-engine: no such directory: " << a.dir << "\n";
        return 1;
    }
    return a.document.empty() ? runFiles(dir, out, err) : runDocument(a, dir, out, err);
}
