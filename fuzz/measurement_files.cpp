// Feeds arbitrary bytes to the weighted least squares estimator as its measurement file
// measure.dat and its settings file parameter.dat, with a small valid case as
// pfinput.dat, all in the current directory. Bytes before the first NUL byte of the
// input are parameter.dat and the rest measure.dat; an input without a NUL byte is
// measure.dat alone with the default settings. Whatever the files say, the run must end
// with a status record in Zhat.dat, never a crash.
#include "fuzz/ScratchDirectory.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Wls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Three buses, a transformer with an off-nominal tap, a generator with reactive limits.
const char* const kCase =
    "THREE BUS TEACHING CASE        100.0\n"
    "BUS DATA FOLLOWS\n"
    "   1 LOAD          1000  0 1.0000   0.00    80.00     30.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   2 SWING         1000  3 1.0500   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0500     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   3 HILL          1000  2 1.0200   0.00    20.00     10.00   60.00    0.00     0.0 "
    "1.0200   50.00  -20.00     0.0  0.0500 0000 0000\n"
    "-999\n"
    "BRANCH DATA FOLLOWS\n"
    "   1    2  1000 0 0  0.020000   0.060000  0.06000   100 00000 00000 0000 0  1.0000    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "   2    3  1000 0 1  0.000000   0.100000  0.00000    80 00000 00000 0000 0  0.9500    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "   1    3  1000 0 0  0.010000   0.040000  0.02000    50 00000 00000 0000 0  1.0000    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "-999\n"
    "LOSS ZONES FOLLOWS\n-99\nINTERCHANGE DATA FOLLOWS\n-9\nTIE LINES FOLLOWS\n-999\n"
    "END OF DATA\n";

// An iteration limit in the millions is a run asked for, not a fault, but does not fit a
// short fuzz run: such settings are left out. INOISE and MAXITW are the first two items.
bool asksForLongRun(const std::uint8_t* data, std::size_t size) {
    constexpr long kMostIterations = 100;
    const auto separator = [](char c) {
        return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
    };
    std::size_t i = 0;
    for (int item = 0; item < 2; ++item) {
        while (i < size && separator(static_cast<char>(data[i]))) ++i;
        std::string text;
        while (i < size && !separator(static_cast<char>(data[i])) && text.size() < 63)
            text += static_cast<char>(data[i++]);
        if (item == 1) return std::strtol(text.c_str(), nullptr, 10) > kMostIterations;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CScratchDirectory::Visit scratch;
    const void* nul = std::memchr(data, 0, size);
    const std::size_t split = nul ? static_cast<const std::uint8_t*>(nul) - data : 0;
    if (nul) {
        if (asksForLongRun(data, split)) return 0;
        WriteInputFile(tarvex::files::kEstimatorParameters, data, split);
        WriteInputFile(tarvex::files::kMeasurements, data + split + 1, size - split - 1);
    } else {
        const char* const settings = "    0        20  0.001 \n";
        WriteInputFile(tarvex::files::kEstimatorParameters, settings, std::strlen(settings));
        WriteInputFile(tarvex::files::kMeasurements, data, size);
    }
    WriteInputFile(tarvex::files::kCaseFile, kCase, std::strlen(kCase));
    std::remove(tarvex::files::kMeasurementEstimates);
    tarvex::engine::WLSEST();
    int status = -1;
    std::FILE* zhat = std::fopen(tarvex::files::kMeasurementEstimates, "rb");
    if (zhat == nullptr) std::abort();
    const bool hasStatus = std::fscanf(zhat, "%d", &status) == 1;
    std::fclose(zhat);
    if (!hasStatus) std::abort();
    return 0;
}
