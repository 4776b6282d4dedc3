/*
 * Checks the case and power flow parameter files that CCaseFileWriter writes from a document and
 * application settings, mostly by comparing the whole output with reference files under the test
 * data. A fixture builds one small network in SetUp. Its tests write that network as it stands,
 * alter one field before writing, or check what the writer changed in the document afterwards.
 * Refusals are checked by their exact message and by the target file not existing afterwards.
 * Standalone tests cover a one-bus case, the title line and the parameter file.
 */
#include "exchange/CaseFileWriter.h"

#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::testDataPath;

CBus& addBus(CSkemtorDoc& doc, const char* name, int type, int area) {
    // Each bus goes 100 units to the right of the one before. Its number comes from the document,
    // so the first bus added is bus 1, the second bus 2, and so on, which is how later lines refer
    // to them.
    auto bus = std::make_unique<CBus>(100 * (doc.GetBusCount() + 1), -100, 1, doc.NextBusNumber());
    bus->m_name = name;
    bus->m_type = type;
    bus->m_area = area;
    // The reference is taken before the move, because the moved-from unique_ptr is empty
    // afterwards. The bus itself stays where it is on the heap, so the reference remains valid
    // after AddBus.
    CBus& ref = *bus;
    doc.AddBus(std::move(bus));
    return ref;
}

CLine& addLine(CSkemtorDoc& doc, const CSkemtorApp& app, int from, int to) {
    // The same two-point shape serves every branch, since only the electrical fields matter to the
    // file.
    const CPointL points[2] = {{0, 0}, {10, 0}};
    auto line = std::make_unique<CLine>(points, 2, from, 1, to, 1, app);
    CLine& ref = *line;
    doc.AddLine(std::move(line));
    return ref;
}

// Five buses covering both record layouts, long and short names, areas 0 and 12, a
// skipped bus type, two shunts on one bus, and branches covering lines, tap changers,
// a phase shifter, a tie line and breakers that do and do not take branches out.
class CaseFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This name becomes the first part of the title line in the reference file.
        app.SetCaseName("IEEE 14 BUS TEST CASE");

        CBus& slack = addBus(doc, "SLACK", CBus::kSlack, 0);
        slack.m_voltage = 1.06;
        slack.m_genP = 232.39;
        slack.m_genQ = -16.89;

        CBus& pv = addBus(doc, "GENERATOR-TWELVE", CBus::kGenerator, 12);
        pv.m_voltage = 1.045;
        pv.m_angle = -4.98;
        pv.m_loadP = 21.7;
        pv.m_loadQ = 12.7;
        pv.m_genP = 40;
        pv.m_genQ = 42.4;
        pv.m_qMax = 50;
        pv.m_qMin = -40;

        CBus& pq = addBus(doc, "AB", CBus::kLoad, 12);
        pq.m_voltage = 1.01;
        pq.m_angle = -12.72;
        pq.m_loadP = 94.2;
        pq.m_loadQ = 19.0;

        addBus(doc, "", CBus::kLoad, 0);
        addBus(doc, "PV-DEFAULT", CBus::kGenerator, 0);
        // It is still bus 6, so it takes up a number even though it is not written.
        addBus(doc, "TYPE ONE", 1, 0); // not a type the engine knows: left out

        for (double b : {0.1, 0.2}) {
            // Both shunts sit on bus 4; the capacitor refusal case names bus 4 for the second one.
            auto shunt = std::make_unique<CCapacitance>(0, 0, 0, 4);
            shunt->m_susceptance = b;
            doc.AddCapacitance(std::move(shunt));
        }

        CLine& line = addLine(doc, app, 1, 2);
        line.m_r = 0.01938;
        line.m_x = 0.05917;
        line.m_b = 0.0528;
        line.m_tap = 1.0;
        line.m_mvaLimit = 100;
        line.m_phase = 10.0; // a line never keeps a phase angle

        CLine& tapChanger = addLine(doc, app, 2, 3);
        // A transformer that is not a phase shifter: its 5 degree phase angle is cleared on
        // writing, just like the plain line's 10.
        tapChanger.m_transformer = 1;
        tapChanger.m_x = 0.20912;
        tapChanger.m_tap = 0.978;
        tapChanger.m_phase = 5.0;
        tapChanger.m_area = 12;

        CLine& shifter = addLine(doc, app, 3, 4);
        shifter.m_transformer = 1;
        shifter.m_phaseShifter = 1;
        shifter.m_r = 0.001;
        shifter.m_x = 0.1;
        shifter.m_tap = 1.0;
        shifter.m_phase = -3.5;
        shifter.m_mvaLimit = 250;
        shifter.m_area = 99;

        // Parallel branches 4-1 and 1-4 go out together with one open breaker 1-4.
        addLine(doc, app, 4, 1).m_x = 0.3;
        // The breaker added below is 1-4, but it also catches the 4-1 branch, so the order of the
        // ends does not matter.
        addLine(doc, app, 1, 4).m_x = 0.3;

        CLine& last = addLine(doc, app, 2, 5);
        last.m_r = 0.05;
        last.m_x = 0.2;
        last.m_b = 0.04;
        last.m_tap = 1.0;
        last.m_mvaLimit = 99999;

        auto addBreaker = [&](int bus1, int bus2, int closed) {
            auto breaker = std::make_unique<CCircuitBreaker>(0, 0, bus1, bus2);
            breaker->m_closed = closed;
            doc.AddBreaker(std::move(breaker));
        };
        addBreaker(1, 4, 0); // open: removes both parallel branches
        addBreaker(5, 2, 1); // closed: no effect
        addBreaker(1, 3, 0); // open, but no branch 1-3: no effect
    }

    ScopedWorkDir dir;
    CSkemtorApp app;
    CSkemtorDoc doc;
};

