// tarvex-screenshot: renders the main window without a display into a PNG for the user
// guide.
//
//   tarvex-screenshot [--ANALYSIS] [--size WIDTHxHEIGHT] OUTPUT.png [DOCUMENT.tvx]
//   tarvex-screenshot --stability CLEAR [--fault bus:N|line:F-T] [--size WIDTHxHEIGHT]
//                     OUTPUT.png DOCUMENT.tvx
//
// Run it with QT_QPA_PLATFORM=offscreen. The document, when given, is opened and shown in
// Power Flow mode. With an analysis option the window is switched to that analysis's mode
// and the analysis is run first, so the picture shows its results on the diagram; the
// options are the rows of kAnalyses below (--power-flow, --wls, --observability, ...).
// The window is 960 by 640 pixels unless --size asks for another size (a taller window
// shows the lower part of a large diagram).
// --stability runs the transient stability analysis with the fault applied at 0 s and
// cleared at CLEAR seconds (a bus fault at bus 1 unless --fault says otherwise), a
// 0.001 s step over 2 s and a tolerance of 0.0001, recording every generator bus; the
// picture shows the swing curves in the plot pane.
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "app/CQtUserInterface.h"
#include "engine/core/PowerFlow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QSize>
#include <QSplitter>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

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

const Analysis kStability = {"--stability", CommandId::ModeTransientStability,
                             CommandId::RunTransientStability, CSkemtorApp::kTransientResults,
                             "the transient stability analysis did not run"};

void PrintUsage() {
    std::fprintf(stderr, "usage: tarvex-screenshot [");
    const char* separator = "";
    for (const Analysis& analysis : kAnalyses) {
        std::fprintf(stderr, "%s%s", separator, analysis.option);
        separator = " | ";
    }
    std::fprintf(stderr, "] [--size WIDTHxHEIGHT] OUTPUT.png [DOCUMENT.tvx]\n"
                         "       tarvex-screenshot --stability CLEAR [--fault bus:N|line:F-T] "
                         "[--size WIDTHxHEIGHT] OUTPUT.png DOCUMENT.tvx\n");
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


// Takes "--name VALUE" out of the arguments; false when the option has no value.
bool TakeValue(QStringList& arguments, const char* name, QString& value) {
    const int at = arguments.indexOf(QLatin1String(name));
    if (at < 0) return true;
    if (at + 1 >= arguments.size()) return false;
    value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return true;
}

// The transient run's settings: "bus:N" or "line:F-T" and the clearing time.
bool SetStabilityRun(CSkemtorApp& app, const QString& clear, const QString& fault) {
    bool ok = false;
    app.m_faultClearTime = clear.toDouble(&ok);
    if (!ok || app.m_faultClearTime < 0.0) return false;
    app.m_faultKind = 0;
    if (!fault.isEmpty()) {
        const QStringList kind = fault.split(QLatin1Char(':'));
        if (kind.size() != 2) return false;
        const QStringList buses = kind.at(1).split(QLatin1Char('-'));
        bool first = false, second = true;
        app.m_faultBus1 = buses.at(0).toInt(&first);
        if (kind.at(0) == QLatin1String("line") && buses.size() == 2) {
            app.m_faultKind = 1;
            app.m_faultBus2 = buses.at(1).toInt(&second);
        } else if (kind.at(0) != QLatin1String("bus") || buses.size() != 1) {
            return false;
        }
        if (!first || !second) return false;
    }
    app.m_tsTolerance = 0.0001;
    app.m_timeStep = 0.001;
    app.m_simTime = 2.0;
    app.m_faultStartTime = 0.0;
    return true;
}

void PlotGeneratorBuses(CSkemtorApp& app, const CSkemtorDoc& doc) {
    app.m_plotVariableCount = 0;
    for (const auto& generator : doc.GeneratorArray()) {
        if (app.m_plotVariableCount == CSkemtorApp::kMaxPlotVariables) break;
        app.m_plotVariables[static_cast<std::size_t>(app.m_plotVariableCount++)] =
            "Bus " + std::to_string(generator->m_bus);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString clear, fault;
    if (!TakeValue(arguments, kStability.option, clear) ||
        !TakeValue(arguments, "--fault", fault) || (clear.isEmpty() && !fault.isEmpty())) {
        PrintUsage();
        return 2;
    }
    const Analysis* chosen = clear.isEmpty() ? nullptr : &kStability;
    int chosenCount = chosen != nullptr ? 1 : 0;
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
    if (chosen == &kStability) {
        if (!SetStabilityRun(program.State(), clear, fault)) {
            PrintUsage();
            return 2;
        }
        PlotGeneratorBuses(program.State(), program.Document());
    }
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
    if (chosen == &kStability) {
        // The swing curves are the picture: the diagram keeps a strip at the top.
        const int panes = frame.Splitter()->height();
        frame.Splitter()->setSizes({panes / 3, panes - panes / 3});
        QApplication::processEvents();
    }
    frame.IdleUpdate();
    QApplication::processEvents();
    if (!frame.grab().save(output, "PNG")) {
        std::fprintf(stderr, "tarvex-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
