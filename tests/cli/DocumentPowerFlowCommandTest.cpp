// `tarvex-engine powerflow --document`: the Run power flow command on a saved document.
#include "cli/DocumentPowerFlowCommand.h"

#include "exchange/PowerFlowSteps.h"
#include "tests/cli/TestDocument.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

namespace {

// One printed bus: voltage, angle, and P and Q.
struct BusLine {
    double voltage = 0, angle = 0, p = 0, q = 0;
};
// One printed branch end: its from bus, its to bus, and the P and Q leaving the from bus.
struct BranchLine {
    int from = 0, to = 0;
    double p = 0, q = 0;
};

// The printed results, read back as a script would.
struct Printed {
    std::map<int, BusLine> buses;
    std::vector<BranchLine> branches;
    std::vector<std::string> other;
};

// Reads each line by its first word. Bus and branch lines are read field by field, with the label
// words, arrow and units read into throwaway strings; a line that does not fit makes the stream
// fail and the EXPECT report it. Any other line is kept in other, and the first test requires that
// list to be empty.
Printed parse(const std::string& text) {
    Printed printed;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind, unit, word;
        if (line.starts_with("bus ")) {
            int number = 0;
            BusLine bus;
            in >> kind >> number >> word >> bus.voltage >> unit >> word >> bus.angle >> unit >>
                word >> bus.p >> unit >> word >> bus.q;
            EXPECT_TRUE(in) << line;
            // Buses are keyed by number, so a bus printed twice keeps its last line.
            printed.buses[number] = bus;
        } else if (line.starts_with("branch ")) {
            BranchLine branch;
            std::string arrow;
            in >> kind >> branch.from >> arrow >> branch.to >> word >> branch.p >> unit >> word >>
                branch.q;
            EXPECT_TRUE(in) << line;
            printed.branches.push_back(branch);
        } else {
            printed.other.push_back(line);
        }
    }
    return printed;
}

// Each test builds the three-bus network and a run folder holding a small catalogue with the
// messages for codes 1, 100 and 101 that the failure test expects word for word.
class DocumentPowerFlowCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        tarvex::test::buildThreeBusNetwork(doc, app);
        fs::create_directory("run");
        writeFileText("run/tvx.err", "1\nA branch has no impedance.\n100 No slack bus.\n"
                                     "101 Too many buses.\n");
    }

    // Saves the current document on every call, so changes a test made to doc reach the command. A
    // folder left as "." is sent to run, which is why run({}) writes its files there.
    int run(PowerFlowOptions options) {
        tarvex::test::saveDocument("network.tvx", doc, app);
        options.documentFile = "network.tvx";
        if (options.dir == ".") options.dir = "run";
        return DocumentPowerFlowCommand(options, {}).run(out, err);
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    std::ostringstream out, err;
};

} // namespace

TEST_F(DocumentPowerFlowCommandTest, PrintsEveryBusAndBothEndsOfEveryBranch) {
    ASSERT_EQ(run({}), 0) << err.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    const Printed printed = parse(out.str());
    EXPECT_TRUE(printed.other.empty()) << printed.other[0];
    ASSERT_EQ(printed.buses.size(), 3u);
    // Bus 1 is the reference, so its angle is exactly zero and not merely close to it.
    EXPECT_NEAR(printed.buses.at(1).voltage, 1.02, 1e-4);
    EXPECT_EQ(printed.buses.at(1).angle, 0.0);
    EXPECT_NEAR(printed.buses.at(2).voltage, 1.01, 1e-4);
    EXPECT_NEAR(printed.buses.at(2).p, 40.0, 0.01);
    EXPECT_LT(printed.buses.at(3).voltage, 1.0);
    EXPECT_LT(printed.buses.at(3).angle, 0.0);
    // Bus 3 has no generation, so its printed P is exactly zero.
    EXPECT_EQ(printed.buses.at(3).p, 0.0);

    // Two ends per branch, each direction once.
    ASSERT_EQ(printed.branches.size(), 6u);
    // Keyed by direction: six distinct keys from six lines means no direction is printed twice.
    std::map<std::pair<int, int>, BranchLine> ends;
    for (const BranchLine& b : printed.branches) ends[{b.from, b.to}] = b;
    EXPECT_EQ(ends.size(), 6u);
    // In MW and MVAr: what leaves each bus is its generation less its load.
    const double loads[] = {0, 0, 90};
    const double loadsQ[] = {0, 0, 30};
    // Sums the flows leaving each bus, within 0.2 MW or MVAr. For bus 3, with no generation and 90
    // MW of load, the flows leaving it must total about -90 MW.
    for (int bus = 1; bus <= 3; ++bus) {
        double p = 0, q = 0;
        for (const BranchLine& b : printed.branches)
            if (b.from == bus) p += b.p, q += b.q;
        EXPECT_NEAR(p, printed.buses.at(bus).p - loads[bus - 1], 0.2) << bus;
        EXPECT_NEAR(q, printed.buses.at(bus).q - loadsQ[bus - 1], 0.2) << bus;
    }
    // A line loses power: the two ends of a branch do not cancel exactly.
    EXPECT_GT(ends.at({1, 3}).p + ends.at({3, 1}).p, 0.0);
}

