// What the document makes of the parts of a case it has no one-to-one place for:
// several generators at a bus, out-of-service generators and branches, costs.
#include "exchange/CaseFileWriter.h"
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const char* const kCase = R"(function mpc = three
mpc.version = '2';
mpc.baseMVA = 100;
%	bus_i	type	Pd	Qd	Gs	Bs	area	Vm	Va	baseKV	zone	Vmax	Vmin
mpc.bus = [
	1	3	0	0	0	0	1	1.04	0	345	1	1.1	0.9;
	2	2	20	5	0	-12.5	1	1.01	-1.5	345	1	1.1	0.9;
	3	1	90	30	2	19	2	0.98	-4	345	1	1.1	0.9;
];
mpc.gen = [
	1	50	10	200	-100	1.04	100	1	300	0;   % polynomial cost
	2	40	5	30	-10	1.02	100	1	100	0;    % piecewise, two points
	2	60	-2	20	-5	1.03	100	1	150	30;   % polynomial cost
	3	10	1	5	-5	1.0	100	0	50	0;        % out of service
];
mpc.branch = [
	1	2	0.01	0.1	0.02	250	250	250	0	0	1	-360	360;
	2	3	0.02	0.2	0.04	150	150	150	0.978	2.5	1	-360	360;
	2	3	0.03	0.3	0.06	150	150	150	0	0	0	-360	360;
	1	3	0.04	0.4	0.08	100	100	100	0	0	0	-360	360;
];
mpc.gencost = [
	2	0	0	3	0.01	10	100;
	1	0	0	2	0	0	100	1000;
	2	0	0	2	20	5;
	2	0	0	1	7;
];
)";

class CaseContent : public ::testing::Test {
protected:
    void SetUp() override {
        result = CCaseImport::ImportText(kCase, "three.m", doc, app);
        ASSERT_TRUE(result.ok) << result.message;
    }
    CSkemtorDoc doc;
    CSkemtorApp app;
    CCaseDocumentBuilder::Result result;
};

TEST_F(CaseContent, GeneratorsAtOneBusAddUpAndEachIsPlaced) {
    const CBus& bus2 = *doc.FindBus(2);
    EXPECT_DOUBLE_EQ(bus2.m_genP, 100.0);
    EXPECT_DOUBLE_EQ(bus2.m_genQ, 3.0);
    EXPECT_DOUBLE_EQ(bus2.m_qMax, 50.0);
    EXPECT_DOUBLE_EQ(bus2.m_qMin, -15.0);
    EXPECT_DOUBLE_EQ(bus2.m_voltage, 1.02); // the first generator's set point
    // The out-of-service machine at bus 3 is left out, its output too.
    ASSERT_EQ(doc.GetGeneratorCount(), 3);
    EXPECT_EQ(doc.GetGenerator(0)->m_bus, 1);
    EXPECT_EQ(doc.GetGenerator(1)->m_bus, 2);
    EXPECT_EQ(doc.GetGenerator(2)->m_bus, 2);
    EXPECT_DOUBLE_EQ(doc.FindBus(3)->m_genP, 0.0);
    EXPECT_NE(doc.GetGenerator(1)->GetRect(), doc.GetGenerator(2)->GetRect());
}

TEST_F(CaseContent, ShuntsBecomePerUnitCapacitancesAndBusConductances) {
    ASSERT_EQ(doc.GetCapacitanceCount(), 2);
    EXPECT_EQ(doc.GetCapacitance(0)->m_bus, 2);
    EXPECT_DOUBLE_EQ(doc.GetCapacitance(0)->m_susceptance, -0.125);
    EXPECT_DOUBLE_EQ(doc.GetCapacitance(1)->m_susceptance, 0.19);
    EXPECT_DOUBLE_EQ(doc.FindBus(3)->m_shuntG, 0.02); // Gs 2 MW at 100 MVA
    EXPECT_EQ(doc.FindBus(2)->m_shuntG, 0.0);
    for (const std::string& note : result.notes)
        EXPECT_EQ(note.find("conductance"), std::string::npos) << note;
}

