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
#include <array>
#include <stdexcept>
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

// The case file's text with `value` (right-aligned) in columns first..last of the card
// that starts with `start`.
std::string WithField(std::string text, const std::string& start, int first, int last,
                      const std::string& value) {
    const std::size_t card = text.find("\n" + start);
    const std::size_t width = static_cast<std::size_t>(last - first + 1);
    text.replace(card + static_cast<std::size_t>(first), width,
                 std::string(width - value.size(), ' ') + value);
    return text;
}

const CGenerator& MachineAt(const CSkemtorDoc& doc, int bus) {
    for (int g = 0; g < doc.GetGeneratorCount(); ++g)
        if (doc.GetGenerator(g)->m_bus == bus) return *doc.GetGenerator(g);
    throw std::runtime_error("no machine at bus " + std::to_string(bus));
}

// Machines without a cost record get the typical cost (20 + 0.01 k) P + 20 P^2 / span
// ($/h, P above Pmin, k the machine's place in the document) at Pmin, a quarter and a
// half of the range, and Pmax: a common data
// format machine from 0 to twice its scheduled output, a condenser or a machine that
// absorbs power at its output plus 1 MW at 20 $/MWh, the slack bus at least the load
// the others leave it (IEEE 14 with the slack's output cleared, as some files keep it, and bus 6
// absorbing 9 MW: 259 MW of load less 40 - 9 MW leaves 228 MW); a MATPOWER machine on its
// Pmin..Pmax. Values worked by hand, to the cent (0.006 allows a half cent rounded either way).
TEST(CaseImportCosts, TypicalCostOnTheMachinesRange) {
    std::string text = tarvex::test::readFileText(tarvex::test::casePath("ieee14cdf.txt"));
    text = WithField(text, "   1 Bus 1", 59, 67, "0.0");
    text = WithField(text, "   6 Bus 6", 59, 67, "-9.0");
    CSkemtorDoc doc;
    CSkemtorApp app;
    const auto imported = CCaseImport::ImportText(text, "ieee14cdf.txt", doc, app);
    ASSERT_TRUE(imported.ok) << imported.message;
    ASSERT_DOUBLE_EQ(doc.FindBus(6)->m_genP, -9.0);
    struct Expected {
        int bus;
        std::array<double, 4> p, cost;
    };
    for (const Expected& e : {
             Expected{1, {0, 114, 228, 456}, {0, 2850.0, 6840.0, 18240.0}},
             Expected{2, {0, 20, 40, 80}, {0, 500.2, 1200.4, 3200.8}},
             Expected{3, {0, 0.25, 0.5, 1}, {0, 5, 10, 20}},
             Expected{6, {-9, -8.75, -8.5, -8}, {0, 5, 10, 20}},
         }) {
        SCOPED_TRACE(e.bus);
        const CGenerator& machine = MachineAt(doc, e.bus);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(machine.m_costP[i], e.p[i], 1e-9);
            EXPECT_NEAR(machine.m_costPValue[i], e.cost[i], 0.006);
        }
    }

    std::string matpower = kCase;
    matpower.erase(matpower.find("mpc.gencost"));
    CSkemtorDoc uncosted;
    ASSERT_TRUE(CCaseImport::ImportText(matpower, "three.m", uncosted, app).ok);
    const CGenerator& ranged = *uncosted.GetGenerator(2); // Pmin 30, Pmax 150, k = 2
    const std::array<double, 4> p{30, 60, 90, 150}, cost{0, 750.6, 1801.2, 4802.4};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(ranged.m_costP[i], p[i], 1e-9);
        EXPECT_NEAR(ranged.m_costPValue[i], cost[i], 0.006);
    }
    EXPECT_DOUBLE_EQ(uncosted.GetGenerator(0)->m_costP[3], 300.0);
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
