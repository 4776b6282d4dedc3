// `tarvex-engine observe` and `tarvex-engine lav` run as programs on crafted exchange
// files: the answer, the exit codes, and every status with its catalogue text and the
// ERROR.LOG line that names the fault.
#include "engine/estimation/EstimationLimits.h"
#include "exchange/CaseFileWriter.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

namespace {

using Outcome = tarvex::test::ProgramOutcome;
using tarvex::test::runProgram;

// A branch between two bus numbers; the resistance and reactance defaults give every branch the
// same impedance unless a case sets them, and the open-line case below sets both to zero.
struct Branch {
    int from, to;
    double r = 0.02, x = 0.1;
};

// pfinput.dat of a network with buses 1..n (bus 1 the slack) and the branches given,
// written by the editor's own case writer.
void writeCase(int buses, const std::vector<Branch>& branches) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    app.SetCaseName("CLI ESTIMATION");
    for (int k = 1; k <= buses; ++k) {
        // Buses are placed 100 units apart and numbered by the document in the order they are
        // added; the branch ends passed to writeCase refer to those numbers.
        auto bus = std::make_unique<CBus>(100 * k, 0, 1, doc.NextBusNumber());
        bus->m_type = k == 1 ? CBus::kSlack : CBus::kLoad;
        bus->m_voltage = 1.0;
        doc.AddBus(std::move(bus));
    }
    for (const Branch& b : branches) {
        const CPointL points[2] = {{0, 0}, {10, 0}};
        auto line = std::make_unique<CLine>(points, 2, b.from, 1, b.to, 1, app);
        line->m_r = b.r;
        line->m_x = b.x;
        // A tap of 1.0 keeps every branch a plain line with no off-nominal ratio.
        line->m_tap = 1.0;
        doc.AddLine(std::move(line));
    }
    // A fatal assertion inside this void helper only returns from the helper, so the calling test
    // carries on after a failed write.
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
}

// One entry per meter: single bus numbers for voltages and injections, from-to pairs for flows and
// currents; repeated entries stand for several meters at the same place.
struct Meters {
    std::vector<std::array<int, 1>> voltage, pInjection, qInjection;
    std::vector<std::array<int, 2>> pFlow, qFlow, current;
};

// measure.dat in the editor's layout; values are 1.0 for voltages and 0.1 otherwise.
void writeMeters(const Meters& m) {
    std::string text;
    char line[80];
    // Writes the list's count in four columns, then one line per meter, for instance bus 2 at
    // voltage value 1.0 as "  2     1.00000 0.01 0".
    auto buses = [&](const std::vector<std::array<int, 1>>& list, double value) {
        std::snprintf(line, sizeof line, "%4d\n", static_cast<int>(list.size()));
        text += line;
        for (const auto& b : list) {
            std::snprintf(line, sizeof line, "%3d %11.5f %g 0\n", b[0], value, 0.01);
            text += line;
        }
    };
    // The two bus numbers run together in three columns each, so {1, 2} becomes "  1  2
    // 0.10000 0.01 0"; every pair meter gets the value 0.1.
    auto pairs = [&](const std::vector<std::array<int, 2>>& list) {
        std::snprintf(line, sizeof line, "%4d\n", static_cast<int>(list.size()));
        text += line;
        for (const auto& p : list) {
            std::snprintf(line, sizeof line, "%3d%3d %11.5f %g 0\n", p[0], p[1], 0.1, 0.01);
            text += line;
        }
    };
    // Sections go in this fixed order and an empty list still writes its count of 0, so the reader
    // finds all six sections.
    buses(m.voltage, 1.0);
    buses(m.pInjection, 0.1);
    buses(m.qInjection, 0.1);
    pairs(m.pFlow);
    pairs(m.qFlow);
    pairs(m.current);
    writeFileText("measure.dat", text + "\n\n");
}

const std::vector<Branch> kTriangle = {{1, 2}, {2, 3}, {1, 3}};

// One voltage meter at the slack bus plus P and Q flows on 1-2 and 2-3 cover the triangle, leaving
// only branches beyond it unobservable.
Meters triangleFlows() {
    Meters m;
    m.voltage = {{1}};
    m.pFlow = m.qFlow = {{{1, 2}}, {{2, 3}}};
    return m;
}

} // namespace

