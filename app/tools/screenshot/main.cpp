// tarvex-screenshot: renders the main window without a display into a PNG for the user
// guide.
//
//   tarvex-screenshot [--ANALYSIS] [--display=voltages|generation|flows] [--plot=HEIGHT]
//                     [--scale-around-limits] [--size=WIDTHxHEIGHT]
//                     [--export=DIAGRAM.png|svg|pdf] OUTPUT.png [DOCUMENT.tvx]
//
// Run it with QT_QPA_PLATFORM=offscreen. The document, when given, is opened and shown in
// Power Flow mode. With an analysis option the window is switched to that analysis's mode
// and the analysis is run first, so the picture shows its results on the diagram; the
// options are the rows of kAnalyses below (--power-flow, --wls, --short-circuit, ...).
// --display chooses the power flow labels (bus voltages, generation or line flows),
// --plot shows the plot pane HEIGHT pixels high, --scale-around-limits draws the voltage
// profile around the limits, --size sets the window's size (960x640 unless given), and
// --export also writes the diagram as File > Export Diagram does.
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "app/CQtUserInterface.h"
#include "engine/core/PowerFlow.h"
#include "view/CDiagramExporter.h"
#include "view/CSkemtorView.h"
#include "view/CVoltagePlotView.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>

#include <algorithm>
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
    std::fprintf(stderr, "] [--display=voltages|generation|flows] [--plot=HEIGHT]\n"
                         "       [--scale-around-limits] [--size=WIDTHxHEIGHT]"
                         " [--export=DIAGRAM] OUTPUT.png [DOCUMENT.tvx]\n");
}

// The value of "--name=value" among the arguments, removed from them; empty when absent.
QString TakeValue(QStringList& arguments, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < arguments.size(); ++i) {
        if (!arguments.at(i).startsWith(prefix)) continue;
        const QString value = arguments.at(i).mid(prefix.size());
        arguments.removeAt(i);
        return value;
    }
    return {};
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
    const QString display = TakeValue(arguments, QStringLiteral("--display"));
    const QString plot = TakeValue(arguments, QStringLiteral("--plot"));
    const QString size = TakeValue(arguments, QStringLiteral("--size"));
    QString exportName = TakeValue(arguments, QStringLiteral("--export"));
    if (!exportName.isEmpty()) exportName = QDir::current().absoluteFilePath(exportName);
    const bool aroundLimits = arguments.removeAll(QStringLiteral("--scale-around-limits")) > 0;
    const QStringList displays = {QStringLiteral("voltages"), QStringLiteral("generation"),
                                  QStringLiteral("flows")};
    const int displayChoice = display.isEmpty() ? -1 : static_cast<int>(displays.indexOf(display));
    bool plotOk = true;
    const int plotHeight = plot.isEmpty() ? 0 : plot.toInt(&plotOk);
    const QStringList sizeParts = size.split(QLatin1Char('x'));
    bool widthOk = true, heightOk = true;
    const int width = size.isEmpty() ? 960 : sizeParts.value(0).toInt(&widthOk);
    const int height = size.isEmpty() ? 640 : sizeParts.value(1).toInt(&heightOk);
    if ((!display.isEmpty() && displayChoice < 0) || !plotOk || plotHeight < 0 || !widthOk ||
        !heightOk || width <= 0 || height <= 0) {
        PrintUsage();
        return 2;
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
    if (aroundLimits) profile.setValue(QString::fromLatin1(CVoltagePlotView::kScaleKey), true);
    CTerminalUserInterface ui;
    CDesktopApp program(ui, profile, CErrorReporter(), [] { tarvex::engine::PFLINFLO(); });
    ui.SetParentWindow(&program.Frame());
    ui.SetRedraw([&program] { program.RedrawAllViews(); });

    if (!document.isEmpty() && !program.OpenDocumentFile(document)) return 1;
    program.Commands().Execute(CommandId::ModePowerFlow);
    if (displayChoice >= 0) program.State().m_displayChoice = displayChoice;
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
    frame.resize(width, height);
    frame.show();
    QApplication::processEvents();
    if (plotHeight > 0) {
        if (auto* panes = frame.findChild<QSplitter*>(QStringLiteral("panes"))) {
            const int total = panes->height();
            panes->setSizes({std::max(total - plotHeight, 0), plotHeight});
        }
        QApplication::processEvents();
    }
    if (!exportName.isEmpty()) {
        auto* view = frame.findChild<CSkemtorView*>(QStringLiteral("diagramPane"));
        QString error;
        if (view == nullptr || !CDiagramExporter::Export(*view, exportName, error)) {
            std::fprintf(stderr, "tarvex-screenshot: cannot export %s: %s\n",
                         qPrintable(exportName), qPrintable(error));
            return 1;
        }
    }
    frame.IdleUpdate();
    QApplication::processEvents();
    if (!frame.grab().save(output, "PNG")) {
        std::fprintf(stderr, "tarvex-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
