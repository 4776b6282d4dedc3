#include "engine/core/ExchangeFiles.h"
#include "engine/core/InputFile.h"
#include "engine/core/NewtonRaphson.h"
#include "engine/core/PowerFlow.h"
#include "engine/core/PowerFlowTrace.h"

#include "text/NumberScanner.h"

#include <string_view>

// PFLINFLO, the power flow entry point. Sequence: open the five result files (each
// created when missing, replaced only when written), read pfparam.dat, read the case,
// build the matrices, iterate, write the results. A failing phase has written its
// status record and log line; the later phases do not run.
//
// pfparam.dat, free format (items separated by blanks, tabs, commas or line ends):
//   MAXIT (int, 0 to kMaxIterations)  TOLP (p.u.)  TOLQ (p.u.)  IQLIM (int: 0 ignores
//   reactive limits)  [METHOD (int: 1 Newton-Raphson; otherwise, or when absent, fast
//   decoupled)]
namespace tarvex::engine {

namespace {

// pfparam.dat's items: separated by blanks, tabs, commas and line ends, cut to 63
// characters, ended by a NUL; C and Fortran exponents and the C library's hexadecimal
// forms; integers of at most 1e9 in magnitude; inf, nan and overflow refused.
constexpr text::NumberScanner kParameterNumbers(text::NumberPolicy{
    .separators = " ,\t\n\r",
    .fortranExponent = true,
    .itemLimit = 63,
    .longItem = text::NumberPolicy::LongItem::Cut,
});

// Reads the next free-format item of the file; false at the end.
bool nextItem(InputFile& file, char* token, int capacity, std::size_t& length) {
    int c;
    do {
        c = file.get();
    } while (c != InputFile::kEnd && kParameterNumbers.isSeparator(static_cast<char>(c)));
    if (c == InputFile::kEnd) return false;
    length = 0;
    while (c != InputFile::kEnd && !kParameterNumbers.isSeparator(static_cast<char>(c))) {
        if (length < static_cast<std::size_t>(capacity)) token[length++] = static_cast<char>(c);
        c = file.get();
    }
    return true;
}

bool readInt(InputFile& file, int& value) {
    char token[64];
    std::size_t length = 0;
    return nextItem(file, token, sizeof token, length) &&
           kParameterNumbers.readInt(std::string_view(token, length), value);
}

bool readReal(InputFile& file, double& value) {
    char token[64];
    std::size_t length = 0;
    return nextItem(file, token, sizeof token, length) &&
           kParameterNumbers.readReal(std::string_view(token, length), value);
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
    // The method is optional, and so are words after the four settings: only an integer
    // 1 as the fifth item chooses Newton-Raphson; anything else runs the fast decoupled
    // method.
    if (ok) {
        char token[64];
        std::size_t length = 0;
        int method = 0;
        if (nextItem(file, token, sizeof token, length) &&
            kParameterNumbers.readInt(std::string_view(token, length), method) && method == 1)
            settings.METHOD = 1;
    }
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

void run(PowerFlowModule& m, PowerFlowTrace& trace) {
    m.reset();
    m.files.openAll();
    const bool traced = powerFlowStepsRequested() && trace.open(files::kPowerFlowSteps);
    if (readParameters(m, m.settings)) READPF(m);
    if (traced) {
        trace.begin(m, !m.status.failed());
        m.trace = &trace;
    }
    if (!m.status.failed()) YMATRX(m);
    if (!m.status.failed()) {
        if (m.settings.METHOD == 1)
            NEWTON(m);
        else
            FDLF(m);
    }
    if (!m.status.failed()) PFOUT(m);
    m.trace = nullptr;
    if (traced) trace.end(m);
    m.files.closeAll();
}

} // namespace

void PFLINFLO() {
    PowerFlowModule& m = powerFlowModule();
    PowerFlowTrace trace;
    try {
        run(m, trace);
    } catch (...) {
        m.trace = nullptr;
        // Nothing may cross the boundary to the editor; the status record written so far
        // (if any) stands.
        m.files.closeAll();
    }
}

} // namespace tarvex::engine