TEST_F(CaseFileWriterTest, WritesEveryColumnAsTheReaderExpects) {
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
    EXPECT_EQ(readFileText("pfinput.dat"),
              readFileText(testDataPath("exchange/five_bus_case.dat")));
}

TEST_F(CaseFileWriterTest, PhaseAngleIsClearedInTheDocumentExceptForPhaseShifters) {
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
    // Indices follow insertion order: 0 is the plain line, 1 the tap changer and 2 the phase
    // shifter.
    EXPECT_EQ(doc.GetLine(0)->m_phase, 0.0);
    EXPECT_EQ(doc.GetLine(1)->m_phase, 0.0);
    EXPECT_EQ(doc.GetLine(2)->m_phase, -3.5);
}

TEST_F(CaseFileWriterTest, ReplacesAnOlderFile) {
    tarvex::test::writeFileText("pfinput.dat", std::string(10000, 'x'));
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
    EXPECT_EQ(readFileText("pfinput.dat"),
              readFileText(testDataPath("exchange/five_bus_case.dat")));
}

TEST_F(CaseFileWriterTest, ReportsAFileThatCannotBeCreated) {
    // The directory does not exist, so both writers must report failure instead of throwing.
    EXPECT_FALSE(CCaseFileWriter::WriteCaseFile(doc, app, "no-such-dir/pfinput.dat"));
    EXPECT_FALSE(CCaseFileWriter::WritePowerFlowParameters(app, "no-such-dir/pfparam.dat"));
}

