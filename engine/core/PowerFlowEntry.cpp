#include "engine/core/ExchangeFiles.h"
#include "engine/core/InputFile.h"
#include "engine/core/PowerFlow.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// PFLINFLO, the power flow entry point. Sequence: open the five result files (each
// created when missing, replaced only when written), read pfparam.dat, read the case,
// build the matrices, iterate, write the results. A failing phase has written its
// status record and log line; the later phases do not run.
//
// pfparam.dat, free format (items separated by blanks, commas or line ends):
//   MAXIT (int, 0 to kMaxIterations)  TOLP (p.u.)  TOLQ (p.u.)  IQLIM (int: 0 ignores
//   reactive limits)
namespace tarvex::engine {

namespace {

// Reads the next free-format item of the file into token; false at the end.
bool nextItem(InputFile& file, char* token, int capacity) {
    int c;
    do {
        c = file.get();
    } while (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r');
    if (c == InputFile::kEnd) return false;
    int n = 0;
    while (c != InputFile::kEnd && c != ' ' && c != ',' && c != '\t' && c != '\n' && c != '\r') {
        if (n < capacity - 1) token[n++] = static_cast<char>(c);
        c = file.get();
    }
    token[n] = '\0';
    return true;
}

bool readInt(InputFile& file, int& value) {
    char token[64];
    if (!nextItem(file, token, sizeof token)) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(token, &end, 10);
    if (end == token || *end != '\0' || errno != 0 || v < -1000000000L || v > 1000000000L) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool readReal(InputFile& file, double& value) {
    char token[64];
    if (!nextItem(file, token, sizeof token)) return false;
    // Fortran-style exponents ("1.0D-03") are accepted as well as C ones.
    for (char* p = token; *p != '\0'; ++p) {
        if (*p == 'd' || *p == 'D') *p = 'E';
    }
    char* end = nullptr;
    value = std::strtod(token, &end);
    return end != token && *end == '\0' && std::isfinite(value);
}

// The settings have no recovery path when unreadable; the run stops with the status
// of unreadable input rather than iterating on invented values. The file is opened like
// the result files: created (empty, hence unreadable) when missing.
// Writes: settings.
bool readParameters(PowerFlowRun& m, PowerFlowSettings& settings) {
    InputFile file;
    const bool ok = file.open(files::kPowerFlowParameters, true) && readInt(file, settings.MAXIT) &&
                    readReal(file, settings.TOLP) && readReal(file, settings.TOLQ) &&
                    readInt(file, settings.IQLIM);
    file.close();
    if (!ok) {
        m.fail(3);
        Record r;
        r.text(" DATA ERROR : pfparam.dat DOES NOT HOLD MAXIT, TOLP, TOLQ AND IQLIM");
        m.log(r);
        return false;
    }
    if (settings.MAXIT < 0 || settings.MAXIT > kMaxIterations) {
        m.fail(8);
        Record r;
        r.text(" DATA ERROR : MAXIT IN pfparam.dat IS OUTSIDE 0 TO ").number(kMaxIterations);
        m.log(r);
        return false;
    }
    return true;
}

void run(PowerFlowModule& m) {
    m.reset();
    m.files.openAll();
    if (readParameters(m, m.settings)) READPF(m);
    if (!m.status.failed()) YMATRX(m);
    if (!m.status.failed()) FDLF(m);
    if (!m.status.failed()) PFOUT(m);
    m.files.closeAll();
}

} // namespace

void PFLINFLO() {
    PowerFlowModule& m = powerFlowModule();
    try {
        run(m);
    } catch (...) {
        // Nothing may cross the boundary to the editor; the status record written so far
        // (if any) stands.
        m.files.closeAll();
    }
}

} // namespace tarvex::engine
