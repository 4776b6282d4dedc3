// The CSV text of result tables: fields quoted only where a spreadsheet needs it, every
// record ended by CR LF, tables one after another after an empty line.
#include "exchange/ResultTableCsv.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

namespace {

using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;

// The cases split in two: text with inner blanks, no text or non-ASCII characters stays bare,
// while a comma, a double quote, LF, CR or a blank at either end wraps the field in quotes with
// each inner quote doubled, so `the "slack" bus` becomes `"the ""slack"" bus"`.
TEST(ResultTableCsvTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"1.0600", "1.0600"},
        {"", ""},
        {"Bus 1     HV", "Bus 1     HV"},
        {"Angle (°)", "Angle (°)"},
        {"Smith, J.", "\"Smith, J.\""},
        {"the \"slack\" bus", "\"the \"\"slack\"\" bus\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {" padded", "\" padded\""},
        {"padded ", "\"padded \""},
    };
    for (const Case& c : cases) EXPECT_EQ(CResultTableCsv::Field(c.text), c.field) << c.text;
}

TEST(ResultTableCsvTest, TablesFollowEachOtherWithTitleHeadersAndRows) {
    CResultTable buses;
    buses.title = "Buses";
    // Only each cell's text reaches the CSV and its second member, a number or empty, never shows,
    // so the cell {"1.0600", 1.06} is written as 1.0600.
    buses.columns = {{"Bus", true}, {"Name", false}, {"V (p.u.)", true}};
    buses.rows = {{{{"1", 1}, {"North, upper", {}}, {"1.0600", 1.06}}, {}},
                  {{{"2", 2}, {"", {}}, {"", {}}}, {}}};
    CResultTable branches;
    branches.title = "Branches";
    branches.columns = {{"From", true}, {"To", true}};
    branches.rows = {{{{"1", 1}, {"2", 2}}, {}}};
    // Empty cells keep their commas (row 2 gives "2,,"), a single empty record parts the tables,
    // and the last table ends with its own CR LF and no empty line after it.
    const std::string expected = "Buses\r\n"
                                 "Bus,Name,V (p.u.)\r\n"
                                 "1,\"North, upper\",1.0600\r\n"
                                 "2,,\r\n"
                                 "\r\n"
                                 "Branches\r\n"
                                 "From,To\r\n"
                                 "1,2\r\n";
    EXPECT_EQ(CResultTableCsv::Text({buses, branches}), expected);

    ScopedWorkDir dir;
    // Write must produce the very bytes that Text returns, checked by reading the file back.
    ASSERT_TRUE(CResultTableCsv::Write(dir.path() / "out.csv", {buses, branches}));
    EXPECT_EQ(readFileText(dir.path() / "out.csv"), expected);
    // A file that cannot be created is reported.
    EXPECT_FALSE(CResultTableCsv::Write(dir.path() / "no-such-folder" / "out.csv", {buses}));
}

} // namespace