TEST_F(DocumentPowerFlowCommandTest, ExchangeFilesGoToTheChosenFolderWithTheSettings) {
    PowerFlowOptions options;
    options.maxIterations = 40;
    options.toleranceP = 1e-4;
    options.toleranceQ = 2e-4;
    ASSERT_EQ(run(options), 0) << err.str();
    // The settings file holds the iteration limit and both tolerances in the fixed layout shown.
    EXPECT_EQ(readFileText("run/pfparam.dat"), "   40  1.000000e-04 2.000000e-04  1\n");
    // Each exchange file must be in run and must not appear in the working folder.
    for (const char* name : {"pfinput.dat", "busotp.dat", "branchotp.dat", "pfoutput.dat"}) {
        EXPECT_TRUE(fs::exists(fs::path("run") / name)) << name;
        EXPECT_FALSE(fs::exists(name)) << name;
    }
    // The case file starts with the document's title.
    EXPECT_EQ(readFileText("run/pfinput.dat").substr(0, 13), "CLI THREE BUS");
}

// --steps asks the editor's command for the record of the run; it is left beside the
// other exchange files, and not left without the option.
TEST_F(DocumentPowerFlowCommandTest, StepsOptionLeavesTheRecordOfTheRun) {
    PowerFlowOptions options;
    options.steps = true;
    ASSERT_EQ(run(options), 0) << err.str();
    const std::optional<CPowerFlowSteps> steps = CPowerFlowSteps::Read("run");
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->Converged());
    EXPECT_EQ(steps->BusCount(), 3);
    // Run again in the same folder without the option, and no pfsteps.out remains there.
    ASSERT_EQ(run({}), 0) << err.str();
    EXPECT_FALSE(fs::exists("run/pfsteps.out"));
}

// Each row changes a fresh copy of the network and gives the exact error text and whether the case
// file is written. The slack and bus-count refusals stop before the case file is written; the
// zero-impedance branch reaches the engine, whose ERROR.LOG line is appended to the message.
TEST_F(DocumentPowerFlowCommandTest, RefusalsAndEngineFailuresPrintTheCatalogueMessage) {
    const struct {
        const char* what;
        std::function<void(CSkemtorDoc&)> change;
        const char* message;
        bool caseWritten;
    } cases[] = {
        {"no slack bus", [](CSkemtorDoc& d) { d.GetBus(0)->m_type = CBus::kGenerator; },
         "Error: 100.  No slack bus.\n", false},
        {"10000 buses",
         [](CSkemtorDoc& d) {
             // Adds buses numbered on from the current count until there are 10000.
             while (d.GetBusCount() < 10000)
                 d.AddBus(std::make_unique<CBus>(0, 0, 1, d.GetBusCount() + 1));
         },
         "Error: 101.  Too many buses.\n", false},
        {"branch without impedance",
         [](CSkemtorDoc& d) { d.GetLine(2)->m_r = d.GetLine(2)->m_x = 0; },
         "Error: 1.  A branch has no impedance.\n"
         "ERROR.LOG:\n"
         "   DATA ERROR : BRANCH  2-  3 PARAMETERS ARE ALL ZERO \n",
         true},
    };
    // Each row rebuilds the network after DeleteContents, so changes from an earlier row do not
    // carry over. The old pfinput.dat is removed so its presence shows only what this run wrote.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.DeleteContents();
        tarvex::test::buildThreeBusNetwork(doc, app);
        c.change(doc);
        fs::remove("run/pfinput.dat");
        out.str("");
        err.str("");
        EXPECT_EQ(run({}), 1);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_TRUE(out.str().empty()) << out.str();
        EXPECT_EQ(fs::exists("run/pfinput.dat"), c.caseWritten);
    }
}

// These calls skip run(), so nothing is saved: the absent document and the missing folder must
// each be named in the error, with nothing printed.
TEST_F(DocumentPowerFlowCommandTest, DocumentOrFolderThatCannotBeUsed) {
    PowerFlowOptions options;
    options.documentFile = "absent.tvx";
    options.dir = "run";
    EXPECT_EQ(DocumentPowerFlowCommand(options, {}).run(out, err), 1);
    EXPECT_NE(err.str().find("absent.tvx"), std::string::npos);

    err.str("");
    options.dir = "no-such-folder";
    EXPECT_EQ(DocumentPowerFlowCommand(options, {}).run(out, err), 1);
    EXPECT_NE(err.str().find("no-such-folder"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
}
