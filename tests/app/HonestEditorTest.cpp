// The program as a student meets it when something goes wrong: a power flow that did
// not converge, a case the engine refuses, a file that is not a document, and the
// status text of an element that is no longer on the screen.
#include "tests/app/ProgramFixture.h"

#include "editor/DiagramPainter.h"
#include "exchange/PowerFlowCommands.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"

#include <QLabel>

#include <string>

namespace {

using tarvex::test::ProgramFixture;
using tarvex::test::RecordingSurface;
using tarvex::test::writeFileText;
using Id = CommandId;
using Mode = CSkemtorApp::Mode;

class HonestEditorTest : public ProgramFixture {
protected:
    // The result labels the diagram draws now (texts in the label font).
    int resultLabelCount() {
        RecordingSurface surface;
        CDiagramPainter::Draw(surface, doc(), state());
        int count = 0;
        for (const std::string& call : surface.Calls("text "))
            if (call.find(" label [") != std::string::npos) ++count;
        return count;
    }

    // The text of the analysis status bar under the diagram.
    std::string statusBarText() {
        frame().RedrawAllViews();
        const auto* pane = frame().findChild<QLabel*>(QStringLiteral("analysisText"));
        return pane ? pane->text().toStdString() : "(no status pane)";
    }
};

// A load far beyond what the line can carry: the engine uses up its iterations with
// status 0. The student is told, and the diagram shows no label from that state.
TEST_F(HonestEditorTest, AnUnconvergedRunWarnsAndDrawsNoLabels) {
    state().SetCaseName("TWO BUS");
    buildTwoBusNetwork();
    trigger(Id::ModePowerFlow);
    trigger(Id::RunPowerFlow);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_GT(resultLabelCount(), 0); // a solved network is labelled

    doc().FindBus(2)->m_loadP = 10000;
    state().m_pfMaxIterations = 10;
    trigger(Id::RunPowerFlow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, CPowerFlowCommands::kNotConvergedTitle);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("The power flow did not converge in 10 iterations (largest mismatch ", 0),
              0u)
        << text;
    EXPECT_NE(text.find(" p.u.); the results shown are not a solution."), std::string::npos);
    EXPECT_EQ(state().m_resultState, CSkemtorApp::kNoResults);
    EXPECT_EQ(resultLabelCount(), 0);
}

// Two buses with one number: the message names the number, from the engine's log.
TEST_F(HonestEditorTest, ADuplicateBusNumberShowsTheEngineLogLine) {
    state().SetCaseName("TWO BUS");
    buildTwoBusNetwork();
    doc().FindBus(2)->m_number = 1;
    trigger(Id::ModePowerFlow);
    trigger(Id::RunPowerFlow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Error Message");
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("Error: 3.  ", 0), 0u) << text;
    EXPECT_NE(text.find("\nERROR.LOG:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BUS NUMBER 1 APPEARS ON A SECOND BUS CARD"), std::string::npos) << text;
}

// A voltage of -1 cannot be written in its six columns: the run is refused with a
// message that names the bus and the field, and no case file is written.
TEST_F(HonestEditorTest, AVoltageOfMinusOneIsRefusedBeforeTheEngineRuns) {
    state().SetCaseName("TWO BUS");
    buildTwoBusNetwork();
    doc().FindBus(2)->m_voltage = -1;
    trigger(Id::ModePowerFlow);
    trigger(Id::RunPowerFlow);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("The case file cannot hold the voltage (p.u.) of bus 2: "
                                        "-1.0000 does not fit columns 28-33",
                                        0),
              0u)
        << ui.messages[0].text;
    EXPECT_FALSE(std::filesystem::exists("pfinput.dat"));
    EXPECT_FALSE(std::filesystem::exists("busotp.dat"));
}

// Opening a file that is not a document names it and keeps the open document as it
// was: nothing is asked about saving it, and it stays modified under its own name.
TEST_F(HonestEditorTest, AFileThatIsNotADocumentKeepsTheOpenDocument) {
    buildTwoBusNetwork();
    saveDocument("lab.tvx");
    ASSERT_TRUE(program->OpenDocumentFile("lab.tvx"));
    doc().FindBus(2)->m_loadP = 75; // an unsaved change
    program->History().Checkpoint();
    writeFileText("notes.txt", "Bus 2 carries the load.\n");
    ui.messages.clear();

    ui.openNames.push_back(std::string("notes.txt"));
    trigger(Id::FileOpen);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "notes.txt is not a Tarvex document (it ends before the document does).");
    EXPECT_TRUE(ui.saveChangesTitles.empty());
    EXPECT_EQ(doc().GetBusCount(), 2);
    EXPECT_EQ(doc().GetLineCount(), 1);
    EXPECT_EQ(doc().FindBus(2)->m_loadP, 75);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(frame().windowTitle(), "lab.tvx[*] - Tarvex");
    EXPECT_TRUE(program->DocumentPath().endsWith("lab.tvx"));

    // A real document still opens after the question about the changed one.
    ui.saveChoices.push_back(CDesktopUserInterface::SaveChoice::Discard);
    ASSERT_TRUE(program->OpenDocumentFile("lab.tvx"));
    EXPECT_EQ(doc().FindBus(2)->m_loadP, 50);
    EXPECT_FALSE(doc().IsModified());
}

// The status bar describes an element of the document and mode on the screen: File New,
// File Open and a mode change clear it.
TEST_F(HonestEditorTest, StaleStatusTextIsClearedOnNewOpenAndModeChange) {
    buildTwoBusNetwork();
    saveDocument("lab.tvx");
    const std::string stale = "B6 to B12: PFlow: 0.512 p.u.";
    const std::function<void()> changes[] = {
        [this] { trigger(Id::ModePowerFlow); },
        [this] { trigger(Id::ModeNetworkEdit); },
        // The network was built past the editor: the program may ask to save it first.
        [this] {
            ui.saveChoices.push_back(CDesktopUserInterface::SaveChoice::Discard);
            ASSERT_TRUE(program->OpenDocumentFile("lab.tvx"));
        },
        [this] {
            ui.saveChoices.push_back(CDesktopUserInterface::SaveChoice::Discard);
            program->FileNew();
        },
    };
    for (const auto& change : changes) {
        state().m_statusText = stale;
        ASSERT_EQ(statusBarText(), stale);
        change();
        EXPECT_EQ(state().m_statusText, "");
        EXPECT_EQ(statusBarText(), "");
    }
}

} // namespace
