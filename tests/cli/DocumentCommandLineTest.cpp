// Arguments of the document commands: `case` and `powerflow --document`.
#include "cli/CommandLine.h"
#include "model/ErrorCatalogue.h"

#include <gtest/gtest.h>

#include <string>

using Action = CommandLine::Action;

// Each row gives an argument list and the action, document and output it should produce; --output
// may come before or after the document.
TEST(DocumentCommandLine, CaseCommand) {
    const struct {
        std::vector<std::string> args;
        Action action;
        const char* document;
        const char* output;
    } cases[] = {
        {{"case", "net.tvx"}, Action::Case, "net.tvx", ""},
        {{"case", "net.tvx", "--output", "out.dat"}, Action::Case, "net.tvx", "out.dat"},
        {{"case", "--output", "out.dat", "net.tvx"}, Action::Case, "net.tvx", "out.dat"},
        {{"case", "--help"}, Action::CaseHelp, "", ""},
        {{"case"}, Action::BadUsage, "", ""},
        {{"case", "net.tvx", "--output"}, Action::BadUsage, "net.tvx", ""},
        {{"case", "a.tvx", "b.tvx"}, Action::BadUsage, "a.tvx", ""},
        {{"case", "net.tvx", "--dir", "x"}, Action::BadUsage, "net.tvx", ""},
    };
    for (const auto& c : cases) {
        const CommandLine line(c.args);
        EXPECT_EQ(line.action(), c.action) << testing::PrintToString(c.args);
        // A bad-usage row only needs a non-empty error message, and its document and output
        // columns are not compared.
        if (c.action == Action::BadUsage) {
            EXPECT_FALSE(line.error().empty());
            continue;
        }
        // For Case and CaseHelp rows, what was parsed must match exactly; an omitted --output
        // gives an empty name.
        EXPECT_EQ(line.caseFile().document, c.document);
        EXPECT_EQ(line.caseFile().output, c.output);
    }
}

// --document gives a saved document in place of a case file, alongside the other power-flow
// options.
TEST(DocumentCommandLine, PowerFlowOnADocument) {
    const CommandLine line(
        {"powerflow", "--document", "net.tvx", "--dir", "work", "--max-iterations", "12"});
    ASSERT_EQ(line.action(), Action::PowerFlow) << line.error();
    EXPECT_EQ(line.powerFlow().documentFile, "net.tvx");
    EXPECT_EQ(line.powerFlow().dir, "work");
    EXPECT_EQ(line.powerFlow().maxIterations, 12);
    EXPECT_TRUE(line.powerFlow().caseFile.empty());

    // Without --document the document name stays empty.
    EXPECT_TRUE(CommandLine({"powerflow"}).powerFlow().documentFile.empty());
    // A document and a case file together are refused, and the error names --document.
    const CommandLine both({"powerflow", "--document", "net.tvx", "--case", "pf.dat"});
    EXPECT_EQ(both.action(), Action::BadUsage);
    EXPECT_NE(both.error().find("--document"), std::string::npos);
    // --document with no value after it is also bad usage that names the option.
    const CommandLine missing({"powerflow", "--document"});
    EXPECT_EQ(missing.action(), Action::BadUsage);
    EXPECT_NE(missing.error().find("--document"), std::string::npos);
}

// The general help lists both commands, and the power-flow help mentions the document option and
// the catalogue file.
TEST(DocumentCommandLine, HelpTextsNameTheDocumentCommands) {
    const std::string program = CommandLine::programHelp();
    EXPECT_NE(program.find("  case "), std::string::npos);
    EXPECT_NE(program.find("  powerflow "), std::string::npos);
    const std::string powerFlow = CommandLine::powerFlowHelp();
    EXPECT_NE(powerFlow.find("--document DOC.tvx"), std::string::npos);
    EXPECT_NE(powerFlow.find("tvx.err"), std::string::npos);
    // Where the catalogue is looked for: an installed program keeps it in the shared
    // data folder, not beside the program.
    EXPECT_NE(powerFlow.find(std::string(CErrorCatalogue::kSharedDataFolder) +
                             " from this program's folder"),
              std::string::npos)
        << powerFlow;
    // The case help must give the full usage line.
    const std::string caseHelp = CommandLine::caseHelp();
    EXPECT_NE(caseHelp.find("Usage: tarvex-engine case DOC.tvx [--output FILE]"),
              std::string::npos);
}
