// Every analysis on the IEEE 118 and 300-bus cases as the import draws them, through
// tarvex-engine --document: the power flow, short circuit, observability, both
// estimators and the meter placement on both, transient stability on the 118-bus case (and its
// refusal of the 300-bus case by its capacity), and the optimal power flow on the 30-, 57-, 118-
// and 300-bus cases with the typical costs the import gives their machines. The estimators' meters
// come from the power flow's results: a voltage meter at every bus and a flow meter between every
// pair of buses joined by branches (the flow of the pair's circuits together).
#include "model/DocumentFile.h"
#include "model/Generator.h"
#include "model/PowerFlow.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/Voltage.h"
#include "tests/support/FileText.h"
#include "tests/support/JsonParser.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace {

using tarvex::test::runProgram;

// Meters from the power flow's results in the working directory (busotp.dat: number and
// voltage after the status; branchotp.dat: from bus, to bus, P and Q at the from end of
// every branch end), added to case.tvx and saved as metered.tvx.
void addMeters() {
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CDocumentFile::Load("case.tvx", doc, app).ok);
    std::istringstream buses(tarvex::test::readFileText("busotp.dat"));
    int status = -1, number = 0;
    double voltage = 0, angle = 0;
    std::string rest;
    buses >> status;
    ASSERT_EQ(status, 0);
    while (buses >> number >> voltage >> angle && std::getline(buses, rest))
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, number, voltage, 0.004));
    std::map<std::pair<int, int>, std::pair<double, double>> pairs;
    std::istringstream branches(tarvex::test::readFileText("branchotp.dat"));
    int from = 0, to = 0;
    double p = 0, q = 0;
    while (branches >> from >> to >> p >> q && std::getline(branches, rest)) {
        if (from > to) continue; // each circuit once, at its lower-numbered end
        pairs[{from, to}].first += p;
        pairs[{from, to}].second += q;
    }
    ASSERT_FALSE(pairs.empty());
    for (const auto& [ends, flow] : pairs)
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, ends.first, ends.second, flow.first,
                                                      flow.second, 0.008));
    ASSERT_TRUE(CDocumentFile::Save("metered.tvx", doc, app).ok);
}

TEST(LargeCaseAnalyses, EveryAnalysisRunsOnTheImportedIeee118And300BusCases) {
    for (const int buses : {118, 300}) {
        SCOPED_TRACE(buses);
        const tarvex::test::ScopedWorkDir dir;
        const std::string source =
            tarvex::test::casePath("ieee" + std::to_string(buses) + "cdf.txt").string();
        ASSERT_EQ(runProgram("import '" + source + "' --output case.tvx").status, 0);

        const auto flow = runProgram("powerflow --document case.tvx");
        ASSERT_EQ(flow.status, 0) << flow.output;
        EXPECT_NE(flow.output.find("bus  " + std::to_string(buses) + "  V"), std::string::npos);
        addMeters();

        for (const char* analysis : {"observe", "wls", "lav", "placement"}) {
            const auto run = runProgram(std::string(analysis) + " --document metered.tvx");
            EXPECT_EQ(run.status, 0) << analysis << ": " << run.output;
            EXPECT_EQ(run.output.find("Error"), std::string::npos)
                << analysis << ": " << run.output;
        }
        const auto faults = runProgram("shortcircuit --document case.tvx");
        EXPECT_EQ(faults.status, 0) << faults.output;

        const auto swing = runProgram("stability --document case.tvx");
        if (buses == 118) {
            EXPECT_EQ(swing.status, 0) << swing.output;
            EXPECT_NE(swing.output.find("machine 54 "), std::string::npos) << swing.output;
        } else {
            EXPECT_NE(swing.output.find("Error: 66."), std::string::npos) << swing.output;
        }
    }
}

// The optimal power flow dispatches every imported machine within its cost points and
// its final power flow balances: the dispatch table holds every machine (outputs of
// 1000 MW and more, and machines absorbing 100 MW or more, included) with the output its
// bus shows, and the generation is the load plus the losses of lossotp.dat.
TEST(LargeCaseAnalyses, OptimalPowerFlowBalancesOnTheImportedStandardCases) {
    using tarvex::test::JsonValue;
    for (const int buses : {30, 57, 118, 300}) {
        SCOPED_TRACE(buses);
        const tarvex::test::ScopedWorkDir dir;
        const std::string source =
            tarvex::test::casePath("ieee" + std::to_string(buses) + "cdf.txt").string();
        ASSERT_EQ(runProgram("import '" + source + "' --output case.tvx").status, 0);
        const auto run = runProgram("opf --document case.tvx --json");
        ASSERT_EQ(run.status, 0) << run.output;
        const JsonValue result = tarvex::test::JsonParser::parse(run.output);
        ASSERT_EQ(result.at("status").string, "ok");
        EXPECT_GT(result.at("total_cost").number, 0.0);

        CSkemtorDoc doc;
        CSkemtorApp app;
        ASSERT_TRUE(CDocumentFile::Load("case.tvx", doc, app).ok);
        const auto& generators = result.at("generators").items;
        const auto& busRows = result.at("buses").items;
        ASSERT_EQ(generators.size(), static_cast<std::size_t>(doc.GetGeneratorCount()));
        for (std::size_t g = 0; g < generators.size(); ++g) {
            const int bus = static_cast<int>(generators[g].at("bus").number);
            const double p = generators[g].at("p_mw").number;
            const CGenerator* machine = nullptr;
            for (int k = 0; k < doc.GetGeneratorCount(); ++k)
                if (doc.GetGenerator(k)->m_bus == bus) machine = doc.GetGenerator(k);
            ASSERT_NE(machine, nullptr) << bus;
            const auto& row = busRows[static_cast<std::size_t>(bus - 1)];
            ASSERT_EQ(row.at("number").number, bus);
            EXPECT_NEAR(p, row.at("p_gen_mw").number, 0.006) << bus;
            if (row.at("type").string == "slack") continue; // balances the final power flow
            EXPECT_GE(p, machine->m_costP[0] - 0.006) << bus;
            EXPECT_LE(p, machine->m_costP[3] + 0.006) << bus;
        }
        double generation = 0, load = 0;
        for (const JsonValue& row : busRows) {
            generation += row.at("p_gen_mw").number;
            load += row.at("p_load_mw").number;
        }
        double losses = -1;
        std::istringstream(tarvex::test::readFileText("lossotp.dat")) >> losses;
        ASSERT_GT(losses, 0.0);
        EXPECT_NEAR(generation, load + losses, 0.05);
    }
}

} // namespace
