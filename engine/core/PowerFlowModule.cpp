#include "engine/core/PowerFlowModule.h"

#include "engine/core/ExchangeFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tarvex::engine {

namespace {

template <typename... Tables> void resizeAll(int rows, Tables&... tables) {
    (tables.resize(rows), ...);
}

// Cases larger than this are counted line by line and read again by the reader.
constexpr std::size_t kPreloadLimit = std::size_t{32} << 20;

// Line feeds in text, found by the C library's search (std::count widens every byte
// to the count's width and is several times slower on a case file).
long lineFeeds(const char* text, std::size_t size) {
    long count = 0;
    const char* end = text + size;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++count;
    return count;
}

// Lines of the case file: one card per line, so no section of it has more cards. A
// missing or unreadable file has none (the reader reports it). The text of a file read
// whole and without error is left in text, with loaded set.
int caseLines(const char* name, std::string& text, bool& loaded) {
    loaded = false;
    text.clear();
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    long lines = 1; // a last line without a line feed
    std::array<char, 16384> buffer;
    bool keep = true;
    for (;;) {
        ssize_t n;
        do {
            n = ::read(fd, buffer.data(), buffer.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) keep = false;
        if (n <= 0) break;
        lines += lineFeeds(buffer.data(), static_cast<std::size_t>(n));
        if (keep && text.size() + static_cast<std::size_t>(n) <= kPreloadLimit)
            text.append(buffer.data(), static_cast<std::size_t>(n));
        else
            keep = false;
        if (lines > kMaxBranches && !keep) break; // every table is at its capacity already
    }
    ::close(fd);
    loaded = keep;
    if (!keep) text.clear();
    return static_cast<int>(std::min<long>(lines, kMaxBranches));
}

} // namespace

PowerFlowModule::PowerFlowModule() {
    size(kInitialRows);
}

void PowerFlowModule::reset() {
    bool loaded = false;
    size(caseLines(files::kCaseFile, caseText, loaded));
    preloadedCase = loaded ? &caseText : nullptr;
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
