// Feeds arbitrary bytes to the plot pane as its result files: the same bytes become
// busotp.dat (the voltage profile after a power flow) and dyplot.dat (the swing curves
// after a transient stability run) in the current directory, then the equal-area
// picture's file, and the pane draws every picture at a few sizes. Whatever the files hold, the
// pictures must stay on the pane and print no "nan" or "inf".
#include "fuzz/ScratchDirectory.h"

#include "fuzz/PaneSurface.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/EqualAreaFile.h"
#include "model/SkemtorApp.h"
#include "view/VoltagePlotDrawing.h"

#include <cstdint>
#include <cstdio>

namespace {

struct PaneSize {
    int width, height;
};
// A usual pane, the smallest that holds the axes, one too small for them, a large one.
constexpr PaneSize kSizes[] = {{400, 300}, {71, 31}, {54, 12}, {2000, 1500}};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    CScratchDirectory::KeepFindingsHere(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CScratchDirectory::Visit scratch;
    WriteInputFile(tarvex::files::kBusResults, data, size);
    WriteInputFile(tarvex::files::kTransientPlot, data, size);
    CVoltagePlotDrawing drawing(".", [](int) {});
    CPaneSurface pane;
    CSkemtorApp app;
    for (const int switchValue : {1, CSkemtorApp::kSkipErrorCode}) {
        app.m_resultFileSwitch = switchValue;
        for (const int buses : {3, 102}) {
            app.m_powerFlowBusCount = buses;
            for (const PaneSize& paneSize : kSizes) {
                app.m_resultState = CSkemtorApp::kPowerFlowResults;
                drawing.Draw(pane, app, paneSize.width, paneSize.height);
            }
        }
    }
    for (const PaneSize& paneSize : kSizes) {
        app.m_resultState = CSkemtorApp::kTransientResults;
        drawing.Draw(pane, app, paneSize.width, paneSize.height);
    }
    // The same bytes as the equal-area picture's file, which the pane draws instead.
    WriteInputFile(CEqualAreaFile::kFile, data, size);
    for (const PaneSize& paneSize : kSizes)
        drawing.Draw(pane, app, paneSize.width, paneSize.height);
    return 0;
}
