#pragma once

#include "model/SkemtorApp.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class CSkemtorDoc;
class CUserInterface;
class CErrorReporter;

// What a subcommand's document run works on: the loaded document and application
// state, the console in place of the message boxes, the error catalogue, and DIR.
struct DocumentSession {
    CSkemtorDoc& doc;
    CSkemtorApp& app;
    CUserInterface& ui;
    const CErrorReporter& errors;
    const std::filesystem::path& dir;
    std::ostream& out;
    std::ostream& err;
    bool save = true; // cleared by a run that leaves nothing worth saving
    int exitCode = 0; // set by a command that fails in its own way, or by `print`
};

// The editor's command of one analysis on a document (`--document`):
//   load the document (a failure prints "tarvex-engine: ..." and gives 1); with
//   `readSettings`, read DIR/tvx.ini when it is there; switch to `mode`; with DIR as the
//   working directory run `command` (an exit code it sets ends the run), check that
//   it left `resultState` (when not 0; another state gives `failureCode`, 1 by default)
//   and `print` the results; then, on success, save the document to `output` when one is
//   given.
struct DocumentRun {
    DocumentRun() = default;
    DocumentRun(CSkemtorApp::Mode mode_, bool readSettings_,
                std::function<void(DocumentSession&)> command_, int resultState_ = 0,
                std::function<void(DocumentSession&)> print_ = {})
        : mode(mode_), readSettings(readSettings_), command(std::move(command_)),
          resultState(resultState_), print(std::move(print_)) {}

    CSkemtorApp::Mode mode = CSkemtorApp::Mode::NetworkEdit;
    bool readSettings = false;
    std::function<void(DocumentSession&)> command;
    int resultState = 0;
    std::function<void(DocumentSession&)> print;
    std::function<int()> failureCode;

    int Run(const std::string& document, const std::string& output,
            const std::filesystem::path& dir,
            const std::vector<std::filesystem::path>& catalogueDirs, std::ostream& out,
            std::ostream& err) const;
};

// Where the error catalogue is installed: beside the running program.
std::vector<std::filesystem::path> ProgramFolder();
