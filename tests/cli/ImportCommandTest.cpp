// `tarvex-engine import CASE --output DOC.tvx`: the document it saves opens with the
// case's network; a refused case names the line and field and writes nothing.
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using tarvex::test::runProgram;

namespace {

TEST(ImportCommand, SavesADocumentThatOpensWithTheCase) {
    const tarvex::test::ScopedWorkDir dir;
    // The case path is wrapped in single quotes so that a path with spaces stays one argument of
    // the command line. The saved document is then opened with CDocumentFile::Load, and the counts
    // and bus 2's generator values are checked against case9.m.
    const auto outcome =
        runProgram("import '" + tarvex::test::casePath("case9.m").string() + "' --output nine.tvx");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CDocumentFile::Load("nine.tvx", doc, app).ok);
    EXPECT_EQ(doc.GetBusCount(), 9);
    EXPECT_EQ(doc.GetLineCount(), 9);
    EXPECT_EQ(doc.GetGeneratorCount(), 3);
    EXPECT_EQ(doc.FindBus(2)->m_type, CBus::kGenerator);
    EXPECT_DOUBLE_EQ(doc.FindBus(2)->m_genP, 163.0);
}

TEST(ImportCommand, RenumberedCaseTellsWhatTheDocumentDoesNotKeep) {
    const tarvex::test::ScopedWorkDir dir;
    const auto outcome = runProgram("import '" + tarvex::test::casePath("ieee300cdf.txt").string() +
                                    "' --output big.tvx");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // The printed text must not mention conductance, because those values are kept in the
    // document. It must still report that the buses were renumbered to 1..300.
    EXPECT_EQ(outcome.output.find("conductance"), std::string::npos);
    EXPECT_NE(outcome.output.find("buses renumbered 1..300"), std::string::npos);
    // The 17 bus shunt conductances of the case are kept in the document.
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CDocumentFile::Load("big.tvx", doc, app).ok);
    int conductances = 0;
    // Each bus with a nonzero shunt conductance counts once, whatever its sign or size.
    for (const auto& bus : doc.BusArray()) conductances += bus->m_shuntG != 0.0 ? 1 : 0;
    EXPECT_EQ(conductances, 17);
}

TEST(ImportCommand, RefusedCaseNamesLineAndFieldAndWritesNothing) {
    const tarvex::test::ScopedWorkDir dir;
    tarvex::test::writeFileText("bad.m", "mpc.baseMVA = 100;\nmpc.bus = [\n"
                                         "\t1\t3\t0\t0\t0\t0\t1\t1\t0\t345\t1\t1.1\t0.9;\n"
                                         "\t2\t1\t9e7\t0\t0\t0\t1\t1\t0\t345\t1\t1.1\t0.9;\n];\n");
    const auto outcome = runProgram("import bad.m --output bad.tvx");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("bad.m: line 4: load MW 9e+07 does not fit"), std::string::npos)
        << outcome.output;
    // A refused import must leave no output document behind, not even a partial one.
    EXPECT_FALSE(fs::exists("bad.tvx"));
}

TEST(ImportCommand, BadUsageExitsWithTwo) {
    const tarvex::test::ScopedWorkDir dir;
    // Each of these must be a usage error with exit code 2: no case, no --output, --output with no
    // value, two cases, and an unknown option.
    for (const char* arguments : {"import", "import case.m", "import case.m --output",
                                  "import a.m b.m --output x.tvx", "import --frobnicate"}) {
        const auto outcome = runProgram(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments << "\n" << outcome.output;
    }
    // Asking for help is not a usage error, so it exits with 0.
    EXPECT_EQ(runProgram("import --help").status, 0);
}

} // namespace
