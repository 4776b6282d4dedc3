#include "engine/core/ExchangeFiles.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex::test;
using tarvex::engine::PowerFlowModule;

namespace {

std::string ieee14() {
    return readFileText(casePath("ieee14cdf.txt"));
}

// Public copies of the IEEE cases are often stored with CRLF line ends and blanks at
// the ends of lines.
std::string withCrlfAndTrailingBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "   \r\n";
        else
            out += c;
    }
    return out;
}

// Counts and per-unit values of the IEEE 14-bus case, worked out from its cards.
TEST(CaseReaderTest, ReadsTheIeee14BusCase) {
    ScopedWorkDir dir;
    auto m = runReader(ieee14(), Stage::Read);
    ASSERT_FALSE(m->status.failed()) << readFileText(tarvex::files::kErrorLog);
    EXPECT_EQ(m->network.NB, 14);
    EXPECT_EQ(m->branches.NBR, 20);
    EXPECT_EQ(m->network.NPQ, 9); // buses 4, 5, 7, 9-14
    EXPECT_EQ(m->network.NPV, 4); // buses 2, 3, 6, 8
    EXPECT_EQ(m->network.NGEN, 4);
    EXPECT_EQ(m->network.NSH, 1); // bus 9, 0.19 p.u.
    EXPECT_EQ(m->network.NAREA, 1);
    EXPECT_EQ(m->network.SLACK, 1);
    EXPECT_DOUBLE_EQ(m->network.BASEMVA, 100.0);
    EXPECT_EQ(std::string(m->network.TITLE.data()), " 08/19/93 UW ARCHIVE          ");

    // Bus 2: type 2, 1.045 p.u., -4.98 deg, load 21.7 + j12.7, generation 40 + j42.4,
    // limits 50 / -40 MVAR.
    const int b2 = m->network.INTIDX[2];
    EXPECT_EQ(b2, 2);
    EXPECT_EQ(m->network.BTYPE[b2], 3);
    EXPECT_DOUBLE_EQ(m->network.VDES[b2], 1.045);
    EXPECT_DOUBLE_EQ(m->network.ANG0[b2], -4.98 * 0.0174533);
    EXPECT_DOUBLE_EQ(m->network.PLOAD[b2], 0.217);
    EXPECT_DOUBLE_EQ(m->network.QLOAD[b2], 0.127);
    EXPECT_DOUBLE_EQ(m->network.PGEN[b2], 0.40);
    EXPECT_DOUBLE_EQ(m->network.QGEN[b2], 0.424);
    EXPECT_EQ(m->network.GENBUS[1], b2);
    EXPECT_DOUBLE_EQ(m->network.GENV[1], 1.045);
    EXPECT_DOUBLE_EQ(m->network.QMAX[1], 0.50);
    EXPECT_DOUBLE_EQ(m->network.QMIN[1], -0.40);
    // Bus 8: limits 24 / -6 MVAR, fourth generator row.
    EXPECT_EQ(m->network.GENBUS[4], m->network.INTIDX[8]);
    EXPECT_DOUBLE_EQ(m->network.QMAX[4], 0.24);
    EXPECT_DOUBLE_EQ(m->network.QMIN[4], -0.06);
    // Swing bus 1 with 232.4 MW on its card; load bus 4 with its desired voltage blank.
    EXPECT_EQ(m->network.BTYPE[1], 1);
    EXPECT_DOUBLE_EQ(m->network.PGEN[1], 2.324);
    EXPECT_DOUBLE_EQ(m->network.QGEN[1], -0.169);
    EXPECT_EQ(m->network.BTYPE[4], 2);
    EXPECT_DOUBLE_EQ(m->network.VDES[4], 1.0);
    EXPECT_DOUBLE_EQ(m->network.QLOAD[4], -0.039);
    // The shunt of bus 9 is kept as written (already per unit).
    EXPECT_EQ(m->network.SHBUS[1], 9);
    EXPECT_DOUBLE_EQ(m->network.SHB[1], 0.19);

    // Branch 1 (1-2): R 0.01938, X 0.05917, total charging 0.0528 -> half 0.0264.
    EXPECT_EQ(m->branches.FROMB[1], 1);
    EXPECT_EQ(m->branches.TOB[1], 2);
    EXPECT_DOUBLE_EQ(m->branches.BR_R[1], 0.01938);
    EXPECT_DOUBLE_EQ(m->branches.BR_X[1], 0.05917);
    EXPECT_DOUBLE_EQ(m->branches.BR_B[1], 0.0264);
    // Branch 8 (4-7): the transformer with turns ratio 0.978.
    EXPECT_EQ(m->branches.FROMB[8], 4);
    EXPECT_EQ(m->branches.TOB[8], 7);
    EXPECT_DOUBLE_EQ(m->branches.BR_X[8], 0.20912);
    EXPECT_DOUBLE_EQ(m->branches.TAP[8], 0.978);
    EXPECT_DOUBLE_EQ(m->branches.TAP[1], 0.0);
    EXPECT_EQ(m->branches.FROMB[20], 13);
    EXPECT_EQ(m->branches.TOB[20], 14);
}