TEST(ObserveLavProgram, ObserveListsTheUnobservableBranches) {
    ScopedWorkDir dir;
    // Bus 4 hangs off bus 3 with no meter near it, so 3-4 is the single branch reported.
    writeCase(4, {{1, 2}, {2, 3}, {1, 3}, {3, 4}});
    Meters m = triangleFlows();
    writeMeters(m);
    Outcome o = runProgram("observe");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(o.output, "unobservable branch 3-4\n");
    m.pFlow.push_back({{3, 4}});
    // The Q meter is written from bus 4 towards bus 3, and the branch still counts as metered from
    // either end.
    m.qFlow.push_back({{4, 3}});
    writeMeters(m);
    o = runProgram("observe --dir .");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.output, "The network is fully observable.\n");
}

TEST(ObserveLavProgram, HelpAndUsage) {
    for (const char* command : {"observe", "lav"}) {
        const Outcome help = runProgram(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.output.find(std::string("Usage: tarvex-engine ") + command),
                  std::string::npos);
        EXPECT_NE(help.output.find("--document DOC.tvx"), std::string::npos);
        const Outcome bad = runProgram(std::string(command) + " --frobnicate");
        // A bad argument exits with 2, apart from the 1 of a failing analysis and the 0 of help.
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.output.find("unknown argument --frobnicate"), std::string::npos);
    }
}

TEST(ObserveLavProgram, ObserveStatusesCarryTheirCatalogueTextAndLogLine) {
    struct Case {
        const char* name;
        int buses;
        std::vector<Branch> branches;
        Meters meters;
        int status;
        const char* log;
    };
    Meters currents;
    // Four current meters, three of them on the same branch 1-2 counted in both directions, are
    // expected to fail in the factorization with status 20.
    currents.current = {{{1, 2}}, {{1, 2}}, {{2, 1}}, {{1, 2}}};
    Meters noBranch;
    // A flow meter on 1-4, which no branch joins, gives status 21.
    noBranch.pFlow = {{{1, 4}}};
    Meters unknownBus;
    unknownBus.voltage = {{9}};
    // The branches split the network into {1, 2} and {3, 4}, so the level structure cannot reach
    // every bus and the run gives status 22.
    Meters unknownBusFree;
    unknownBusFree.voltage = {{1}};
    // More meters than measure.dat may hold.
    Meters many;
    // The inclusive bound writes kMaxMeasurements / 2 + 1 meters of each injection kind over buses
    // 1 to 3, which is always more than kMaxMeasurements in total.
    for (int k = 0; k <= tarvex::engine::kMaxMeasurements / 2; ++k) {
        many.pInjection.push_back({{1 + k % 3}});
        many.qInjection.push_back({{1 + k % 3}});
    }
    // The expected log text is built from the same constant, so it follows any change to the
    // limit.
    const std::string tooMany =
        "MORE THAN " + std::to_string(tarvex::engine::kMaxMeasurements) + " MEASUREMENTS";
    const std::vector<Case> cases = {
        {"currents", 3, kTriangle, currents, 20, " ERROR in factorc: NU < 0 !"},
        {"no branch",
         4,
         {{1, 2}, {2, 3}, {3, 4}},
         noBranch,
         21,
         "  BRANCH 1-4 IS NOT IN THE BRANCH LIST  !"},
        {"split", 4, {{1, 2}, {3, 4}}, unknownBusFree, 22, "ROOTED LEVEL STRUCTURE NOT FOUND"},
        {"capacity", 3, kTriangle, many, 28, tooMany.c_str()},
        {"unknown bus", 3, kTriangle, unknownBus, 26, "WITHOUT A BUS CARD"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        writeCase(c.buses, c.branches);
        writeMeters(c.meters);
        const Outcome o = runProgram("observe");
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_NE(o.output.find("Error: " + std::to_string(c.status) + ".  Observability"),
                  std::string::npos)
            << c.name << ": " << o.output.substr(0, 1000);
        EXPECT_NE(o.output.find(c.log), std::string::npos)
            << c.name << ": " << o.output.substr(0, 1000);
    }
    {
        ScopedWorkDir dir;
        writeCase(3, kTriangle);
        // A count of one followed by a line that is not a meter fails the read with the same
        // status 28 as too many meters.
        writeFileText("measure.dat", "   1\n  x\n");
        const Outcome o = runProgram("observe");
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.output.find("Error: 28."), std::string::npos) << o.output;
    }
    // Twenty injection meters of each kind at every bus of the IEEE 14-bus case: the
    // matrix fits its 600 rows, and its factors fit the factorization's storage (sized
    // for every matrix the reader lets through; it was too small for these, status 24).
    ScopedWorkDir dir;
    writeFileText("pfinput.dat", readFileText(fs::path(TARVEX_SOURCE_DIR) /
                                              "tests/data/engine/estimation/ieee14cdf.txt"));
    Meters dense;
    // Twenty copies of both injection kinds at all 14 buses make 560 meters.
    for (int copy = 0; copy < 20; ++copy)
        for (int bus = 1; bus <= 14; ++bus) {
            dense.pInjection.push_back({{bus}});
            dense.qInjection.push_back({{bus}});
        }
    writeMeters(dense);
    const Outcome o = runProgram("observe");
    EXPECT_EQ(o.status, 0) << o.output.substr(0, 1000);
    EXPECT_NE(o.output.find("The network is fully observable."), std::string::npos)
        << o.output.substr(0, 1000);
}

