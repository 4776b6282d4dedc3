// libFuzzer target for the meter placement's readers: the input bytes, split at the first
// two NUL bytes, become pfinput.dat, measure.dat and costmeas.dat in the current
// directory and MPLMAIN runs on them. Any input must end in a status in addmeas.sts
// (and addmeas.out only with status 0), never a crash or a write outside a table.
#include "fuzz/ScratchDirectory.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CScratchDirectory::Visit scratch;
    const char* names[3] = {tarvex::files::kCaseFile, tarvex::files::kMeasurements,
                            tarvex::files::kMeterCost};
    std::size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t end = start;
        while (end < size && (part == 2 || data[end] != 0)) ++end;
        WriteInputFile(names[part], data + start, end - start);
        start = end < size ? end + 1 : size;
    }
    tarvex::engine::MPLMAIN();
    return 0;
}
