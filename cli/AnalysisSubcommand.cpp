/*
 * Runs one analysis subcommand from its arguments to its exit code. Run parses and answers --help,
 * then calls RunParsed either directly or inside JsonRun::Print, which adds the results `json`
 * writes from DIR. RunParsed refuses bad usage first, then checks the folder, then picks the
 * document or the files mode.
 */
#include "cli/AnalysisSubcommand.h"

#include "cli/AnalysisArguments.h"
#include "cli/EngineStatusReport.h"
#include "cli/JsonRun.h"
#include "cli/WorkingDirectory.h"
#include "exchange/ResultFile.h"

namespace fs = std::filesystem;

std::optional<fs::path> ExistingFolder(const std::string& dir, std::ostream& err) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    if (ec || !fs::is_directory(absolute)) {
        err << "tarvex-engine: no such directory: " << dir << "\n";
        return std::nullopt;
    }
    return absolute;
}

bool RunEngineOnFiles(const char* name, const fs::path& dir, const std::function<void()>& engine,
                      const char* statusFile, std::ostream& out, std::ostream& err) {
    {
        // inDir lasts only this block, so the engine runs inside DIR and the status is then read
        // through a path built from dir.
        const WorkingDirectory inDir(dir);
        engine();
    }
    CResultFile status((dir / statusFile).string());
    // No code at all is its own failure, told on err; a non-zero code is printed on out.
    const std::optional<int> code = status.ReadErrorCode(0);
    if (!code) {
        err << "tarvex-engine " << name << ": no status in " << status.Name() << "\n";
        return false;
    }
    if (*code != 0) {
        PrintEngineStatus(out, *code, dir);
        return false;
    }
    return true;
}

int AnalysisSubcommand::Run(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err) const {
    const AnalysisArguments a = AnalysisArguments::Parse(args);
    // --help with a refused argument goes on, so RunParsed reports the refusal with code 2.
    if (a.help && a.error.empty()) {
        out << help << JsonRun::OptionHelp();
        return 0;
    }
    if (!a.json) return RunParsed(a, out, err);
    std::error_code ec;
    // An error leaves dir empty; RunParsed then refuses the folder itself.
    const fs::path dir = fs::absolute(a.dir, ec);
    return JsonRun::Print(
        out, name, [&](std::ostream& o, std::ostream& e) { return RunParsed(a, o, e); },
        [&](tarvex::text::JsonWriter& writer) {
            if (json) json(dir, writer);
        });
}

int AnalysisSubcommand::RunParsed(const AnalysisArguments& a, std::ostream& out,
                                  std::ostream& err) const {
    if (!a.error.empty()) return RefuseUsage(err, name, a.error);
    if (parseOptions) {
        // Without parseOptions, any leftover word is refused by the first one.
        if (auto why = parseOptions(a.rest, !a.document.empty()))
            return RefuseUsage(err, name, *why);
    } else if (!a.rest.empty()) {
        return RefuseUsage(err, name, "unknown argument " + a.rest.front());
    }
    const std::optional<fs::path> dir = ExistingFolder(a.dir, err);
    if (!dir) return 1;
    if (a.document.empty()) return runFiles(*dir, out, err);
    return document.Run(a.document, a.output, *dir, ProgramFolder(), out, err);
}
