#include "cli/ObserveCommand.h"

#include "cli/AnalysisArguments.h"
#include "cli/ConsoleUserInterface.h"
#include "cli/EngineStatusReport.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Observability.h"
#include "exchange/ErrorReporter.h"
#include "exchange/ObservabilityCommands.h"
#include "model/DocumentFile.h"
#include "model/ErrorCatalogue.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const kHelp =
    "Usage: tarvex-engine observe [--dir DIR]\n"
    "       tarvex-engine observe --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Observability analysis: can the meters determine every branch flow?\n"
    "\n"
    "Without --document, runs the analysis on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network) and measure.dat (the meters; only\n"
    "their places count). It writes observe.out there and prints either \"The network\n"
    "is fully observable.\" or the branches whose flows the meters do not determine,\n"
    "one \"unobservable branch FROM-TO\" line each. The trace of the factorization is in\n"
    "ERROR.LOG.\n"
    "\n"
    "With --document, runs the editor's Run observability analysis command on the\n"
    "document in DIR (bus-count check, input files, analysis, result import) and prints\n"
    "the branches the diagram draws red; --output saves the document afterwards.\n"
    "\n"
    "Options:\n"
    "  --dir DIR            working directory of the exchange files (default .)\n"
    "  --document DOC.tvx   run the editor's command on a document\n"
    "  --output OUT.tvx     with --document: save the document there afterwards\n"
    "  --help, -h           this text\n"
    "\n"
    "Exit status: 0 the analysis ran (observable or not), 1 the analysis reported a status\n"
    "(its catalogue text and the ERROR.LOG lines are printed) or could not run, 2 bad\n"
    "usage.\n";

std::vector<fs::path> programFolder() {
    std::vector<fs::path> dirs;
    if (auto dir = CErrorCatalogue::ExecutableDirectory()) dirs.push_back(*dir);
    return dirs;
}

int runFiles(const fs::path& dir, std::ostream& out) {
    {
        const WorkingDirectory inDir(dir);
        tarvex::engine::OBSERV();
    }
    std::ifstream in(dir / tarvex::files::kObservability);
    int status = -1;
    if (!(in >> status)) {
        out << "tarvex-engine observe: no status in "
            << (dir / tarvex::files::kObservability).string() << "\n";
        return 1;
    }
    if (status != 0) {
        PrintEngineStatus(out, status, dir);
        return 1;
    }
    int from = 0, to = 0, count = 0;
    while (in >> from >> to) {
        out << "unobservable branch " << from << "-" << to << "\n";
        ++count;
    }
    if (count == 0) out << "The network is fully observable.\n";
    return out ? 0 : 1;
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
        CObservabilityCommands(doc, app, ui, errors, tarvex::engine::OBSERV).RunObservability();
    }
    if (app.m_resultState != CSkemtorApp::kObservabilityResults) return 1;
    int count = 0;
    for (const auto& line : doc.LineArray()) {
        if (line->m_observable != 0) continue;
        out << "unobservable branch " << line->m_bus1 << "-" << line->m_bus2 << "\n";
        ++count;
    }
    if (count == 0) out << "The network is fully observable.\n";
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

int RunObserve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const AnalysisArguments a = AnalysisArguments::Parse(args);
    if (!a.error.empty()) return RefuseUsage(err, "observe", a.error);
    if (a.help) {
        out << kHelp;
        return 0;
    }
    if (!a.rest.empty()) return RefuseUsage(err, "observe", "unknown argument " + a.rest.front());
    std::error_code ec;
    const fs::path dir = fs::absolute(a.dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "tarvex-engine: no such directory: " << a.dir << "\n";
        return 1;
    }
    return a.document.empty() ? runFiles(dir, out) : runDocument(a, dir, out, err);
}
