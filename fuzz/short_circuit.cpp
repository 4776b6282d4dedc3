// libFuzzer target for the short-circuit solver: the input bytes become short.dat in the
// current directory and the whole solver runs on it (reader, islands, sparse sequence
// matrices, fault equations, result files). Any input must end in a status code, never
// a crash or a write outside a table; a zero status must come with rows the editor can
// read, every value a finite number.
#include "fuzz/ScratchDirectory.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Inputs beyond this are cut: a few hundred records reach every path of the reader
// and keep each run short.
constexpr std::size_t kMaxInput = 16384;

void checkResults() {
    std::FILE* buses = std::fopen(tarvex::files::kShortCircuitBuses, "r");
    if (buses == nullptr) std::abort();
    int status = -1;
    if (std::fscanf(buses, "%d", &status) != 1) std::abort();
    if (status == 0) {
        int bus = 0;
        float v[4];
        while (std::fscanf(buses, "%d %f %f %f %f ", &bus, &v[0], &v[1], &v[2], &v[3]) == 5)
            for (float x : v)
                if (!std::isfinite(x)) std::abort();
        if (!std::feof(buses)) std::abort(); // a row the editor could not read
    }
    std::fclose(buses);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CScratchDirectory::Visit scratch;
    if (std::FILE* file = std::fopen(tarvex::files::kShortCircuitInput, "wb")) {
        std::fwrite(data, 1, size < kMaxInput ? size : kMaxInput, file);
        std::fclose(file);
    }
    tarvex::engine::shortcircuit::SHORTCKT();
    checkResults();
    return 0;
}