// CRLF line ends and trailing blanks give the same tables and the same listing.
TEST(CaseReaderTest, CrlfAndTrailingBlanksReadTheSame) {
    ScopedWorkDir dir;
    auto plain = runReader(ieee14());
    ASSERT_FALSE(plain->status.failed());
    const std::string listing = readFileText(tarvex::files::kAdmittanceListing);
    auto crlf = runReader(withCrlfAndTrailingBlanks(ieee14()));
    ASSERT_FALSE(crlf->status.failed()) << readFileText(tarvex::files::kErrorLog);
    EXPECT_EQ(readFileText(tarvex::files::kAdmittanceListing), listing);
    EXPECT_EQ(crlf->network.NB, plain->network.NB);
    EXPECT_EQ(crlf->branches.NBR, plain->branches.NBR);
    EXPECT_EQ(crlf->network.PLOAD, plain->network.PLOAD);
    EXPECT_EQ(crlf->network.QMIN, plain->network.QMIN);
    EXPECT_EQ(crlf->branches.TAP, plain->branches.TAP);
    EXPECT_EQ(crlf->network.SHB, plain->network.SHB);
}

// The editor's layout: swing bus second, one generator with limits, one shunt.
TEST(CaseReaderTest, ReadsTheEditorsLayout) {
    ScopedWorkDir dir;
    auto m = runReader(readFileText(testDataPath("engine/three_bus.dat")), Stage::Read);
    ASSERT_FALSE(m->status.failed()) << readFileText(tarvex::files::kErrorLog);
    EXPECT_EQ(std::string(m->network.TITLE.data()), "THREE BUS TEACHING CASE       ");
    EXPECT_EQ(m->network.NB, 3);
    EXPECT_EQ(m->branches.NBR, 3);
    EXPECT_EQ(m->network.SLACK, 2);
    EXPECT_EQ(m->network.NPQ, 1);
    EXPECT_EQ(m->network.NPV, 1);
    EXPECT_DOUBLE_EQ(m->network.QMAX[1], 0.5);
    EXPECT_DOUBLE_EQ(m->network.QMIN[1], -0.2);
    EXPECT_DOUBLE_EQ(m->network.PGEN[3], 0.6);
    EXPECT_DOUBLE_EQ(m->network.SHB[1], 0.05);
    EXPECT_DOUBLE_EQ(m->branches.BR_B[1], 0.03);
    EXPECT_DOUBLE_EQ(m->branches.TAP[2], 0.95);
    EXPECT_EQ(m->branches.RATE1[3], 50);
}

// The report starts with the title echo.
TEST(CaseReaderTest, EchoesTitleAndBaseToTheReport) {
    ScopedWorkDir dir;
    runReader(readFileText(testDataPath("engine/three_bus.dat")), Stage::Read);
    EXPECT_EQ(readFileText(tarvex::files::kPowerFlowReport),
              "  Power Flow Case Title : THREE BUS TEACHING CASE       \n"
              "  Base MVA :  100.0 MVA\n"
              "\n");
}

TEST(CaseReaderTest, BusTypeRules) {
    ScopedWorkDir dir;
    CaseBuilder c;
    c.bus({.number = 1, .type = 3, .voltage = 1.05});
    c.bus({.number = 2, .type = 2, .voltage = 1.02, .qMax = 0, .qMin = 0}); // equal limits
    c.bus({.number = 3, .type = 1, .voltage = 1.03});                       // unknown code
    c.bus({.number = 4, .type = 0, .voltage = 0.0});                        // zero voltages
    c.bus({.number = 5, .type = 2, .voltage = 0.0, .qMax = 10, .qMin = -10});
    c.branch({.from = 1, .to = 2}).branch({.from = 2, .to = 3}).branch({.from = 3, .to = 4});
    c.branch({.from = 4, .to = 5});
    auto m = runReader(c.text());
    ASSERT_FALSE(m->status.failed()) << readFileText(tarvex::files::kErrorLog);
    EXPECT_EQ(m->network.BTYPE[2], 2); // equal limits: a load bus, no generator row
    EXPECT_EQ(m->network.BTYPE[3], 0); // type code 1: internal type 0, not a load bus
    EXPECT_EQ(m->network.NPQ, 2);      // buses 2 and 4
    EXPECT_EQ(m->network.NPV, 1);
    EXPECT_EQ(m->network.NGEN, 1);
    EXPECT_EQ(m->network.GENBUS[1], 5);
    EXPECT_DOUBLE_EQ(m->network.GENV[1], 1.0); // final voltage zero -> 1.0
    EXPECT_DOUBLE_EQ(m->network.VDES[4], 1.0); // desired voltage zero -> 1.0
    // Flat start: load buses at 1.0, every other bus at its desired voltage.
    EXPECT_DOUBLE_EQ(m->solution.VMAG[2], 1.0);
    EXPECT_DOUBLE_EQ(m->solution.VMAG[3], 1.03);
    EXPECT_DOUBLE_EQ(m->solution.VMAG[1], 1.05);
}

// Optional sections may be missing; an unknown header ends reading like END OF DATA.
TEST(CaseReaderTest, SectionDispatch) {
    ScopedWorkDir dir;
    const std::string full = readFileText(testDataPath("engine/three_bus.dat"));
    const std::string core = full.substr(0, full.find("LOSS ZONES"));
    auto bare = runReader(core + "END OF DATA\n");
    EXPECT_FALSE(bare->status.failed()) << readFileText(tarvex::files::kErrorLog);
    EXPECT_EQ(bare->branches.NBR, 3);

    // Everything after an unknown header is ignored, even a bad branch section.
    auto unknown = runReader(core + "COMMENTS FOLLOW\nBRANCH DATA FOLLOWS\n   1   99\n");
    EXPECT_FALSE(unknown->status.failed()) << readFileText(tarvex::files::kErrorLog);
    EXPECT_EQ(unknown->branches.NBR, 3);

    // Headers compare case and blanks exactly.
    auto lower = runReader(core + "end of data\nBRANCH DATA FOLLOWS\n   1   99\n");
    EXPECT_FALSE(lower->status.failed());
}

} // namespace
