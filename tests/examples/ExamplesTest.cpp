/*
 * Checks the committed example documents as a set. It checks that the documents and their source
 * files match the expected names, that regenerating from the sources reproduces each committed
 * file byte for byte, that each diagram passes the layout check, that each opens with a case name,
 * base and connected-looking network, and that each runs the real power-flow engine with no
 * messages and with voltages and flows in range. The imported standard cases are left to their own
 * test through exampleNames.
 */
#include "engine/core/PowerFlow.h"
#include "examples/generator/ExampleGenerator.h"
#include "examples/generator/LayoutCheck.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/examples/ExampleFiles.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using namespace tarvex::test;

namespace {

// The examples the program draws from a source file; run.sh opens ieee14. The standard
// cases imported from data/cases are tested in StandardCaseExamplesTest.
const std::set<std::string> kExpectedExamples = {
    "five-bus",           "ieee14",        "observability",    "one-machine-infinite-bus",
    "optimal-power-flow", "short-circuit", "state-estimation", "three-bus",
    "transient-3-machine"};

// The .tvx set must be the source examples plus the imported cases, while the .txt sources must be
// exactly the source examples, so an imported case has no source text.
TEST(ExamplesTest, EveryExampleHasItsSourceAndNoOther) {
    std::set<std::string> sources;
    for (const auto& entry : fs::directory_iterator(exampleSourceDir()))
        if (entry.path().extension() == ".txt") sources.insert(entry.path().stem().string());
    std::set<std::string> expected = kExpectedExamples;
    for (const ImportedExample& imported : importedExamples()) expected.insert(imported.name);
    const std::vector<std::string> names = allExampleNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(sources, kExpectedExamples);
}

// The generator writes into a temporary folder, and each output is compared with the committed
// copy of the same file name.
TEST(ExamplesTest, CommittedDocumentsAreWhatTheGeneratorWritesNow) {
    ScopedWorkDir dir;
    const CExampleGenerator::Report report =
        CExampleGenerator::GenerateAll(exampleSourceDir(), dir.path());
    // Each generator error is reported on its own, so one bad source does not hide the others.
    for (const std::string& error : report.errors) ADD_FAILURE() << error;
    ASSERT_EQ(report.written.size(), kExpectedExamples.size());
    for (const fs::path& written : report.written) {
        const std::string committed = readFileText(examplesDir() / written.filename());
        // An empty read of the committed file stops the test before a comparison that would report
        // a mere difference.
        ASSERT_FALSE(committed.empty()) << written.filename();
        EXPECT_TRUE(readFileText(written) == committed)
            << written.filename() << " differs from its source; run tarvex-make-examples";
    }
}

TEST(ExamplesTest, DiagramsHaveNoCrossingsOrCoveredLabels) {
    for (const std::string& name : exampleNames()) {
        CSkemtorDoc doc;
        CSkemtorApp app;
        // The layout check runs only on documents that opened without a message.
        ASSERT_EQ(openExample(name, doc, app), "") << name;
        for (const std::string& blemish : CLayoutCheck::Check(doc))
            ADD_FAILURE() << name << ": " << blemish;
    }
}

TEST(ExamplesTest, EveryExampleOpensWithItsCaseAndNetwork) {
    for (const std::string& name : exampleNames()) {
        CSkemtorDoc doc;
        CSkemtorApp app;
        // The base is cleared first, so the 100 checked below must come from the file.
        app.m_mvaBase = 0.0;
        EXPECT_EQ(openExample(name, doc, app), "") << name;
        EXPECT_EQ(app.m_mvaBase, 100.0) << name;
        // The case name is padded with spaces to 31 characters.
        EXPECT_EQ(app.m_caseName.size(), 31u) << name;
        EXPECT_EQ(app.m_caseName.back(), ' ') << name;
        EXPECT_GE(doc.GetBusCount(), 2) << name; // one machine against an infinite bus has two
        // A connected network of n buses needs at least n-1 branches.
        EXPECT_GE(doc.GetLineCount(), doc.GetBusCount() - 1) << name;
    }
}

// The Run power flow command with the real engine, as the program runs it on a
// freshly opened example.
TEST(ExamplesTest, PowerFlowRunsCleanlyOnEveryExample) {
    for (const std::string& name : exampleNames()) {
        SCOPED_TRACE(name);
        CSkemtorDoc doc;
        CSkemtorApp app;
        ASSERT_EQ(openExample(name, doc, app), "");
        // The work directory is entered per example, so the files each run writes stay out of the
        // others' way.
        ScopedWorkDir dir;
        app.m_mode = CSkemtorApp::Mode::PowerFlow;
        FakeUserInterface ui;
        const CErrorReporter errors{{}};
        CPowerFlowCommands(doc, app, ui, errors, tarvex::engine::PFLINFLO).RunPowerFlow();
        // Any message shown to the user counts as a failure.
        for (const auto& message : ui.messages)
            ADD_FAILURE() << message.title << ": " << message.text;
        EXPECT_EQ(app.m_resultState, CSkemtorApp::kPowerFlowResults);
        for (const auto& bus : doc.BusArray()) {
            EXPECT_EQ(bus->m_pfValid, 1) << "bus " << bus->m_number;
            // Each bus voltage must lie strictly between 0.94 and 1.1.
            EXPECT_GT(bus->m_pfVoltage, 0.94) << "bus " << bus->m_number;
            EXPECT_LT(bus->m_pfVoltage, 1.1) << "bus " << bus->m_number;
        }
        for (const auto& line : doc.LineArray()) {
            // Both end flags must be set, which is a sum of 2 when each is 1.
            EXPECT_EQ(line->m_flowValid1 + line->m_flowValid2, 2)
                << "branch " << line->m_bus1 << "-" << line->m_bus2;
            EXPECT_EQ(line->m_withinLimit, 1)
                << "branch " << line->m_bus1 << "-" << line->m_bus2 << " above its rating";
        }
    }
}

} // namespace
