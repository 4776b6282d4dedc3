#pragma once

#include "cli/DocumentRun.h"
#include "text/JsonWriter.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The --help lines of the options every analysis subcommand shares.
#define TARVEX_SHARED_OPTIONS_HELP                                                                 \
    "Options:\n"                                                                                   \
    "  --dir DIR            working directory of the exchange files (default .)\n"                 \
    "  --document DOC.tvx   run the editor's command on a document\n"                              \
    "  --output OUT.tvx     with --document: save the document there afterwards\n"                 \
    "  --help, -h           this text\n"

// One analysis subcommand of `tarvex-engine`: what it supplies; Run does the rest.
//   - the arguments every subcommand shares (AnalysisArguments: --dir, --document,
//     --output, --json, --help) and the refusals of bad usage (exit code 2);
//   - `--help` prints `help` and the paragraph on --json;
//   - the subcommand's own options go to `parseOptions` (none when it is empty);
//   - DIR must be a folder (else exit code 1);
//   - with --document the editor's command runs on the document (`document`), else
//     the engine runs on the exchange files of DIR (`runFiles`);
//   - with --json the text is kept back and one JSON object printed in its place
//     (JsonRun), its results written by `json` from the files the run left in DIR.
// Exit codes: 0 success, 1 an engine status or a failure to run, 2 bad usage.
struct AnalysisSubcommand {
    const char* name = "";
    const char* help = "";
    // The refusal of the options left after the shared ones, or nothing;
    // `withDocument` says whether --document was given.
    std::function<std::optional<std::string>(const std::vector<std::string>& options,
                                             bool withDocument)>
        parseOptions;
    std::function<int(const std::filesystem::path& dir, std::ostream& out, std::ostream& err)>
        runFiles;
    DocumentRun document;
    std::function<void(const std::filesystem::path& dir, tarvex::text::JsonWriter& json)> json;

    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;

private:
    int RunParsed(const struct AnalysisArguments& a, std::ostream& out, std::ostream& err) const;
};

// The files mode's common start: runs `engine` with DIR as the working directory and
// reads the status at the head of `statusFile`. A missing status is told on `err` as
// "tarvex-engine NAME: no status in PATH"; a non-zero one with its catalogue text and the
// ERROR.LOG lines on `out`. True for status 0.
bool RunEngineOnFiles(const char* name, const std::filesystem::path& dir,
                      const std::function<void()>& engine, const char* statusFile,
                      std::ostream& out, std::ostream& err);

// The folder named by --dir made absolute, or nothing after telling `err` that there is
// no such folder.
std::optional<std::filesystem::path> ExistingFolder(const std::string& dir, std::ostream& err);
