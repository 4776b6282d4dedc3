#pragma once

#include "exchange/AnalysisDescription.h"

#include <optional>
#include <string>

class CSkemtorDoc;
class CSkemtorApp;
class CUserInterface;
class CErrorReporter;
class CResultFile;

// The one run procedure of every analysis command, driven by the analysis's
// description:
//   1. refuse a network above the bus limit or failing the network check (catalogue
//      message, no file written);
//   2. under the wait cursor, write the inputs, remove the results of an earlier run and
//      run the engine; an input that cannot be written (or a case the case file refuses)
//      is reported once the cursor is down, and the engine does not run;
//   3. read the status; a status file that is missing or holds no readable status, or a
//      file required for a successful run that is missing, is reported naming it, and
//      nothing is cleared;
//   4. check a successful run's results (the same rule: a file missing, nothing cleared);
//   5. clear the results of the current mode; a non-zero status shows its catalogue
//      message (with the ERROR.LOG lines); a rejected run shows why;
//   6. import, set the result state, keep the verdict and redraw all views.
// Whatever the outcome, the analysis status bar then shows the verdict of an imported
// run and nothing else: the text it held before the run is gone.
// No message box ever appears under the wait cursor.
class CAnalysisRun {
public:
    enum class Outcome { Refused, NotRun, ResultMissing, EngineStatus, Rejected, Imported };

    CAnalysisRun(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                 const CErrorReporter& errors);

    Outcome Run(const CAnalysisDescription& analysis);
    // The verdict of the last imported run (empty when it has none).
    const std::string& Verdict() const { return m_verdict; }

    // Steps 1 and 2, for a command that uses the run another way. True when the engine
    // ran.
    bool CheckNetwork(const CAnalysisDescription& analysis);
    bool WriteInputsAndRunEngine(const CAnalysisDescription& analysis);
    // Step 3 on `status` (opened on the status file): the engine's status, or nothing
    // after reporting the missing file.
    std::optional<int> ReadStatus(const CAnalysisDescription& analysis, CResultFile& status);

private:
    Outcome RunSteps(const CAnalysisDescription& analysis);

    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CUserInterface& m_ui;
    const CErrorReporter& m_errors;
    std::string m_verdict;
};