// A value wider than its columns would shift every later field of its line: the whole
// case is refused with a message that names the element and the field, and no file is
// created or touched.
TEST_F(CaseFileWriterTest, AValueThatDoesNotFitItsColumnsIsRefusedAndNothingWritten) {
    const struct {
        const char* what;
        std::function<void(CSkemtorDoc&, CSkemtorApp&)> damage;
        const char* message;
    } cases[] = {
        {"negative voltage", [](CSkemtorDoc& d, CSkemtorApp&) { d.GetBus(2)->m_voltage = -1; },
         "The case file cannot hold the voltage (p.u.) of bus 3: -1.0000 does not fit columns "
         "28-33, which hold values from 0.0000 to 9.9999.  Nothing was written."},
        {"huge load", [](CSkemtorDoc& d, CSkemtorApp&) { d.GetBus(1)->m_loadP = 1e6; },
         "The case file cannot hold the real load (MW) of bus 2: 1000000.00 does not fit columns "
         "41-49, which hold values from -99999.99 to 999999.99.  Nothing was written."},
        {"limit of a PV bus", [](CSkemtorDoc& d, CSkemtorApp&) { d.GetBus(1)->m_qMin = -1e5; },
         "The case file cannot hold the Mvar MIN of bus 2: -100000.00 does not fit columns "
         "99-106, which hold values from -9999.99 to 99999.99.  Nothing was written."},
        {"bus number", [](CSkemtorDoc& d, CSkemtorApp&) { d.GetBus(0)->m_number = 10000; },
         "The case file cannot hold the number of bus 10000: 10000 does not fit columns 1-4, "
         "which hold values from -999 to 9999.  Nothing was written."},
        {"not a number", [](CSkemtorDoc& d, CSkemtorApp&) { d.GetLine(0)->m_x = std::nan(""); },
         "The case file cannot hold the reactance (p.u.) of the line from bus 1 to bus 2: "
         "        nan does not fit columns 30-40, which hold values from -999.999999 to "
         "9999.999999.  Nothing was written."},
        {"a value from a damaged file, shown short",
         [](CSkemtorDoc& d, CSkemtorApp&) { d.GetBus(1)->m_loadP = -5.95e300; },
         "The case file cannot hold the real load (MW) of bus 2: -5.95e+300 does not fit "
         "columns 41-49, which hold values from -99999.99 to 999999.99.  Nothing was written."},
        {"capacitor",
         [](CSkemtorDoc& d, CSkemtorApp&) { d.GetCapacitance(1)->m_susceptance = 1e4; },
         "The case file cannot hold the susceptance of the capacitor at bus 4: 10000.0000 does "
         "not fit columns 115-122, which hold values from -99.9999 to 999.9999.  Nothing was "
         "written."},
        {"MVA base", [](CSkemtorDoc&, CSkemtorApp& a) { a.m_mvaBase = 1000; },
         "The case file cannot hold the MVA base of the case: 1000.0 does not fit columns 32-36, "
         "which hold values from -99.9 to 999.9.  Nothing was written."},
    };
    // SetUp is run again for every case because the previous case damaged the document.
    // DeleteContents empties it first, since gtest has already run SetUp once before the test
    // body.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.DeleteContents();
        SetUp();
        c.damage(doc, app);
        // For a refusal the result is false, Refused() is true and the message text says why.
        const CCaseFileWriter::Result result = CCaseFileWriter::WriteCaseFile(doc, app, "new.dat");
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.Refused());
        EXPECT_EQ(result.message, c.message);
        EXPECT_FALSE(std::filesystem::exists("new.dat"));
        // The MVA base case damages the application object, so it is reset before the next SetUp
        // uses it.
        app = CSkemtorApp();
    }
}

// The largest values that fit are written, and the columns stay where the reader looks.
TEST_F(CaseFileWriterTest, ValuesAtTheEdgeOfTheirColumnsAreWritten) {
    doc.GetBus(2)->m_loadP = 999999.99;
    doc.GetBus(2)->m_loadQ = -999999.99;
    // Each value is the top of the range its refusal message gives: 9.9999 for the voltage and
    // 999999.99 for the real load.
    doc.GetBus(2)->m_voltage = 9.9999;
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
    const std::string text = readFileText("pfinput.dat");
    // The leading newline makes sure the match is the start of bus 3's record rather than text
    // inside another line; adding 1 skips the newline itself.
    const std::size_t start = text.find("\n   3 ") + 1;
    const std::string record = text.substr(start, text.find('\n', start) - start);
    // substr offsets are zero-based, so offset 27 with length 6 is columns 28-33, the voltage
    // columns named in the refusal message. In the same way, offset 40 covers columns 41-49.
    EXPECT_EQ(record.substr(27, 6), "9.9999");
    EXPECT_EQ(record.substr(40, 9), "999999.99");
    EXPECT_EQ(record.substr(49, 10), "-999999.99");
    // Even with every field at its maximum width, the record stays 132 characters long, so the
    // values do not push later fields out of their columns.
    EXPECT_EQ(record.size(), 132u);
}