TEST(ObserveLavProgram, LavEstimatesAndReportsItsStatuses) {
    {
        ScopedWorkDir dir;
        writeCase(3, kTriangle);
        Meters m = triangleFlows();
        // Injection meters at buses 2 and 3 give the LAV estimator more meters than the triangle's
        // flows alone.
        m.pInjection = m.qInjection = {{{2}}, {{3}}};
        writeMeters(m);
        // The second field is the iteration limit, 20 here; the third is the tolerance.
        writeFileText("parameter.dat", "    0        20  1e-06 \n");
        const Outcome o = runProgram("lav");
        EXPECT_EQ(o.status, 0) << o.output;
        EXPECT_NE(o.output.find("Estimated state\nbus    1"), std::string::npos) << o.output;
        EXPECT_NE(o.output.find("P-flow   1-2"), std::string::npos) << o.output;

        // One iteration with a tolerance of 1e-14 cannot converge, so the run ends at the limit.
        writeFileText("parameter.dat", "    0         1  1e-14 \n"); // stopped by the limit
        const Outcome stopped = runProgram("lav");
        // Stopping at the limit exits with 3 rather than 1, and the estimated state is still
        // printed.
        EXPECT_EQ(stopped.status, 3) << stopped.output;
        EXPECT_NE(stopped.output.find("Estimated state\nbus    1"), std::string::npos);
        EXPECT_NE(stopped.output.find("The LAV estimation did not converge in 1 iteration "),
                  std::string::npos)
            << stopped.output;
    }
    struct Case {
        const char* name;
        int buses;
        std::vector<Branch> branches;
        Meters meters;
        int status;
        const char* log;
    };
    std::vector<Branch> star;
    Meters starMeters;
    // Bus 1 carries 22 branches, to buses 2 through 23, and every bus has a voltage meter, which
    // gives status 30.
    for (int k = 2; k <= 23; ++k) star.push_back({1, k});
    for (int k = 1; k <= 23; ++k) starMeters.voltage.push_back({{k}});
    Meters voltages;
    // Two voltage meters at each bus and no power meters leave the angles unknown, giving status
    // 32.
    voltages.voltage = {{{1}}, {{2}}, {{3}}, {{1}}, {{2}}, {{3}}};
    Meters flows = triangleFlows();
    flows.pInjection = flows.qInjection = {{{2}}, {{3}}};
    const std::vector<Case> cases = {
        {"21 branches at a bus", 23, star, starMeters, 30, " INCREASE DIMENSION AND RERUN"},
        {"voltages only", 3, kTriangle, voltages, 32, "SYSTEM IS UNOBSERVABLE"},
        {"open line",
         3,
         {{1, 2}, {2, 3}, {1, 3, 0.0, 0.0}},
         flows,
         41,
         " ERROR: LINE    1-   3 IS OPEN !"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        writeCase(c.buses, c.branches);
        writeMeters(c.meters);
        writeFileText("parameter.dat", "    0        20  1e-06 \n");
        const Outcome o = runProgram("lav");
        EXPECT_EQ(o.status, 1) << c.name;
        // Only the status number and its spacing are matched here, without the analysis name that
        // the observe checks include.
        EXPECT_NE(o.output.find("Error: " + std::to_string(c.status) + ".  "), std::string::npos)
            << c.name << ": " << o.output;
        EXPECT_NE(o.output.find(c.log), std::string::npos) << c.name << ": " << o.output;
    }
}
