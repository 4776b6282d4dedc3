// File > Export Report and File > Print Report on a solved two-bus network: the name and
// the paper asked in the Lab Report dialog are kept for the next report, the file type
// follows the name chosen, printing goes to the printer's PDF file, and a file that
// cannot be written is reported with its name.
#include "app/CLabReportCommands.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/FileText.h"

#include <QSettings>

#include <filesystem>
#include <regex>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::readFileText;
using Id = CommandId;
using Choices = CDesktopUserInterface::ReportChoices;
using Paper = CLabReport::PageSize;

// The width and height of the first page of a PDF, in points.
std::pair<double, double> firstMediaBox(const std::string& pdf) {
    std::smatch box;
    if (!std::regex_search(pdf, box,
                           std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")))
        return {0, 0};
    return {std::stod(box[1].str()), std::stod(box[2].str())};
}

class LabReportMenuTest : public ProgramFixture {
protected:
    void SetUp() override {
        // As File New leaves it.
        state().SetCaseName("TWO BUS <TEST>");
        buildTwoBusNetwork();
        trigger(Id::ModePowerFlow);
        trigger(Id::RunPowerFlow);
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        ASSERT_EQ(state().m_resultState, CSkemtorApp::kPowerFlowResults);
    }
};

TEST_F(LabReportMenuTest, ExportsPdfOrHtmlAndKeepsTheNameAndPaper) {
    ui.reportChoices.push_back(Choices{"Ada & Bob", Paper::Letter});
    ui.fileNames.push_back(std::string("lab.pdf"));
    trigger(Id::FileExportReport);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    const auto [width, height] = firstMediaBox(readFileText("lab.pdf"));
    EXPECT_NEAR(width, 612, 0.5);
    EXPECT_NEAR(height, 792, 0.5);
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].defaultExtension, ".pdf");
    EXPECT_NE(ui.saveRequests[0].filterLabel.find("*.html"), std::string::npos);
    EXPECT_EQ(profile->value(CLabReportCommands::kNameKey).toString(), "Ada & Bob");
    EXPECT_EQ(profile->value(CLabReportCommands::kPaperKey).toString(), "Letter");

    // The next report offers what was chosen; the HTML page carries it in its title block
    // with the verdict and the tables of the power flow.
    ui.reportChoices.push_back(Choices{"Ada & Bob", Paper::A4});
    ui.fileNames.push_back(std::string("lab.html"));
    trigger(Id::FileExportReport);
    ASSERT_EQ(ui.reportOffers.size(), 2u);
    EXPECT_EQ(ui.reportOffers[1].name, "Ada & Bob");
    EXPECT_EQ(ui.reportOffers[1].pageSize, Paper::Letter);
    const std::string html = readFileText("lab.html");
    EXPECT_NE(html.find("<th>Name</th><td>Ada &amp; Bob</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>Case</th><td>TWO BUS &lt;TEST&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>Analysis</th><td>Power Flow</td>"), std::string::npos);
    EXPECT_NE(html.find("<p class=\"verdict\">Power flow converged"), std::string::npos);
    EXPECT_NE(html.find("<h2>Buses</h2>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Branches</h2>"), std::string::npos);
    EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
}

TEST_F(LabReportMenuTest, CancelAndUnwritableFilesLeaveNothing) {
    trigger(Id::FileExportReport); // the Lab Report dialog cancelled
    EXPECT_TRUE(ui.saveRequests.empty());
    EXPECT_FALSE(profile->contains(CLabReportCommands::kNameKey));

    ui.reportChoices.push_back(Choices{"Ada", Paper::A4});
    ui.fileNames.push_back(std::string("missing-folder/lab.pdf"));
    ui.reportChoices.push_back(Choices{"Ada", Paper::A4});
    ui.fileNames.push_back(std::string("lab.doc"));
    trigger(Id::FileExportReport);
    trigger(Id::FileExportReport);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Export Report");
    EXPECT_NE(ui.messages[0].text.find("missing-folder/lab.pdf"), std::string::npos);
    EXPECT_NE(ui.messages[1].text.find("lab.doc"), std::string::npos);
    EXPECT_NE(ui.messages[1].text.find(".pdf or .html"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("lab"), std::string::npos) << entry.path();
}

TEST_F(LabReportMenuTest, PrintAsksTheNameOnlyUntilOneIsKept) {
    ui.printFile = (dir.path() / "printed.pdf").string();
    trigger(Id::FilePrintReport); // the dialog cancelled: nothing printed
    EXPECT_EQ(ui.reportOffers.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(ui.printFile));

    ui.reportChoices.push_back(Choices{"Ada", Paper::A4});
    trigger(Id::FilePrintReport);
    EXPECT_EQ(ui.reportOffers.size(), 2u);
    const auto [width, height] = firstMediaBox(readFileText(ui.printFile));
    EXPECT_NEAR(width, 595.3, 0.5);
    EXPECT_NEAR(height, 841.9, 0.5);

    std::filesystem::remove(ui.printFile);
    trigger(Id::FilePrintReport); // the name is kept: straight to the print dialog
    EXPECT_EQ(ui.reportOffers.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(ui.printFile));
}

} // namespace
