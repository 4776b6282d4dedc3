#pragma once

#include "engine/core/EngineLogStream.h"
#include "engine/core/EngineStatus.h"
#include "engine/core/PowerFlowFiles.h"
#include "engine/core/Record.h"

#include <string>

// What a power flow run reports through: the open result files, the sparse solver's
// message stream into the log and the error flag with its status code.
namespace tarvex::engine {

class PowerFlowTrace;

struct PowerFlowRun {
    PowerFlowFiles files;
    // The sparse solver's messages, into the log file; made once, since setting up a
    // stream costs more than a whole iteration.
    EngineLogStream solverLog{files.log};
    EngineStatus status;
    // The case file's text as the run's sizing read it (PowerFlowModule::reset), taken by
    // the next case reading (READPF) instead of reading the file a second time, and
    // dropped by it; null when the file is to be read.
    const std::string* preloadedCase = nullptr;
    // The record of every step (pfsteps.out) when the run was asked for it; null
    // otherwise, and then the iterations do nothing for it.
    PowerFlowTrace* trace = nullptr;

    // Raises the error flag and writes the status record as the first record of the
    // status file. The caller writes the explanation to the log.
    void fail(int code);
    // Writes one record to the log.
    void log(const Record& record) { files.log.write(record); }
};

// The status record: three blanks and the code as an integer of width 4. A reader that
// takes the first integer of the file accepts it for success and failure alike.
void writeStatusRecord(EngineFile& file, int code);

} // namespace tarvex::engine
