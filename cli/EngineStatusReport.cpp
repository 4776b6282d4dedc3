#include "cli/EngineStatusReport.h"

#include "cli/WorkingDirectory.h"
#include "exchange/EngineLog.h"
#include "model/ErrorCatalogue.h"

namespace fs = std::filesystem;

void PrintEngineStatus(std::ostream& out, int status, const fs::path& dir) {
    PrintEngineStatus(out, status, dir, CErrorCatalogue::InstallDirectories());
}

void PrintEngineStatus(std::ostream& out, int status, const fs::path& dir,
                       const std::vector<fs::path>& catalogueDirs) {
    {
        // The catalogue is looked up in the working directory first, as the editor does.
        const WorkingDirectory inDir(dir);
        out << CErrorCatalogue::Message(status, catalogueDirs);
    }
    out << CEngineLog::Format(CEngineLog::Read(dir));
}
