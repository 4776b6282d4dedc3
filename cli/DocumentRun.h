#pragma once

#include "model/SkemtorApp.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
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
};

// The editor's command of one analysis on a document (`--document`):
//   load the document (a failure prints "tarvex-engine: ..." and gives 1); with
//   `readSettings`, read DIR/tvx.ini when it is there; switch to `mode`; run `run` with DIR
//   as the working directory (it runs the command, prints the results and returns the
//   exit code); then, on success, save the document to `output` when one is given.
struct DocumentRun {
    CSkemtorApp::Mode mode = CSkemtorApp::Mode::NetworkEdit;
    bool readSettings = false;
    std::function<int(DocumentSession&)> run;

    int Run(const std::string& document, const std::string& output,
            const std::filesystem::path& dir,
            const std::vector<std::filesystem::path>& catalogueDirs, std::ostream& out,
            std::ostream& err) const;
};

// Where the error catalogue is installed: beside the running program.
std::vector<std::filesystem::path> ProgramFolder();
