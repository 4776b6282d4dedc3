#include "engine/core/PowerFlowModule.h"

#include "engine/core/ExchangeFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace tarvex::engine {

namespace {

template <typename... Tables> void resizeAll(int rows, Tables&... tables) {
    (tables.resize(rows), ...);
}

// Lines of the case file: one card per line, so no section of it has more cards. A
// missing or unreadable file has none (the reader reports it).
int caseLines(const char* name) {
    const int fd = ::open(name, O_RDONLY);
    if (fd < 0) return 0;
    long lines = 1; // a last line without a line feed
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        lines += std::count(buffer.data(), buffer.data() + n, '\n');
        if (lines > kMaxBranches) break; // every table is at its capacity already
    }
    ::close(fd);
    return static_cast<int>(std::min<long>(lines, kMaxBranches));
}

} // namespace

PowerFlowModule::PowerFlowModule() {
    size(kInitialRows);
}

void PowerFlowModule::reset() {
    size(caseLines(files::kCaseFile));
}

void PowerFlowModule::size(int rows) {
    network = PowerFlowNetwork{};
    resizeAll(rows, network.EXTNUM, network.BTYPE, network.VDES, network.ANG0, network.PLOAD,
              network.QLOAD, network.PGEN, network.QGEN, network.BUSAREA, network.BUSZONE,
              network.GENBUS, network.GENV, network.QMIN, network.QMAX, network.SHBUS, network.SHG,
              network.SHB);
    network.INTIDX.resize(kMaxBusNumber); // by external number
    branches.NBR = 0;
    resizeAll(rows, branches.FROMB, branches.TOB, branches.BR_R, branches.BR_X, branches.BR_B,
              branches.RATE1, branches.TAP, branches.PHS, branches.BRAREA, branches.BRZONE);
    admittance.NMBR = 0;
    resizeAll(rows, admittance.PERM, admittance.IPERM, admittance.GDIAG, admittance.BDIAG,
              admittance.BPDG, admittance.PSCH, admittance.QSCH, admittance.GIJ, admittance.BIJ,
              admittance.GFT, admittance.BFT, admittance.GTF, admittance.BTF, admittance.INVX,
              admittance.SHFR_G, admittance.SHFR_B, admittance.SHTO_G, admittance.SHTO_B,
              admittance.MBR, admittance.BPOFF, admittance.BOFF);
    solution = PowerFlowSolution{};
    resizeAll(rows, solution.VMAG, solution.VANG, solution.BTYPE, solution.PGEN, solution.QGEN,
              solution.PCALC, solution.QCALC, solution.COSD, solution.SIND);
    settings = PowerFlowSettings{};
    // B' and B'': one diagonal per bus but the swing, two off-diagonals per branch.
    factors.NZ = 0;
    resizeAll(3 * rows, factors.IROW, factors.JCOL, factors.IROW0, factors.JCOL0, factors.VALBP,
              factors.VALBPP, factors.VALBPP0);
    const int buses = std::min(rows, kMaxBuses);
    factors.BPSOLVER.reserve(kStoragePerBus * buses, buses);
    factors.BPPSOLVER.reserve(kStoragePerBus * buses, buses);
    status.reset();
}

void PowerFlowRun::fail(int code) {
    if (status.failed()) return;
    status.fail(code);
    writeStatusRecord(files.bus, code);
}

void writeStatusRecord(EngineFile& file, int code) {
    Record record;
    record.blanks(3).integer(code, 4);
    file.write(record);
}

} // namespace tarvex::engine
