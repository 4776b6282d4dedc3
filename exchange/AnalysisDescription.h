#pragma once

#include "exchange/CaseFileWriter.h"

#include <functional>
#include <string>
#include <vector>

class CSkemtorDoc;
class CResultFile;
class CUserInterface;

// One input file of an analysis and the writer that creates or replaces it. A writer
// that only succeeds or fails reports through `Written`.
struct CAnalysisInput {
    const char* fileName = nullptr;
    std::function<CCaseFileWriter::Result()> write;

    static CCaseFileWriter::Result Written(bool ok) {
        CCaseFileWriter::Result result;
        result.outcome = ok ? CCaseFileWriter::Result::Outcome::Written
                            : CCaseFileWriter::Result::Outcome::NotWritten;
        return result;
    }
};

// What the one run procedure (CAnalysisRun) needs to know of an analysis; everything
// else about a run is the same for all of them.
struct CAnalysisDescription {
    // Whether the status at the head of the status file is read: every result file
    // honours the result-file switch (4817: no status written) unless it is the
    // analysis's own status file that always holds one.
    enum class StatusRule { HonoursSwitch, AlwaysRead };

    // A network of `maxBuses` or more buses is refused with the catalogue message of
    // `tooManyBusesCode` before any file is written; 0 sets no limit.
    int maxBuses = 0;
    int tooManyBusesCode = 101;
    // A further check of the network before any file is written: an editor code of the
    // catalogue, 0 when the network may be analysed.
    std::function<int()> networkCheck;

    // Written in order under the wait cursor; the first that fails ends the command.
    std::vector<CAnalysisInput> inputs;
    // The engine entry point, run in the working directory.
    std::function<void()> engine;
    // Result files of an earlier run, removed before the engine runs so that they never
    // pass for this run's (ERROR.LOG is always removed too).
    std::vector<const char*> staleOutputs;

    // The file whose first record is the engine's status.
    const char* statusFile = nullptr;
    StatusRule statusRule = StatusRule::HonoursSwitch;
    // Files that must be there too when the status is 0.
    std::vector<const char*> requiredOnSuccess;

    // For a run with status 0, before anything is cleared: whether its results may be
    // imported. `missingFile` names a file the check could not read (reported, nothing
    // cleared); `reject` tells why the results are no solution (shown after the clear,
    // instead of the import).
    struct Check {
        const char* missingFile = nullptr;
        std::function<void(CUserInterface&)> reject;
    };
    std::function<Check()> checkResults;

    // Brings the results into the document; the status file is positioned after the
    // status.
    std::function<void(CResultFile& statusFile)> import;
    // The result state of an imported run (m_resultState).
    int resultState = 0;
    // A warning about the imported results, shown after they are drawn (an estimate
    // stopped by its iteration limit is drawn, but is not a solution).
    std::function<void(CUserInterface&)> warnAfterImport;
    // The verdict of an imported run in one sentence, when the analysis has one.
    std::function<std::string()> verdict;
};