// A branch that is not written (its breaker is open) is not checked either.
TEST_F(CaseFileWriterTest, BranchesOutOfServiceAreNotChecked) {
    for (const auto& line : doc.LineArray())
        if ((line->m_bus1 == 1 && line->m_bus2 == 4) || (line->m_bus1 == 4 && line->m_bus2 == 1))
            line->m_r = 1e6;
    EXPECT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
}

TEST(CaseFileWriter, SingleSlackBusWithoutCaseNameOrBranches) {
    ScopedWorkDir dir;
    CSkemtorApp app; // case name not set yet: the title holds only the base
    CSkemtorDoc doc;
    addBus(doc, "ONLY", CBus::kSlack, 0);
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
    EXPECT_EQ(readFileText("pfinput.dat"),
              readFileText(testDataPath("exchange/single_bus_case.dat")));
}

// The engine reads the base from columns 31-36: a case name that reaches column 31 must
// not run into it, whatever its length; a name with a blank there is written whole.
TEST(CaseFileWriter, TitleKeepsColumn31Blank) {
    ScopedWorkDir dir;
    const struct {
        std::string name;
        std::string title;
    } cases[] = {
        {"IEEE 14 BUS TEST CASE" + std::string(10, ' '), "IEEE 14 BUS TEST CASE          100.0"},
        {std::string(31, 'N'), std::string(30, 'N') + " 100.0"},
        {std::string(30, 'A') + std::string(10, 'B'), std::string(30, 'A') + " 100.0"},
        {"SHORT", "SHORT100.0"},
    };
    for (const auto& c : cases) {
        CSkemtorApp app;
        app.m_caseName = c.name;
        CSkemtorDoc doc;
        addBus(doc, "ONLY", CBus::kSlack, 0);
        ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "pfinput.dat"));
        const std::string text = readFileText("pfinput.dat");
        EXPECT_EQ(text.substr(0, text.find('\n')), c.title) << c.name;
        EXPECT_EQ(app.m_caseName, c.name); // the name itself is not changed
    }
}

TEST(CaseFileWriter, PowerFlowParameters) {
    ScopedWorkDir dir;
    CSkemtorApp app;
    // A default application gives the reference default parameter file.
    ASSERT_TRUE(CCaseFileWriter::WritePowerFlowParameters(app, "pfparam.dat"));
    EXPECT_EQ(readFileText("pfparam.dat"),
              readFileText(testDataPath("exchange/default_pfparam.dat")));

    app.m_pfMaxIterations = 25;
    app.m_pfMaxPMismatch = 0.0001;
    app.m_pfMaxQMismatch = 0.0025;
    app.m_qLimitsIgnored = 1;
    ASSERT_TRUE(CCaseFileWriter::WritePowerFlowParameters(app, "pfparam.dat"));
    EXPECT_EQ(readFileText("pfparam.dat"),
              readFileText(testDataPath("exchange/limits_ignored_pfparam.dat")));

    // Newton-Raphson adds the method item; the fast decoupled file has none.
    app.m_pfMethod = 1;
    ASSERT_TRUE(CCaseFileWriter::WritePowerFlowParameters(app, "pfparam.dat"));
    // The expected text is one line: 25 iterations, the two mismatches in exponent form, then two
    // flag fields, the last being the method item.
    EXPECT_EQ(readFileText("pfparam.dat"), "   25  1.000000e-04 2.500000e-03  0  1\n");
}

} // namespace