TEST_F(CaseContent, CostsSampledOrCompletedOnTheirCurves) {
    const CGenerator& first = *doc.GetGenerator(0);
    for (int i = 0; i < 4; ++i) {
        const double p = 100.0 * i; // Pmin 0 to Pmax 300 in thirds
        EXPECT_DOUBLE_EQ(first.m_costP[static_cast<std::size_t>(i)], p);
        EXPECT_NEAR(first.m_costPValue[static_cast<std::size_t>(i)], 0.01 * p * p + 10 * p + 100,
                    1e-9);
    }
    // Two points completed to four on the same straight line, ends kept.
    const CGenerator& second = *doc.GetGenerator(1);
    EXPECT_DOUBLE_EQ(second.m_costP[0], 0.0);
    EXPECT_DOUBLE_EQ(second.m_costP[3], 100.0);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(second.m_costPValue[i], 10 * second.m_costP[i]);
        if (i > 0) {
            EXPECT_GT(second.m_costP[i], second.m_costP[i - 1]);
        }
    }
    const CGenerator& third = *doc.GetGenerator(2);
    EXPECT_DOUBLE_EQ(third.m_costP[0], 30.0);
    EXPECT_DOUBLE_EQ(third.m_costP[3], 150.0);
    EXPECT_DOUBLE_EQ(third.m_costPValue[3], 20 * 150.0 + 5);
}

TEST_F(CaseContent, OutOfServiceBranchesOpenBreakerOrLeftOut) {
    // 2-3 out of service beside 2-3 in service: left out (a breaker would open both).
    // 1-3 out of service alone: drawn, with an open breaker between 1 and 3.
    ASSERT_EQ(doc.GetLineCount(), 3);
    EXPECT_EQ(doc.GetLine(2)->m_bus1, 1);
    EXPECT_EQ(doc.GetLine(2)->m_bus2, 3);
    ASSERT_EQ(doc.GetBreakerCount(), 1);
    EXPECT_FALSE(doc.GetBreaker(0)->IsClosed());
    EXPECT_TRUE(
        doc.GetLine(2)->HitTest(doc.GetBreaker(0)->m_xMin + 3, doc.GetBreaker(0)->m_yMin + 3));
    ASSERT_FALSE(result.notes.empty());
    EXPECT_EQ(result.notes.front(), "1 out-of-service branches left out: a branch in service joins "
                                    "the same buses");
    // The transformer with its ratio and phase shift.
    EXPECT_EQ(doc.GetLine(1)->m_transformer, 1);
    EXPECT_EQ(doc.GetLine(1)->m_phaseShifter, 1);
    EXPECT_DOUBLE_EQ(doc.GetLine(1)->m_phase, 2.5);
    EXPECT_DOUBLE_EQ(doc.GetLine(1)->m_tap, 0.978);

    const tarvex::test::ScopedWorkDir dir;
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "three.dat"));
    const std::string written = tarvex::test::readFileText("three.dat");
    const std::size_t from = written.find("BRANCH DATA FOLLOWS\n");
    const std::size_t to = written.find("-999\n", from);
    EXPECT_EQ(std::count(written.begin() + static_cast<long>(from),
                         written.begin() + static_cast<long>(to), '\n'),
              3); // the header and the two branches in service
}

TEST(CaseImportFormats, ClassicFileQuirksReadAlike) {
    // CRLF line ends, trailing blanks, a -999 with blanks after it, a section count
    // that disagrees, a bus name with blanks.
    const std::string lf = tarvex::test::readFileText(tarvex::test::casePath("ieee14cdf.txt"));
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("   \r\n") : std::string(1, c);
    CSkemtorDoc a, b;
    CSkemtorApp app;
    ASSERT_TRUE(CCaseImport::ImportText(lf, "lf", a, app).ok);
    const auto r = CCaseImport::ImportText(crlf, "crlf", b, app);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(a.GetBusCount(), b.GetBusCount());
    ASSERT_EQ(a.GetLineCount(), b.GetLineCount());
    for (int i = 0; i < a.GetBusCount(); ++i) {
        EXPECT_EQ(a.GetBus(i)->m_name, b.GetBus(i)->m_name);
        EXPECT_DOUBLE_EQ(a.GetBus(i)->m_qMin, b.GetBus(i)->m_qMin); // the last field of a card
    }
    EXPECT_EQ(a.FindBus(1)->m_name, "Bus 1     HV");
}

} // namespace
