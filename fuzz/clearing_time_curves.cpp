// Feeds arbitrary bytes to the plot pane as the files a critical clearing time search
// leaves: the input is split at lines "@@" into cctcurves.dat (the two clearing times and
// the search's settings), cctstable.dat and cctunstable.dat (the runs either side of the
// critical time); dyplot.dat is the in-step run's, as after a search, and no newer than
// cctcurves.dat, so the pane overlays the two runs. The pane draws the overlay at a few
// sizes; the critical time is looked up as the equal-area picture does. Whatever the
// files hold, the picture must stay on the pane and print no "nan" or "inf".
#include "fuzz/ScratchDirectory.h"

#include "fuzz/PaneSurface.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/ClearingTimeCurves.h"
#include "model/SkemtorApp.h"
#include "view/VoltagePlotDrawing.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

struct PaneSize {
    int width, height;
};
// A usual pane, the smallest that holds the axes, one too small for them, a large one.
constexpr PaneSize kSizes[] = {{400, 300}, {71, 31}, {54, 12}, {2000, 1500}};

constexpr std::string_view kSeparator = "\n@@\n";

// The next part of `bytes`, up to the separator (or the end), which is consumed.
std::string_view nextPart(std::string_view& bytes) {
    const std::size_t at = bytes.find(kSeparator);
    const std::string_view part = bytes.substr(0, at);
    bytes =
        at == std::string_view::npos ? std::string_view{} : bytes.substr(at + kSeparator.size());
    return part;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CScratchDirectory::Visit scratch;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view times = nextPart(bytes);
    const std::string_view stable = nextPart(bytes);
    const std::string_view unstable = nextPart(bytes);
    WriteInputFile(tarvex::files::kTransientPlot, stable);
    WriteInputFile(CClearingTimeCurves::kStableFile, stable);
    WriteInputFile(CClearingTimeCurves::kUnstableFile, unstable);
    WriteInputFile(CClearingTimeCurves::kTimesFile, times);
    std::error_code error;
    std::filesystem::last_write_time(
        tarvex::files::kTransientPlot,
        std::filesystem::last_write_time(CClearingTimeCurves::kTimesFile, error), error);

    // The settings line of the seeds, so the look-up reaches its comparison.
    (void)CClearingTimeCurves::CriticalTime(".", "fault 1 7 5 start 0.000000 step 0.005000 "
                                                 "time 1.000000");
    CVoltagePlotDrawing drawing(".", [](int) {});
    CPaneSurface pane;
    CSkemtorApp app;
    app.m_resultState = CSkemtorApp::kTransientResults;
    for (const int buses : {3, 1}) {
        app.m_plotVariableCount = buses;
        for (int k = 0; k < buses; ++k)
            app.m_plotVariables[static_cast<std::size_t>(k)] = "Bus " + std::to_string(k + 1);
        for (const PaneSize& paneSize : kSizes)
            drawing.Draw(pane, app, paneSize.width, paneSize.height);
    }
    return 0;
}
