#pragma once

#include "exchange/CaseFileWriter.h"

#include <string>

class CSkemtorDoc;
class CSkemtorApp;
class CUserInterface;

// What every analysis command tells the user in the same words, and the clear of the
// results of the current mode that every run does once its status has been read.
class CAnalysisSteps {
public:
    static constexpr const char* kErrorTitle = "Error Message";

    // "pfinput.dat in /the/working/folder": an exchange file named with the folder it is
    // written to and read from (the working directory), so a message about it tells
    // where to look.
    static std::string InWorkingFolder(const std::string& fileName);
    // The message shown when a result file cannot be opened or read.
    static std::string MissingFileMessage(const std::string& fileName);
    static void ShowMissing(CUserInterface& ui, const std::string& fileName);
    // A case the case file cannot hold: the writer's message, which names the element
    // and the field at fault.
    static void ShowRefusal(CUserInterface& ui, const CCaseFileWriter::Result& refused);
    // An input file that could not be written: the engine does not run.
    static void ShowCannotWrite(CUserInterface& ui, const std::string& fileName);

    // Clears the results of the current mode: the result state, and in the state
    // estimation mode the observability and residuals of the meters, in the power flow
    // and optimal power flow modes the bus and branch results. Redraws all views.
    static void ClearResults(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui);
};
