/*
 * Tests what program start does and the frame it shows. It opens a document named on the command
 * line, or asks for a case name before the window appears when none is given. It covers a missing
 * or unreadable tvx.ini and a document that cannot be opened. It also checks the frame's panes and
 * status bars, help and about, and printing. Each test starts the program through Start and drives
 * it with trigger, then inspects state, doc and frame. Prompts, messages, help paths and print
 * choices are queued or recorded through the fixture's ui. writeSettings supplies a tvx.ini whose
 * first value shows up as m_sdCurrent, so a test can tell whether the file was read.
 */
#include "tests/app/ProgramFixture.h"

#include "model/Settings.h"
#include "tests/support/FileText.h"

#include <QLabel>
#include <QSplitter>
#include <QStatusBar>

#include <QPageLayout>
#include <QPagedPaintDevice>

#include <filesystem>
#include <regex>
#include <vector>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::writeFileText;
using Mode = CSkemtorApp::Mode;

class StartupTest : public ProgramFixture {};

// A settings file whose first value differs from the initial one.
void writeSettings() {
    // Twenty-one lines in all: 0.0125, then twenty lines of 1. Each line ends in a space before
    // the newline.
    std::string text = "0.0125 \n";
    for (int line = 2; line <= 21; ++line) text += "1 \n";
    writeFileText("tvx.ini", text);
}

TEST_F(StartupTest, TheCommandLineDocumentOpensAndNoCaseNameIsAsked) {
    // The two-bus network is saved, then the document, case name and history are cleared. Start
    // therefore has to restore everything from two.tvx.
    buildTwoBusNetwork();
    state().SetCaseName("TWO BUS");
    saveDocument("two.tvx");
    doc().DeleteContents();
    state().m_caseName.clear();
    program->History().Reset();
    writeSettings();

    ASSERT_TRUE(program->Start({"two.tvx"}));
    EXPECT_TRUE(ui.caseNamePrompts.empty());
    EXPECT_EQ(doc().GetBusCount(), 2);
    // The stored name is the typed seven characters followed by 24 spaces.
    EXPECT_EQ(state().m_caseName, "TWO BUS" + std::string(24, ' '));
    // The "[*]" placeholder stays in the string that windowTitle returns.
    EXPECT_EQ(frame().windowTitle(), "two.tvx[*] - Tarvex");
    EXPECT_TRUE(frame().isVisible());
    // 0.0125 is the first value in tvx.ini and is read back at float precision.
    EXPECT_DOUBLE_EQ(state().m_sdCurrent, static_cast<double>(0.0125f));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(program->RecentFiles().Files().size(), 1);
    EXPECT_TRUE(program->RecentFiles().Files().at(0).endsWith("two.tvx"));
}

TEST_F(StartupTest, WithoutAFileTheCaseNameIsAskedBeforeTheWindowShows) {
    writeSettings();
    bool visibleWhenAsked = true;
    // Starts true, so the test passes only if the prompt ran while the window was still hidden.
    ui.onCaseName = [&] { visibleWhenAsked = frame().isVisible(); };
    ui.caseNames.push_back("LAB ONE");
    ASSERT_TRUE(program->Start({}));
    ASSERT_EQ(ui.caseNamePrompts.size(), 1u);
    EXPECT_FALSE(visibleWhenAsked);
    EXPECT_EQ(state().m_caseName, "LAB ONE" + std::string(24, ' '));
    EXPECT_EQ(frame().windowTitle(), "Untitled[*] - Tarvex");
    EXPECT_EQ(state().m_mode, Mode::NetworkEdit);
}

// A first start has no settings file: the built-in settings hold, nothing is said, and
// the file is written when the settings are first saved.
TEST_F(StartupTest, AFirstStartWithoutSettingsFileSaysNothingAndDefaultsStay) {
    // No tvx.ini exists in the fresh folder.
    ASSERT_TRUE(program->Start({}));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_DOUBLE_EQ(state().m_sdCurrent, 0.001);
    // Starting without a settings file does not create one.
    EXPECT_FALSE(std::filesystem::exists("tvx.ini"));

    state().m_sdCurrent = 0.25;
    ASSERT_FALSE(CSettings::SaveSettings(state()));
    ASSERT_TRUE(std::filesystem::exists("tvx.ini"));
    // Resetting the value in memory and then loading shows that 0.25 came from the file.
    state().m_sdCurrent = 0.001;
    ASSERT_FALSE(CSettings::LoadSettings(state()));
    EXPECT_DOUBLE_EQ(state().m_sdCurrent, 0.25);
}

