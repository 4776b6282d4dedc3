#include "cli/PlacementCommand.h"

#include "model/DocumentFile.h"
#include "tests/cli/TestDocument.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

// `tarvex-engine placement` on exchange files in a folder of its own.
namespace {

// Three buses in a line, IEEE common data format columns as the editor writes them.
constexpr const char* kCase =
    "TEST CASE                      100.0\n"
    "BUS DATA FOLLOWS\n"
    "   1 BUS 1         1000  3 1.0000   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   2 BUS 2         1000  0 1.0000   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "   3 BUS 3         1000  0 1.0000   0.00     0.00      0.00    0.00    0.00     0.0 "
    "1.0000     0.0     0.0     0.0  0.0000 0000 0000\n"
    "-999\n"
    "BRANCH DATA FOLLOWS\n"
    "   1    2  1000 0 0  0.010000   0.100000  0.00000   100 00000 00000 0000 0  1.0000    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "   2    3  1000 0 0  0.010000   0.200000  0.00000   100 00000 00000 0000 0  1.0000    "
    "0.00   0.0    0.0    0.0      0.0      0.0 0000\n"
    "-999\n"
    "LOSS ZONES FOLLOWS\n-99\nINTERCHANGE DATA FOLLOWS\n-9\nTIE LINES FOLLOWS\n-999\n"
    "END OF DATA\n\n";

constexpr const char* kNoMeters = "   0\n   0\n   0\n   0\n   0\n   0\n\n\n";

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = PlacementSubcommand().Run(args, out, err);
    return {code, out.str(), err.str()};
}

class PlacementCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        using tarvex::test::writeFileText;
        writeFileText("pfinput.dat", kCase);
        writeFileText("measure.dat", kNoMeters);
        // Flows 1-2 and 2-3, then injections at buses 1, 2 and 3.
        writeFileText("costmeas.dat", " 10\n 10\n 5\n 5\n 5\n");
        std::filesystem::copy_file(std::string(TARVEX_SOURCE_DIR) + "/data/tvx.err", "tvx.err");
    }
    tarvex::test::ScopedWorkDir m_dir;
};

TEST_F(PlacementCommandTest, PrintsEveryProposalWithItsCostAndTheTotal) {
    const Outcome r = run({"--dir", m_dir.path().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each proposed line of addmeas.out appears once, with its cost from costmeas.dat.
    std::istringstream lines(r.out);
    std::string line;
    int meters = 0;
    long total = 0;
    while (std::getline(lines, line)) {
        if (line.find("meters proposed") != std::string::npos) break;
        ++meters;
        const long cost = std::stol(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(cost, line.rfind("injection", 0) == 0 ? 5 : 10) << line;
        total += cost;
    }
    EXPECT_GE(meters, 2); // two angles to observe
    EXPECT_NE(r.out.find(std::to_string(meters) + " meters proposed, total cost " +
                         std::to_string(total) + "\n"),
              std::string::npos)
        << r.out;
}

TEST_F(PlacementCommandTest, StatusIsPrintedWithItsTextAndExitOne) {
    std::filesystem::remove("costmeas.dat");
    const Outcome r = run({"--dir", m_dir.path().string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Error: 92.  Meter placement: the meter cost file"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("CANNOT OPEN COSTMEAS.DAT"), std::string::npos);
}

TEST_F(PlacementCommandTest, UsageIsRefusedAndHelpExplains) {
    EXPECT_EQ(run({"--bogus"}).code, 2);
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: tarvex-engine placement"), std::string::npos);
    // Every status the placement can end with is explained.
    for (int status = 90; status <= 94; ++status)
        EXPECT_NE(help.out.find("  " + std::to_string(status) + "  "), std::string::npos) << status;
}

// The bundled state estimation example is already observable after the loss of any one
// meter: nothing new is proposed, and a spare it relies on is listed as existing.
TEST_F(PlacementCommandTest, AProtectedNetworkGetsNoNewMeter) {
    const Outcome r = run({"--dir", m_dir.path().string(), "--document",
                           std::string(TARVEX_SOURCE_DIR) + "/examples/state-estimation.tvx"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("  cost "), std::string::npos) << r.out; // no priced line
    EXPECT_NE(r.out.find("0 meters proposed, total cost 0\n"), std::string::npos) << r.out;
}

TEST_F(PlacementCommandTest, DocumentGetsTheProposedMetersAndIsSaved) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    tarvex::test::buildThreeBusNetwork(doc, app);
    tarvex::test::saveDocument("three.tvx", doc, app);
    const Outcome r =
        run({"--dir", m_dir.path().string(), "--document", "three.tvx", "--output", "placed.tvx"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("meters proposed, total cost"), std::string::npos) << r.out;
    CSkemtorDoc placed;
    CSkemtorApp placedApp;
    ASSERT_TRUE(CDocumentFile::Load("placed.tvx", placed, placedApp).ok);
    // Two angles to observe and a spare against the loss of either meter.
    EXPECT_GE(placed.GetPowerInjectionCount() + placed.GetPowerFlowCount(), 3);
    EXPECT_EQ(run({"--output", "x.tvx"}).code, 2);
}

} // namespace
