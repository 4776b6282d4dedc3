/*
 * Runs the `import` subcommand: it reads the arguments in one pass, builds a document from the
 * case file with CCaseImport, prints the importer's notes and saves the document with
 * CDocumentFile. Usage problems give 2 through RefuseUsage, and import or save failures give 1.
 */
#include "cli/ImportCommand.h"

#include "cli/AnalysisArguments.h"
#include "exchange/import/CaseImport.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

const char* const kImportHelp =
    "Usage: tarvex-engine import CASE --output DOC.tvx\n"
    "\n"
    "Imports a power flow case, an IEEE common data format file or a MATPOWER case\n"
    "file (version 2), as a drawn document: buses in rows by their distance from the\n"
    "slack bus, branches between them. Buses not numbered 1..N are renumbered in file\n"
    "order, each name starting with the bus's number in the file.\n"
    "\n"
    "Options:\n"
    "  --output DOC.tvx     the document to write\n"
    "  --help, -h           this text\n"
    "\n"
    "Exit status: 0 when the document was written, 1 when the case was refused (the\n"
    "message names the line and the field) or the document could not be written, 2 for\n"
    "bad usage.\n";

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string caseFile, output;
    // Arguments are handled in order, so an earlier refusal wins over a later `--help`: for "a b
    // --help" the second case file is refused before `--help` is reached.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kImportHelp;
            return 0;
        }
        if (a == "--output") {
            // A repeated `--output` keeps its last value.
            if (i + 1 == args.size())
                return RefuseUsage(err, "import", "--output is missing its value");
            output = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            return RefuseUsage(err, "import", "unknown option " + a);
        } else if (caseFile.empty()) {
            caseFile = a;
        } else {
            return RefuseUsage(err, "import", "import takes one case file, not also '" + a + "'");
        }
    }
    // Both requirements are checked after the loop, the case file first.
    if (caseFile.empty()) return RefuseUsage(err, "import", "import needs a case file");
    if (output.empty()) return RefuseUsage(err, "import", "import needs --output DOC.tvx");

    CSkemtorDoc doc;
    CSkemtorApp app;
    const CCaseDocumentBuilder::Result imported = CCaseImport::ImportFile(caseFile, doc, app);
    if (!imported.ok) {
        err << "tarvex-engine import: " << imported.message << "\n";
        return 1;
    }
    // Each note is prefixed with the case file path and printed before saving, so notes still
    // appear when the save then fails.
    for (const std::string& note : imported.notes) out << caseFile << ": " << note << "\n";
    const CDocumentFile::Result saved = CDocumentFile::Save(output, doc, app);
    if (!saved.ok) {
        err << "tarvex-engine import: " << saved.message << "\n";
        return 1;
    }
    // The summary counts come from the built document, so renumbered buses are counted as written.
    out << caseFile << ": " << doc.GetBusCount() << " buses, " << doc.GetLineCount()
        << " branches written to " << output << "\n";
    return 0;
}
