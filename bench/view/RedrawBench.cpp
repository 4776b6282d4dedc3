// A full redraw of the diagram pane, offscreen into an image the size of a large pane
// (1920 x 1080 pixels) showing the diagram's top-left corner: the imported IEEE 300-bus
// case in Power Flow mode with a bus voltage and angle label at every bus (the values of
// the case file's own solution), at true size with every label and at the zooms where the
// texts and then the small pictures are left out. Every element is drawn and every label
// placed, as on the screen; the painter clips what falls outside the pane.
#include "editor/DiagramPainter.h"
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

#include <cstdlib>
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

// The diagram at `zoom` (true size at 96 pixels an inch), as the pane paints it, with
// the bus voltages or (`display`) another choice of labels.
void redraw(benchmark::State& state, double zoom, int display = CResultDisplay::kBusVoltages) {
    SolvedCase& c = ieee300();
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
        CDiagramPainter::Draw(detail, c.doc, c.app);
    }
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

BENCHMARK(BM_RedrawIeee300)->Unit(benchmark::kMillisecond);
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
