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

void writeFile(const char* name, const void* data, std::size_t size) {
    if (std::FILE* file = std::fopen(name, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

void writeText(const char* name, const char* text) {
    writeFile(name, text, std::char_traits<char>::length(text));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const CScratchDirectory::Visit scratch;
    writeText(tarvex::files::kCaseFile, stability_inputs::kCase);
    writeText(tarvex::files::kAdmittanceListing, stability_inputs::kAdmittances);
    writeText(tarvex::files::kTransientParameters, stability_inputs::kSettings);
    writeFile(tarvex::files::kDynamicData, data, size);
    tarvex::engine::stability::TSMAIN();
    return 0;
}
