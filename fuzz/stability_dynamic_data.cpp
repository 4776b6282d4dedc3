// libFuzzer target for the transient stability program's dynamic data file: the input
// bytes become dyinput.dat beside the solved nine-bus case and the settings of a short
// line-fault run, and TSMAIN runs on them (reader, machine checks, initialization,
// steps, dyplot.dat). Any input must end in a status code, never a crash, a hang or a
// write outside a table.
#include "fuzz/ScratchDirectory.h"
#include "fuzz/StabilityInputs.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/stability/Stability.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Inputs longer than this hold nothing a shorter one could not; cutting them keeps each
// run quick.
constexpr std::size_t kMaxInput = 4096;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const CScratchDirectory::Visit scratch;
    WriteInputFile(tarvex::files::kCaseFile, stability_inputs::kCase);
    WriteInputFile(tarvex::files::kAdmittanceListing, stability_inputs::kAdmittances);
    WriteInputFile(tarvex::files::kTransientParameters, stability_inputs::kSettings);
    WriteInputFile(tarvex::files::kDynamicData, data, size);
    tarvex::engine::stability::TSMAIN();
    return 0;
}