TEST_F(StartupTest, AnUnreadableSettingsFileIsReportedOnceTheWindowShowsAndDefaultsStay) {
    // A directory where tvx.ini is expected makes the settings read fail.
    std::filesystem::create_directory("tvx.ini"); // there, but no file that can be read
    // Starts false, so the test passes only if the message was shown with the window visible.
    bool visibleAtMessage = false;
    ui.onMessage = [&](const auto&) { visibleAtMessage = frame().isVisible(); };
    ASSERT_TRUE(program->Start({}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error Message");
    EXPECT_EQ(ui.messages[0].text, "Error opening tvx.ini");
    EXPECT_TRUE(visibleAtMessage);
    EXPECT_DOUBLE_EQ(state().m_sdCurrent, 0.001);
}

// A document named on the command line that cannot be opened is reported, and the
// program starts with a new document instead of ending.
TEST_F(StartupTest, ADocumentThatCannotBeOpenedStartsANewDocument) {
    writeSettings();
    writeFileText("notes.tvx", "Lab notes, not a drawing.\n");
    ui.caseNames.push_back("NEW LAB");
    // One name does not exist and the other exists but is not a document; both must end in a new
    // document.
    for (const char* name : {"missing.tvx", "notes.tvx"}) {
        // Cleared on each pass, so the counts below cover this start alone.
        ui.messages.clear();
        ui.caseNamePrompts.clear();
        ui.caseNames.push_back("NEW LAB");
        ASSERT_TRUE(program->Start({name})) << name;
        ASSERT_EQ(ui.messages.size(), 1u) << name;
        EXPECT_NE(ui.messages[0].text.find(name), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(ui.caseNamePrompts.size(), 1u) << name; // File New asked for the case name
        EXPECT_EQ(state().m_caseName, "NEW LAB" + std::string(24, ' '));
        EXPECT_EQ(frame().windowTitle(), "Untitled[*] - Tarvex");
        EXPECT_TRUE(frame().isVisible());
    }
    // After the loop, the recorded message is the one for notes.tvx.
    EXPECT_EQ(ui.messages[0].text, "notes.tvx is not a Tarvex document (it ends before the "
                                   "document does).");
}

TEST_F(StartupTest, TheFrameHasItsPanesAndStatusBars) {
    writeSettings();
    ASSERT_TRUE(program->Start({}));
    QSplitter* panes = frame().Splitter();
    // Vertical orientation puts the diagram above the plot pane.
    EXPECT_EQ(panes->orientation(), Qt::Vertical);
    ASSERT_EQ(panes->count(), 2);
    EXPECT_EQ(panes->widget(0), frame().DiagramPane().widget);
    EXPECT_EQ(panes->widget(1), frame().PlotPane());
    EXPECT_GT(panes->sizes().at(0), 0);
    // The plot pane starts collapsed to zero height.
    EXPECT_EQ(panes->sizes().at(1), 0);

    EXPECT_EQ(frame().MessagePane()->text(), "Ready");
    const std::pair<CommandId, const char*> modes[] = {
        {CommandId::ModePowerFlow, "Power Flow"},
        {CommandId::ModeStateEstimation, "State Estimation"},
        {CommandId::ModeShortCircuit, "Short Circuit"},
        {CommandId::ModeTransientStability, "Transient Stability"},
        {CommandId::ModeOptimalPowerFlow, "Optimal Power Flow"},
        {CommandId::ModeNetworkEdit, "Network Edit"},
    };
    for (const auto& [id, name] : modes) {
        trigger(id);
        // The mode pane text changes only on an idle update, so each mode is checked after one.
        frame().IdleUpdate();
        EXPECT_EQ(frame().ModePane()->text(), name);
    }
    // The analysis status bar follows the status text at the next idle update.
    state().m_statusText = "Real Measured: 0.50000   Real Estimated: 0.49000";
    frame().IdleUpdate();
    EXPECT_EQ(frame().AnalysisText()->text(), "Real Measured: 0.50000   Real Estimated: 0.49000");
    // The analysis text sits on its own status bar, not on the frame's main one.
    EXPECT_NE(frame().AnalysisStatusBar(), frame().statusBar());

    // Triggering twice shows that the command toggles both the bar and the action's check mark.
    trigger(CommandId::ViewStatusBar);
    EXPECT_TRUE(frame().statusBar()->isHidden());
    EXPECT_FALSE(action(CommandId::ViewStatusBar)->isChecked());
    trigger(CommandId::ViewStatusBar);
    EXPECT_FALSE(frame().statusBar()->isHidden());
    EXPECT_TRUE(action(CommandId::ViewStatusBar)->isChecked());
}

TEST_F(StartupTest, HelpOpensTheShippedGuideOrSaysItIsMissing) {
    trigger(CommandId::AppAbout);
    EXPECT_EQ(ui.abouts, 1);

    // The guide folder is empty, so Help Topics reports the missing index.html instead of opening
    // anything.
    std::filesystem::create_directory("guide");
    program->SetHelpDirectory(QString::fromStdString((dir.path() / "guide").string()));
    trigger(CommandId::HelpTopics);
    EXPECT_TRUE(ui.helpPaths.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("guide/index.html"), std::string::npos);

    writeFileText("guide/index.html", "<html></html>");
    trigger(CommandId::HelpTopics);
    ASSERT_EQ(ui.helpPaths.size(), 1u);
    EXPECT_EQ(ui.helpPaths[0], (dir.path() / "guide" / "index.html").string());
    // Still one message, so a successful open adds none.
    EXPECT_EQ(ui.messages.size(), 1u);
}

// File > Print and Print Preview of the IEEE 14-bus example: fitted to one landscape
// page by default; at true size, chosen in the dialog, over several pages of one file.
TEST_F(StartupTest, PrintingPutsTheDiagramOnPagesAtTheChosenScale) {
    // Cancelled: nothing is written.
    trigger(CommandId::FilePrint);
    EXPECT_FALSE(std::filesystem::exists("diagram.pdf"));

    const auto example = std::filesystem::path(TARVEX_SOURCE_DIR) / "examples/ieee14.tvx";
    ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
    struct Printed {
        int pages;
        CDiagramPrinter::Scale scale;
        QPageLayout::Orientation orientation;
    };
    std::vector<Printed> printed;
    // Keeps the pane's own page printer and wraps it, so real pages are printed while each call's
    // page count, scale and orientation are recorded.
    const auto printPages = frame().DiagramPane().printPages;
    frame().DiagramPane().printPages = [&](QPagedPaintDevice& device,
                                           CDiagramPrinter::Scale scale) {
        const int pages = printPages(device, scale);
        printed.push_back({pages, scale, device.pageLayout().orientation()});
        return pages;
    };
    auto pagesInFile = [](const std::string& name) {
        const std::string pdf = tarvex::test::readFileText(name);
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        // Matches page objects but not the "/Pages" tree node, because the character after "/Page"
        // must not be 's'.
        const std::regex page(R"(/Type\s*/Page[^s])");
        return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                              std::sregex_iterator()));
    };

    // Choosing an output file lets the print go ahead, and its output is written as a PDF at this
    // path.
    ui.printFile = (dir.path() / "diagram.pdf").string();
    trigger(CommandId::FilePrint);
    ASSERT_EQ(printed.size(), 1u);
    // Without a scale chosen, the diagram is fitted to one page.
    EXPECT_EQ(printed[0].scale, CDiagramPrinter::Scale::FitToPage);
    EXPECT_EQ(printed[0].pages, 1);
    EXPECT_EQ(printed[0].orientation, QPageLayout::Landscape) << "wider than tall";
    EXPECT_EQ(pagesInFile("diagram.pdf"), 1);

    // True size is chosen for the preview, which spreads the diagram over several pages; the file
    // must hold as many pages as the printer reported.
    ui.printScale = CDiagramPrinter::Scale::TrueSize;
    ui.printFile = (dir.path() / "preview.pdf").string();
    trigger(CommandId::FilePrintPreview);
    EXPECT_EQ(ui.previews, 1);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_GT(printed[1].pages, 1);
    EXPECT_EQ(pagesInFile("preview.pdf"), printed[1].pages);
}

} // namespace
