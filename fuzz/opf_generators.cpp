// libFuzzer target for the optimal power flow's generator file: the input bytes become
// opfinputgen.dat beside a fixed nine-bus case with three generators, and the whole
// optimal power flow runs on it (reader, dispatch programs, power flows, limit
// constraints, report). Any input must end in a status code, never a crash, a hang or a
// write outside a table.
#include "fuzz/ScratchDirectory.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/opf/Opf.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The optimal power flow example as the editor writes it (examples/optimal-power-flow.tvx).
const char* const kCase = "NINE BUS DISPATCH              100.0\n"
                          "BUS DATA FOLLOWS\n"
                          "   1 GEN1 16.5KV   0000  3 1.0400   0.00     0.00      0.00    0.00    "
                          "0.00     0.0 1.0400     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "   2 GEN2 18KV     0000  2 1.0250   0.00     0.00      0.00  163.00    "
                          "0.00     0.0 1.0250  100.00 -100.00     0.0  0.0000 0000 0000\n"
                          "   3 GEN3 13.8KV   0000  2 1.0250   0.00     0.00      0.00   85.00    "
                          "0.00     0.0 1.0250  100.00 -100.00     0.0  0.0000 0000 0000\n"
                          "   4 BUS 4         0000  0 1.0000   0.00     0.00      0.00    0.00    "
                          "0.00     0.0 1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "   5 LOAD A        0000  0 1.0000   0.00   125.00     50.00    0.00    "
                          "0.00     0.0 1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "   6 LOAD B        0000  0 1.0000   0.00    90.00     30.00    0.00    "
                          "0.00     0.0 1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "   7 BUS 7         0000  0 1.0000   0.00     0.00      0.00    0.00    "
                          "0.00     0.0 1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "   8 LOAD C        0000  0 1.0000   0.00   100.00     35.00    0.00    "
                          "0.00     0.0 1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "   9 BUS 9         0000  0 1.0000   0.00     0.00      0.00    0.00    "
                          "0.00     0.0 1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
                          "-999\n"
                          "BRANCH DATA FOLLOWS\n"
                          "   1    4  0000 0 1  0.000000   0.057600  0.00000   250 00000 00000 "
                          "0000 0  1.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   2    7  0000 0 1  0.000000   0.062500  0.00000   200 00000 00000 "
                          "0000 0  1.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   3    9  0000 0 1  0.000000   0.058600  0.00000   150 00000 00000 "
                          "0000 0  1.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   4    5  0000 0 0  0.010000   0.085000  0.17600   100 00000 00000 "
                          "0000 0  0.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   4    6  0000 0 0  0.017000   0.092000  0.15800   100 00000 00000 "
                          "0000 0  0.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   5    7  0000 0 0  0.032000   0.161000  0.30600    60 00000 00000 "
                          "0000 0  0.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   6    9  0000 0 0  0.039000   0.170000  0.35800   100 00000 00000 "
                          "0000 0  0.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   7    8  0000 0 0  0.008500   0.072000  0.14900   100 00000 00000 "
                          "0000 0  0.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "   8    9  0000 0 0  0.011900   0.100800  0.20900   100 00000 00000 "
                          "0000 0  0.0000    0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
                          "-999\n"
                          "LOSS ZONES FOLLOWS\n"
                          "-99\n"
                          "INTERCHANGE DATA FOLLOWS\n"
                          "-9\n"
                          "TIE LINES FOLLOWS\n"
                          "-999\n"
                          "END OF DATA\n"
                          "\n";

// Inputs longer than this hold nothing a shorter one could not; cutting them keeps each
// run quick.
constexpr std::size_t kMaxInput = 4096;

} // namespace

// libFuzzer calls this once before any run; KeepFindingsHere puts an -artifact_prefix naming the
// starting directory right after the program name, unless the command line already has one, so a
// crash input is saved there and not in the scratch directory that each run enters.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The size test comes before the scratch visit, so an oversized input costs no directory
    // change and no file writes: a 5000-byte input returns at once, while one of exactly 4096
    // bytes still runs because the test is strictly greater.
    if (size > kMaxInput) return 0;
    // Every file name below is relative, so it resolves inside the scratch directory from here
    // until this object's destructor restores the previous working directory, after OPFMAIN has
    // returned. The first Visit in a process creates the directory with mkdtemp, and uses the
    // working directory itself if that fails.
    const CScratchDirectory::Visit scratch;
    // The bytes go out unchanged, NULs included, under the generator file's name; an empty input
    // leaves an empty file.
    WriteInputFile(tarvex::files::kGeneratorCosts, data, size);
    // The fixed case is rewritten on every run, so nothing a previous run left in the scratch
    // directory reaches this one. The length leaves out the string's terminating NUL.
    WriteInputFile(tarvex::files::kCaseFile, kCase, std::char_traits<char>::length(kCase));
    const char parameters[] = "   20  1.000000e-03 1.000000e-03  1\n";
    // sizeof counts the array's terminating NUL, so subtracting one makes the file end at the
    // newline.
    WriteInputFile(tarvex::files::kPowerFlowParameters, parameters, sizeof parameters - 1);
    // OPFMAIN reads all three files from the current directory, so it has to run while the scratch
    // visit is still in scope. Its status is not read here: a run counts as a finding only if it
    // crashes, trips a sanitizer or hangs.
    tarvex::engine::OPFMAIN();
    // libFuzzer expects zero from each run, and every input that gets this far returns it.
    return 0;
}
