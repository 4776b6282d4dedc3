// libFuzzer target for the transient stability program's settings file: the input bytes
// become TSparameter.dat beside the solved nine-bus case and its classical dynamic data,
// and TSMAIN runs on them (settings reader, plot list, fault switching, steps,
// dyplot.dat). Any input must end in a status code, never a crash, a hang or a write
// outside a table.
#include "fuzz/ScratchDirectory.h"
#include "fuzz/StabilityInputs.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/stability/Stability.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

namespace st = tarvex::engine::stability;

constexpr std::size_t kMaxInput = 4096;
// The program accepts up to a million steps, which is correct but takes minutes under
// the sanitizers; settings that ask for more steps than this are read (the reader is
// what is being tested here) but not simulated.
constexpr double kMaxSteps = 20.0;

// The settings as the program reads them, on a module of its own.
bool quickRun() {
    static st::StabilityModule module;
    module.reset();
    st::TSCASE(module.caseData, module.run);
    st::TSPARM(module.caseData, module.settings, module.run);
    return module.run.status.failed() || module.settings.TMAX / module.settings.DT <= kMaxSteps;
}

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
    WriteInputFile(tarvex::files::kDynamicData, stability_inputs::kDynamicData);
    WriteInputFile(tarvex::files::kTransientParameters, data, size);
    if (quickRun()) st::TSMAIN();
    return 0;
}
