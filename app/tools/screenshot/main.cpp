// tarvex-screenshot: renders the main window without a display into a PNG for the user
// guide.
//
//   tarvex-screenshot [--ANALYSIS] [--size WIDTHxHEIGHT] OUTPUT.png [DOCUMENT.tvx]
//
// Run it with QT_QPA_PLATFORM=offscreen. The document, when given, is opened and shown in
// Power Flow mode. With an analysis option the window is switched to that analysis's mode
// and the analysis is run first, so the picture shows its results on the diagram; the
// options are the rows of kAnalyses below (--power-flow, --wls, --observability, ...).
// The window is 960 by 640 pixels unless --size asks for another size (a taller window
// shows the lower part of a large diagram).
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "app/CQtUserInterface.h"
#include "engine/core/PowerFlow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <cstdio>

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

// One row per analysis the guide shows solved: the option, the mode to show it in, the
// command that runs it and the result state a successful run leaves.
struct Analysis {
    const char* option;
    CommandId mode;
    CommandId run;
    int resultState;
    const char* failure;
};

const Analysis kAnalyses[] = {
    {"--power-flow", CommandId::ModePowerFlow, CommandId::RunPowerFlow,
     CSkemtorApp::kPowerFlowResults, "the power flow did not solve"},
    {"--wls", CommandId::ModeStateEstimation, CommandId::RunWlsEstimation, CSkemtorApp::kWlsResults,
     "the WLS estimation did not run"},
    {"--observability", CommandId::ModeStateEstimation, CommandId::RunObservability,
     CSkemtorApp::kObservabilityResults, "the observability analysis did not run"},
    {"--short-circuit", CommandId::ModeShortCircuit, CommandId::RunShortCircuit,
     CSkemtorApp::kShortCircuitResults, "the short-circuit analysis did not solve"},
};

void PrintUsage() {
    std::fprintf(stderr, "usage: tarvex-screenshot [");
    const char* separator = "";
    for (const Analysis& analysis : kAnalyses) {
        std::fprintf(stderr, "%s%s", separator, analysis.option);
        separator = " | ";
    }
    std::fprintf(stderr, "] [--size WIDTHxHEIGHT] OUTPUT.png [DOCUMENT.tvx]\n");
}

// "WIDTHxHEIGHT" with each side from 200 to 4000 pixels.
bool ParseSize(const QString& text, QSize& size) {
    const QStringList sides = text.split(QLatin1Char('x'));
    if (sides.size() != 2) return false;
    bool widthOk = false, heightOk = false;
    const int width = sides.at(0).toInt(&widthOk);
    const int height = sides.at(1).toInt(&heightOk);
    if (!widthOk || !heightOk || width < 200 || width > 4000 || height < 200 || height > 4000)
        return false;
    size = QSize(width, height);
    return true;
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
    QSize windowSize(960, 640);
    const qsizetype sizeAt = arguments.indexOf(QLatin1String("--size"));
    if (sizeAt >= 0) {
        if (sizeAt + 1 >= arguments.size() || !ParseSize(arguments.at(sizeAt + 1), windowSize)) {
            std::fprintf(stderr,
                         "tarvex-screenshot: --size takes WIDTHxHEIGHT, 200 to 4000 each\n");
            PrintUsage();
            return 2;
        }
        arguments.remove(sizeAt, 2);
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
        if (!program.Commands().Execute(chosen->run) || ui.Messages() > 0 ||
            program.State().m_resultState != chosen->resultState) {
            std::fprintf(stderr, "tarvex-screenshot: %s\n", chosen->failure);
            return 1;
        }
    }
    CMainFrame& frame = program.Frame();
    frame.resize(windowSize);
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
