/*
 * Runs one analysis on a loaded document for the subcommands that take `--document`, each
 * describing its run as a DocumentRun value of mode, command, expected result state, printer and
 * failure code. Run drives them in a fixed order: load, optional settings, mode switch, then the
 * command, result check and printing inside DIR, and last the save. Any failing step returns at
 * once, so a later step never sees a half-done run. ProgramFolder only forwards the catalogue's
 * install directories.
 */
#include "cli/DocumentRun.h"

#include "cli/ConsoleUserInterface.h"
#include "cli/WorkingDirectory.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ErrorReporter.h"
#include "model/DocumentFile.h"
#include "model/ErrorCatalogue.h"
#include "model/Settings.h"
#include "model/SkemtorDoc.h"

namespace fs = std::filesystem;

std::vector<fs::path> ProgramFolder() {
    return CErrorCatalogue::InstallDirectories();
}

int DocumentRun::Run(const std::string& document, const std::string& output, const fs::path& dir,
                     const std::vector<fs::path>& catalogueDirs, std::ostream& out,
                     std::ostream& err) const {
    CSkemtorDoc doc;
    CSkemtorApp app;
    const CDocumentFile::Result loaded = CDocumentFile::Load(document, doc, app);
    if (!loaded.ok) {
        err << "tarvex-engine: " << loaded.message << "\n";
        return 1;
    }
    const fs::path ini = dir / CSettings::kFileName;
    // Without `readSettings`, or when DIR holds no settings file, the document's own values stand;
    // a settings file that fails to load ends the run with 1.
    if (readSettings && fs::exists(ini)) {
        if (auto problem = CSettings::LoadSettings(app, ini)) {
            err << "tarvex-engine: " << *problem << "\n";
            return 1;
        }
    }
    app.m_mode = mode;
    ConsoleUserInterface ui(out, err);
    // The case writer's refusal names the document, as the case command's does.
    if (const std::optional<std::string> misfit = CCaseFileWriter::CheckColumns(doc, app))
        ui.NameDocumentIn(*misfit, document);
    const CErrorReporter errors(catalogueDirs);
    DocumentSession session{doc, app, ui, errors, dir, out, err};
    {
        // The command, the result check and the printer all run with DIR as the working directory;
        // the save below comes after this block has closed.
        const WorkingDirectory inDir(dir);
        command(session);
        // An exit code set by the command ends the run here, so nothing is printed and the
        // document is not saved.
        if (session.exitCode != 0) return session.exitCode;
        // A `resultState` of 0 turns the check off; otherwise the app must have reached exactly
        // that state.
        if (resultState != 0 && app.m_resultState != resultState)
            return failureCode ? failureCode() : 1;
        if (print) print(session);
    }
    // With no `--output`, or when the command cleared `save`, the run ends without writing the
    // document.
    if (!output.empty() && session.save) {
        const CDocumentFile::Result saved = CDocumentFile::Save(output, doc, app);
        if (!saved.ok) {
            err << "tarvex-engine: " << saved.message << "\n";
            return 1;
        }
    }
    // A run that printed its results can still say they are no solution (exit code 3).
    return out ? session.exitCode : 1;
}
