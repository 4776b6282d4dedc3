// A full redraw of the diagram pane, offscreen into an image the size of a large pane
// (1920 x 1080 pixels) showing the diagram's top-left corner: the imported IEEE 300-bus
// case in Power Flow mode with a bus voltage and angle label at every bus (the values of
// the case file's own solution), at true size with every label and at the zooms where the
// texts and then the small pictures are left out. Every element is drawn and every label
// placed, as on the screen; the painter clips what falls outside the pane.
//
// The flow pictures are drawn on the same case solved by the power flow (run once, in a
// temporary folder): the arrows with the loading and voltage colours, at true size with
// the bus voltage labels and with the line flow labels, and the moving arrows at a tick
// of their clock.
#include "editor/DiagramPainter.h"
#include "engine/core/PowerFlow.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/UserInterface.h"
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/draw/ResultDisplay.h"
#include "view/CDetailSurface.h"
#include "view/CPainterSurface.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct SolvedCase {
    CSkemtorDoc doc;
    CSkemtorApp app;
};

SolvedCase& ieee300() {
    static SolvedCase c;
    static const bool loaded = [] {
        std::ifstream in(std::string(TARVEX_CASES_DIR) + "/ieee300cdf.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!CCaseImport::ImportText(text.str(), "ieee300cdf.txt", c.doc, c.app).ok) std::abort();
        for (auto& bus : c.doc.BusArray()) {
            bus->m_pfVoltage = bus->m_voltage;
            bus->m_pfAngle = bus->m_angle;
            bus->m_pfValid = 1;
        }
        for (auto& line : c.doc.LineArray()) {
            line->m_flowP1 = 123.45, line->m_flowQ1 = -12.34, line->m_flowValid1 = 1;
            line->m_flowP2 = -123.4, line->m_flowQ2 = 10.98, line->m_flowValid2 = 1;
        }
        c.app.m_mode = CSkemtorApp::Mode::PowerFlow;
        c.app.m_resultState = CSkemtorApp::kPowerFlowResults;
        return true;
    }();
    (void)loaded;
    return c;
}

// Tells nobody anything: the power flow of the benchmark runs without a screen.
class SilentUserInterface : public CUserInterface {
public:
    void ShowMessage(const std::string& title, const std::string& text, Icon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> AskSaveFileName(const SaveFileRequest&) override { return {}; }
    std::optional<std::string> AskCaseName(const std::string&) override { return {}; }
    void ShowLosses(const Losses&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RedrawAllViews() override {}
    void ShowAnalysisStatus(const std::string&) override {}
};

// The imported case solved by the power flow, its exchange files in a temporary folder.
SolvedCase& ieee300Solved() {
    static SolvedCase c;
    static const bool solved = [] {
        std::ifstream in(std::string(TARVEX_CASES_DIR) + "/ieee300cdf.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!CCaseImport::ImportText(text.str(), "ieee300cdf.txt", c.doc, c.app).ok) std::abort();
        namespace fs = std::filesystem;
        const fs::path previous = fs::current_path();
        const fs::path work = fs::temp_directory_path() / "tarvex-redraw-bench";
        fs::create_directories(work);
        fs::current_path(work);
        c.app.m_mode = CSkemtorApp::Mode::PowerFlow;
        SilentUserInterface ui;
        CPowerFlowCommands(c.doc, c.app, ui, CErrorReporter{{}}, tarvex::engine::PFLINFLO)
            .RunPowerFlow();
        fs::current_path(previous);
        fs::remove_all(work);
        return c.app.m_resultState == CSkemtorApp::kPowerFlowResults;
    }();
    if (!solved) std::abort();
    return c;
}

// The diagram at `zoom` (true size at 96 pixels an inch), as the pane paints it, with
// the bus voltages or (`display`) another choice of labels, and the flow pictures of
// `flows` on the solved case.
void redraw(benchmark::State& state, double zoom, int display = CResultDisplay::kBusVoltages,
            const CFlowDisplay* flows = nullptr) {
    SolvedCase& c = flows ? ieee300Solved() : ieee300();
    c.app.m_displayChoice = display;
    const double pixelsPerUnit = 0.96 * zoom;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(image.rect());
        painter.scale(pixelsPerUnit, -pixelsPerUnit);
        CPainterSurface surface(painter, true);
        CDetailSurface detail(surface, pixelsPerUnit);
        CDiagramPainter::Draw(detail, c.doc, c.app, flows ? *flows : CFlowDisplay{});
    }
}

CFlowDisplay arrowsAndColours(bool moving = false) {
    CFlowDisplay flows;
    flows.arrows = flows.loadingColours = flows.voltageColours = true;
    flows.animated = moving;
    flows.seconds = 1.25;
    return flows;
}

void BM_RedrawIeee300(benchmark::State& state) {
    redraw(state, 1.0);
}
void BM_RedrawIeee300LineFlows(benchmark::State& state) {
    redraw(state, 1.0, CResultDisplay::kLineFlows);
}
void BM_RedrawIeee300WithoutTexts(benchmark::State& state) {
    redraw(state, 0.3);
}
void BM_RedrawIeee300BarsAndBranches(benchmark::State& state) {
    redraw(state, 0.1);
}

void BM_RedrawIeee300SolvedArrowsColours(benchmark::State& state) {
    const CFlowDisplay flows = arrowsAndColours();
    redraw(state, 1.0, CResultDisplay::kBusVoltages, &flows);
}
void BM_RedrawIeee300SolvedArrowsColoursLineFlows(benchmark::State& state) {
    const CFlowDisplay flows = arrowsAndColours();
    redraw(state, 1.0, CResultDisplay::kLineFlows, &flows);
}
void BM_RedrawIeee300SolvedMovingArrows(benchmark::State& state) {
    const CFlowDisplay flows = arrowsAndColours(true);
    redraw(state, 1.0, CResultDisplay::kBusVoltages, &flows);
}
void BM_RedrawIeee300SolvedArrowsColoursWithoutTexts(benchmark::State& state) {
    const CFlowDisplay flows = arrowsAndColours();
    redraw(state, 0.3, CResultDisplay::kBusVoltages, &flows);
}

BENCHMARK(BM_RedrawIeee300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300SolvedArrowsColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300SolvedArrowsColoursLineFlows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300SolvedMovingArrows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300SolvedArrowsColoursWithoutTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300LineFlows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300WithoutTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawIeee300BarsAndBranches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Without a display: the offscreen platform unless another is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
