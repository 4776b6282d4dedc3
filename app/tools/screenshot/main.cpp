// tarvex-screenshot: renders the main window without a display into a PNG for the user
// guide.
//
//   tarvex-screenshot [--ANALYSIS] OUTPUT.png [DOCUMENT.tvx]
//
// Run it with QT_QPA_PLATFORM=offscreen. The document, when given, is opened and shown in
// Power Flow mode. With an analysis option the window is switched to that analysis's mode
// and the analysis is run first, so the picture shows its results on the diagram; the
// options are the rows of kAnalyses below (--power-flow, --wls, --short-circuit,
// --placement, ...). --state-estimation only switches to that mode, for a picture of the
// meters before an analysis. The short-circuit results are status texts: the picture
// shows the first faulted bus selected with its text, as a click on it would.
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "app/CQtUserInterface.h"
#include "engine/core/PowerFlow.h"
#include "model/Bus.h"
#include "model/SkemtorDoc.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

// Messages go to the terminal: nobody is there to click them away.
class CTerminalUserInterface : public CQtUserInterface {
public:
    void ShowMessage(const std::string& title, const std::string& text, Icon) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        ++m_messages;
    }
    int Messages() const { return m_messages; }

private:
    int m_messages = 0;
};

// Selects the first bus with a fault current and shows its status text.
void ClickFirstFaultedBus(CDesktopApp& program) {
    for (const auto& bus : program.Document().BusArray()) {
        if (bus->m_scCurrent <= 0.0) continue;
        bus->SetSelected(1);
        bus->FormatStatus(program.State());
        return;
    }
}

// One row per analysis the guide shows solved: the option, the mode to show it in, the
// command that runs it (none: the mode alone), the result state a successful run leaves
// and what the picture then shows beyond the diagram (none: nothing).
struct Analysis {
    const char* option;
    CommandId mode;
    std::optional<CommandId> run;
    int resultState;
    const char* failure;
    void (*show)(CDesktopApp&) = nullptr;
};

const Analysis kAnalyses[] = {
    {"--power-flow", CommandId::ModePowerFlow, CommandId::RunPowerFlow,
     CSkemtorApp::kPowerFlowResults, "the power flow did not solve"},
    {"--wls", CommandId::ModeStateEstimation, CommandId::RunWlsEstimation, CSkemtorApp::kWlsResults,
     "the WLS estimation did not run"},
    {"--short-circuit", CommandId::ModeShortCircuit, CommandId::RunShortCircuit,
     CSkemtorApp::kShortCircuitResults, "the short-circuit analysis did not solve",
     ClickFirstFaultedBus},
    {"--state-estimation", CommandId::ModeStateEstimation, std::nullopt, CSkemtorApp::kNoResults,
     "the state estimation mode did not open"},
    {"--placement", CommandId::ModeStateEstimation, CommandId::RunMeterPlacement,
     CSkemtorApp::kObservabilityResults, "the meter placement did not run"},
};

void PrintUsage() {
    std::fprintf(stderr, "usage: tarvex-screenshot [");
    const char* separator = "";
    for (const Analysis& analysis : kAnalyses) {
        std::fprintf(stderr, "%s%s", separator, analysis.option);
        separator = " | ";
    }
    std::fprintf(stderr, "] OUTPUT.png [DOCUMENT.tvx]\n");
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const Analysis* chosen = nullptr;
    int chosenCount = 0;
    for (const Analysis& analysis : kAnalyses) {
        if (arguments.removeAll(QLatin1String(analysis.option)) > 0) {
            chosen = &analysis;
            ++chosenCount;
        }
    }
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "tarvex-screenshot: unknown option %s\n", qPrintable(argument));
            PrintUsage();
            return 2;
        }
    }
    // An analysis needs a document to run on.
    if (arguments.isEmpty() || arguments.size() > 2 || chosenCount > 1 ||
        (chosen != nullptr && arguments.size() < 2)) {
        PrintUsage();
        return 2;
    }
    const QString output = QDir::current().absoluteFilePath(arguments.at(0));
    const QString document =
        arguments.size() > 1 ? QDir::current().absoluteFilePath(arguments.at(1)) : QString();

    // A private profile and working folder: the picture must not depend on, or change,
    // the user's recent files or exchange files.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    QSettings profile(work.filePath(QStringLiteral("profile.ini")), QSettings::IniFormat);
    CTerminalUserInterface ui;
    CDesktopApp program(ui, profile, CErrorReporter(), [] { tarvex::engine::PFLINFLO(); });
    ui.SetParentWindow(&program.Frame());
    ui.SetRedraw([&program] { program.RedrawAllViews(); });

    if (!document.isEmpty() && !program.OpenDocumentFile(document)) return 1;
    program.Commands().Execute(CommandId::ModePowerFlow);
    if (chosen != nullptr) {
        // A picture of an unsolved network would pass for a solved one.
        program.Commands().Execute(chosen->mode);
        if ((chosen->run && !program.Commands().Execute(*chosen->run)) || ui.Messages() > 0 ||
            program.State().m_resultState != chosen->resultState) {
            std::fprintf(stderr, "tarvex-screenshot: %s\n", chosen->failure);
            return 1;
        }
        if (chosen->show != nullptr) chosen->show(program);
    }
    CMainFrame& frame = program.Frame();
    frame.resize(960, 640);
    frame.show();
    QApplication::processEvents();
    frame.IdleUpdate();
    QApplication::processEvents();
    if (!frame.grab().save(output, "PNG")) {
        std::fprintf(stderr, "tarvex-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
