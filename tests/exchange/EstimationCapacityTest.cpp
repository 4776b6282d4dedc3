// The editor's bus limits of the state estimation commands against what the engines
// hold: every network a command lets through is analysed by the real engine, and the
// first one above is refused with error 101 before any file is written.
#include "engine/estimation/EstimationLimits.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Observability.h"
#include "exchange/ErrorReporter.h"
#include "exchange/LavCommands.h"
#include "exchange/ObservabilityCommands.h"
#include "exchange/WlsCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// Buses 1..n in a chain from the slack bus 1, with a voltage meter at every bus and a
// flow meter on every line, all reading the flat state (V = 1, no flow).
void chainWithMeters(CSkemtorDoc& doc, CSkemtorApp& app, int n) {
    // Bus k sits at x = 100·k. Bus 1 is the only slack bus, and every bus gets its own voltage
    // meter.
    for (int k = 1; k <= n; ++k) {
        auto bus = std::make_unique<CBus>(100 * k, 0, 1, doc.NextBusNumber());
        bus->m_type = k == 1 ? CBus::kSlack : CBus::kLoad;
        bus->m_voltage = 1.0;
        doc.AddBus(std::move(bus));
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, k, 1.0, 0.004));
    }
    // There are n − 1 lines, each joining bus k to bus k + 1. For n = 1 the loop adds no line and
    // no flow meter.
    for (int k = 1; k < n; ++k) {
        const CPointL points[2] = {{0, 0}, {10, 0}};
        auto line = std::make_unique<CLine>(points, 2, k, 1, k + 1, 1, app);
        line->m_r = 0.01;
        line->m_x = 0.1;
        line->m_tap = 1.0;
        doc.AddLine(std::move(line));
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, k, k + 1, 0.0, 0.0, 0.008));
    }
}

enum class Analysis { Wls, Lav, Observability };

struct Outcome {
    int resultState = 0;
    std::vector<std::string> messages;
    bool wroteFiles = false;
};

// Each run gets a fresh working directory, so a measure.dat left by an earlier run cannot make
// wroteFiles true. The catalogue holds only code 101, so any other error code would show up as the
// fallback text rather than passing unnoticed.
Outcome run(Analysis analysis, int buses) {
    ScopedWorkDir dir;
    writeFileText("tvx.err", "101 Too many buses.\n");
    CSkemtorDoc doc;
    CSkemtorApp app;
    app.m_mode = CSkemtorApp::Mode::StateEstimation;
    app.m_tolerance = 1e-4;
    app.SetCaseName("CAPACITY");
    chainWithMeters(doc, app, buses);
    FakeUserInterface ui;
    // With no install directories, the catalogue written just above is the only one the reporter
    // reads.
    const CErrorReporter errors{std::vector<std::filesystem::path>{}};
    switch (analysis) {
    case Analysis::Wls:
        CWlsCommands(doc, app, ui, errors).RunWlsEstimation();
        break;
    case Analysis::Lav:
        CLavCommands(doc, app, ui, errors, tarvex::engine::LAVEST).RunLavEstimation();
        break;
    case Analysis::Observability:
        CObservabilityCommands(doc, app, ui, errors, tarvex::engine::OBSERV).RunObservability();
        break;
    }
    Outcome result;
    result.resultState = app.m_resultState;
    // The text of ERROR.LOG is appended to every message, so a failing expectation also prints
    // what the engine logged.
    for (const auto& m : ui.messages) result.messages.push_back(m.text + readFileText("ERROR.LOG"));
    // measure.dat is taken as the sign that the command got as far as writing the engine's input
    // files.
    result.wroteFiles = std::filesystem::exists("measure.dat");
    return result;
}

TEST(EstimationCapacity, EveryNetworkLetThroughIsAnalysedAndTheNextIsRefused) {
    using tarvex::engine::kEstimatorMaxBuses;
    using tarvex::engine::kObservabilityMaxBuses;
    const struct {
        const char* name;
        Analysis analysis;
        int limit;
        int resultState;
    } cases[] = {
        {"WLS", Analysis::Wls, kEstimatorMaxBuses, CSkemtorApp::kWlsResults},
        {"LAV", Analysis::Lav, kEstimatorMaxBuses, CSkemtorApp::kLavResults},
        {"observability", Analysis::Observability, kObservabilityMaxBuses, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A network with exactly as many buses as the limit must pass through without any message
        // and must leave the analysis's result state set.
        const Outcome largest = run(c.analysis, c.limit);
        // The streamed messages[0] is evaluated only when the expectation fails, that is, when at
        // least one message exists.
        EXPECT_TRUE(largest.messages.empty()) << largest.messages[0];
        EXPECT_EQ(largest.resultState, c.resultState);

        // One bus over the limit must give exactly one message, error 101, with no input file
        // written and the result state left at 0.
        const Outcome above = run(c.analysis, c.limit + 1);
        ASSERT_EQ(above.messages.size(), 1u);
        EXPECT_EQ(above.messages[0], "Error: 101.  Too many buses.\n");
        EXPECT_FALSE(above.wroteFiles);
        EXPECT_EQ(above.resultState, 0);
    }
}

} // namespace
