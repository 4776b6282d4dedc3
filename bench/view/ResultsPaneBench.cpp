// The results pane on the IEEE 300-bus example solved by the power flow: reading the
// result files into the tables, filling the pane with them and painting it (a pane of
// 1400 x 350 pixels below the diagram), and what every redraw of the diagram costs the
// pane: finding the rows of the element selected on the diagram.
#include "engine/core/PowerFlow.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultTables.h"
#include "exchange/UserInterface.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "view/CResultElementSelection.h"
#include "view/CResultsPane.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Nobody to answer: a message means the run failed.
class SilentUserInterface : public CUserInterface {
public:
    void ShowMessage(const std::string& title, const std::string& text, Icon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        std::abort();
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

struct SolvedExample {
    CSkemtorDoc doc;
    CSkemtorApp app;
    fs::path dir;
};

// examples/ieee300.tvx solved in a folder of its own, which becomes the working one.
SolvedExample& ieee300() {
    static SolvedExample c;
    static const bool solved = [] {
        if (!CDocumentFile::Load(fs::path(TARVEX_EXAMPLES_DIR) / "ieee300.tvx", c.doc, c.app).ok)
            std::abort();
        c.dir = fs::temp_directory_path() / ("tarvex-results-bench-" + std::to_string(::getpid()));
        fs::create_directories(c.dir);
        fs::current_path(c.dir);
        std::atexit([] {
            std::error_code ignored;
            fs::current_path(fs::temp_directory_path(), ignored);
            fs::remove_all(c.dir, ignored);
        });
        SilentUserInterface ui;
        c.app.m_mode = CSkemtorApp::Mode::PowerFlow;
        CPowerFlowCommands(c.doc, c.app, ui, CErrorReporter(std::vector<fs::path>{}), [] {
            tarvex::engine::PFLINFLO();
        }).RunPowerFlow();
        if (c.app.m_resultState != CSkemtorApp::kPowerFlowResults) std::abort();
        return true;
    }();
    (void)solved;
    return c;
}

void BM_ResultTablesIeee300(benchmark::State& state) {
    SolvedExample& c = ieee300();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto tables = ResultTablesOf(c.doc, c.app, c.dir);
        rows = tables[0].rows.size() + tables[1].rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ResultsPaneFillAndPaintIeee300(benchmark::State& state) {
    SolvedExample& c = ieee300();
    const auto tables = ResultTablesOf(c.doc, c.app, c.dir);
    CResultsPane pane;
    pane.resize(1400, 350);
    pane.show();
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pane.SetTables(tables, QStringLiteral("Power Flow"));
        pane.render(&image);
    }
}

// A bus near the end of the table selected on the diagram: the rows found and selected.
void BM_ResultsPaneFollowsTheDiagramIeee300(benchmark::State& state) {
    SolvedExample& c = ieee300();
    CResultsPane pane;
    pane.resize(1400, 350);
    pane.show();
    pane.SetTables(ResultTablesOf(c.doc, c.app, c.dir), QStringLiteral("Power Flow"));
    CBus* bus = c.doc.GetBus(c.doc.GetBusCount() - 1);
    bus->SetSelected(1);
    for (auto _ : state) {
        pane.ShowElement(CResultElementSelection::Selected(c.doc));
        pane.ShowElement({}); // cleared again, so every round finds the rows anew
    }
    bus->SetSelected(0);
}

BENCHMARK(BM_ResultTablesIeee300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsPaneFillAndPaintIeee300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsPaneFollowsTheDiagramIeee300)->Unit(benchmark::kMillisecond);

} // namespace
