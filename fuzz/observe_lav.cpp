// libFuzzer target for the observability analysis and the least absolute value
// estimator: the input holds a measurement file and a case file separated by a line
// "%%" (without one, the whole input is the measurement file and the case is empty).
// OBSERV and LAVEST both run on them; any input must end in a status code, never a
// crash or a write outside a table.
#include "fuzz/ScratchDirectory.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Observability.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CScratchDirectory::Visit scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t separator = input.find("\n%%\n");
    const std::string_view measurements = input.substr(0, separator);
    const std::string_view network =
        separator == std::string_view::npos ? std::string_view{} : input.substr(separator + 4);
    WriteInputFile(tarvex::files::kMeasurements, measurements);
    WriteInputFile(tarvex::files::kCaseFile, network);
    // Few Gauss-Newton steps keep each input quick.
    WriteInputFile(tarvex::files::kEstimatorParameters, "    0         5  0.0001 \n");
    tarvex::engine::OBSERV();
    tarvex::engine::LAVEST();
    return 0;
}
