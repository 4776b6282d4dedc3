// tarvex-screenshot: renders the main window without a display into a PNG for the user
// guide.
//
//   tarvex-screenshot [--ANALYSIS] [--display=voltages|generation|flows] [--plot=HEIGHT]
//                     [--scale-around-limits] [--size=WIDTHxHEIGHT] [--zoom=PERCENT]
//                     [--export=DIAGRAM.png|svg|pdf] [--print-preview=PAGE.png]
//                     [--flows=arrows,loading,voltage,prices] [--results-pane[=ROW]]
//                     [--report-page=PAGE.png [--report-page-number=N]]
//                     OUTPUT.png [DOCUMENT.tvx]
//   tarvex-screenshot --stability=CLEAR [--fault=bus:N|line:F-T] [--clearing-time-search]
//                     [--equal-area|--equal-area-slack] [...] OUTPUT.png DOCUMENT.tvx
//
// Run it with QT_QPA_PLATFORM=offscreen. The document, when given, is opened and shown in
// Power Flow mode. With an analysis option the window is switched to that analysis's mode
// and the analysis is run first, so the picture shows its results on the diagram; the
// options are the rows of kAnalyses below (--power-flow, --wls, --observability,
// --short-circuit, --placement, --opf, ...). --state-estimation only switches to that
// mode, for a picture of the meters before an analysis. The short-circuit picture also
// shows the first faulted bus selected with its status text, as a click on it would.
//
// --stability runs the transient stability analysis with the fault applied at 0 s and
// cleared at CLEAR seconds (a bus fault at the first generator's bus unless --fault says
// otherwise), on the program's first-start settings (a 0.001 s step over 2 s and a
// tolerance of 0.0001), recording every generator bus; the picture shows the swing
// curves in the plot pane. --clearing-time-search then runs Find Critical Clearing Time
// (the pane overlays the runs either side of it), --equal-area (or --equal-area-slack)
// the Equal-Area Picture command (against the slack bus), whose picture the pane shows.
// --only-fault=BUS:3ph|1ph|ll|dlg keeps, before a short-circuit run, only the fault at
// BUS, of that type. --print-preview also writes the printed page of the diagram
// as Print Preview shows it. --report-page writes page N (the first unless given) of the lab
// report of what the window shows, as File > Export Report lays it out on A4 paper, by the
// student "A. Student".
//
// --display chooses the power flow labels (bus voltages, generation or line flows),
// --plot shows the plot pane HEIGHT pixels high, --scale-around-limits draws the voltage
// profile around the limits, --size sets the window's size (960x640 unless given; a
// larger window shows more of a large diagram), --zoom shows the diagram at that zoom
// from the canvas's top-left corner instead of fitted to the window (an imported case has
// its slack bus there), and --export also writes the diagram as
// File > Export Diagram does. --flows turns on the View menu's pictures of the solved
// power flow named in its comma-separated list (arrows, loading, voltage, and prices for
// the optimal power flow's bus prices and binding limits), as the menu would. A value option is
// written "--name=value" or "--name value".
//
// --results-pane shows the results pane with the tables of the analysis below the
// diagram; with ROW (from 1) that row of its first table is chosen, as a click on it
// does, so the diagram shows its element selected.
//
// --gross-error=KIND:FROM[-TO]:K (repeatable) adds K standard deviations to the measured
// value of a meter quantity before the analysis runs, as Add Gross Error does (KIND is
// the code of the estimation files: 1 V, 2 P injection, 3 Q injection, 4 P flow, 5 Q flow,
// 6 current). --eliminate and --compare-estimators run the state estimation lab's bad
// data elimination or WLS beside LAV; the window of their results is drawn over the
// lower right corner of the picture.
//
// --step-through[=K] runs Step Through Power Flow in Power Flow mode (the power flow first)
// and shows step K (from 1) of the run, or the step the player opens on (the first, or
// the last of a run that fails); the player's window is drawn beside the main window's
// upper right corner and the plot pane shows the convergence history (give it --plot). --flat-start
// clears the power flow results first, which starts the load buses from 1 p.u. and every angle from
// 0; --load-scale=F multiplies every bus load by F (a large F makes the run fail).
// --export-plot=PLOT.png|svg also writes the plot pane's picture as its Export Plot does
// (800 by 400 pixels).
//
// The analyses normally exchange their files in a temporary folder; --program-folder has
// them use the folder the program itself would (the current folder when it can be
// written, else a private work folder of the user's), and tells it on the terminal.
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "app/CPowerFlowStepPlayer.h"
#include "app/CQtUserInterface.h"
#include "app/CResultsPaneLink.h"
#include "app/CWorkFolder.h"
#include "dialogs/DialogBadDataElimination.h"
#include "dialogs/DialogEstimatorComparison.h"
#include "engine/core/PowerFlow.h"
#include "exchange/EstimationLabCommands.h"
#include "model/Bus.h"
#include "model/Generator.h"
#include "model/SkemtorDoc.h"
#include "model/StabilityDefaults.h"
#include "model/draw/ResultDisplay.h"
#include "view/CDiagramExporter.h"
#include "view/CDiagramPrinter.h"
#include "view/CLabReportPrinter.h"
#include "view/CPlotExporter.h"
#include "view/CResultsPane.h"
#include "view/CSkemtorView.h"
#include "view/CVoltagePlotView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSettings>
#include <QSize>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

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
// command that runs it (none: the mode alone), the result state a successful run leaves,
// what the picture then shows beyond the diagram (none: nothing), and for the optimal
// power flow its constraints ("No Constraints" or "Limit Constraints") and the labels.
struct Analysis {
    const char* option;
    CommandId mode;
    std::optional<CommandId> run;
    int resultState;
    const char* failure;
    void (*show)(CDesktopApp&) = nullptr;
    int opfConstraints = 0;
    int displayChoice = -1; // -1: the labels as the mode leaves them
};

const Analysis kAnalyses[] = {
    {"--power-flow", CommandId::ModePowerFlow, CommandId::RunPowerFlow,
     CSkemtorApp::kPowerFlowResults, "the power flow did not solve"},
    {"--wls", CommandId::ModeStateEstimation, CommandId::RunWlsEstimation, CSkemtorApp::kWlsResults,
     "the WLS estimation did not run"},
    {"--observability", CommandId::ModeStateEstimation, CommandId::RunObservability,
     CSkemtorApp::kObservabilityResults, "the observability analysis did not run"},
    {"--short-circuit", CommandId::ModeShortCircuit, CommandId::RunShortCircuit,
     CSkemtorApp::kShortCircuitResults, "the short-circuit analysis did not solve",
     ClickFirstFaultedBus},
    {"--state-estimation", CommandId::ModeStateEstimation, std::nullopt, CSkemtorApp::kNoResults,
     "the state estimation mode did not open"},
    {"--eliminate", CommandId::ModeStateEstimation, CommandId::EliminateBadData,
     CSkemtorApp::kWlsResults, "the bad data elimination did not run"},
    {"--compare-estimators", CommandId::ModeStateEstimation, CommandId::CompareWlsAndLav,
     CSkemtorApp::kNoResults, "the WLS and LAV estimates could not be compared"},
    {"--placement", CommandId::ModeStateEstimation, CommandId::RunMeterPlacement,
     CSkemtorApp::kObservabilityResults, "the meter placement did not run"},
    {"--opf", CommandId::ModeOptimalPowerFlow, CommandId::RunOptimalPowerFlow,
     CSkemtorApp::kOptimalPowerFlowResults, "the optimal power flow did not solve", nullptr, 0,
     CResultDisplay::kBusGeneration},
    {"--opf-limits", CommandId::ModeOptimalPowerFlow, CommandId::RunOptimalPowerFlow,
     CSkemtorApp::kOptimalPowerFlowResults,
     "the limit-constrained optimal power flow did not solve", nullptr, 1,
     CResultDisplay::kBusGeneration},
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
    std::fprintf(stderr, "]\n"
                         "       [--display=voltages|generation|flows] [--plot=HEIGHT]\n"
                         "       [--scale-around-limits] [--size=WIDTHxHEIGHT] [--zoom=PERCENT]"
                         " [--export=DIAGRAM] [--print-preview=PAGE.png]\n"
                         "       [--program-folder] [--flows=arrows,loading,voltage,prices]\n"
                         "       [--results-pane[=ROW]]\n"
                         "       [--report-page=PAGE.png [--report-page-number=N]]\n"
                         "       [--gross-error=KIND:FROM[-TO]:K ...]\n"
                         "       [--step-through[=K] [--flat-start] [--load-scale=F]]"
                         " [--export-plot=PLOT.png]\n"
                         "       OUTPUT.png [DOCUMENT.tvx]\n"
                         "   or: tarvex-screenshot --stability=CLEAR [--fault=bus:N|line:F-T]"
                         " [--clearing-time-search] [--equal-area|--equal-area-slack]"
                         " [options] OUTPUT.png DOCUMENT.tvx\n");
}

// Takes "--name=value" or "--name value" out of the arguments. False when the option is
// there without a value; the value stays empty when the option is absent.
bool TakeValue(QStringList& arguments, const char* name, QString& value) {
    const QString option = QLatin1String(name);
    const QString prefix = option + QLatin1Char('=');
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(prefix)) {
            value = arguments.at(i).mid(prefix.size());
            arguments.removeAt(i);
            return !value.isEmpty();
        }
        if (arguments.at(i) == option) {
            if (i + 1 >= arguments.size()) return false;
            value = arguments.at(i + 1);
            arguments.remove(i, 2);
            return true;
        }
    }
    return true;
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
    return true;
}

// The printed page as the print preview shows it: a letter sheet at 100 dots per inch
// in the orientation printing chooses, its half-inch margins, on a grey desk.
bool SavePrintPreview(CSkemtorView& view, const QString& fileName) {
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    const bool landscape = CDiagramPrinter::BestOrientation(view, CDiagramPrinter::Scale::FitToPage,
                                                            letter) == QPageLayout::Landscape;
    const QSize sheet = landscape ? QSize(1100, 850) : QSize(850, 1100);
    constexpr int kDesk = 24;
    QImage image(sheet + QSize(2 * kDesk, 2 * kDesk), QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    {
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(kDesk, kDesk), sheet), Qt::white);
        const QRect page(kDesk + 50, kDesk + 50, sheet.width() - 100, sheet.height() - 100);
        CDiagramPrinter::PaintPage(view, painter, page, 100.0, CDiagramPrinter::TitleOf(view));
    }
    return image.save(fileName, "PNG");
}

// The View menu's flow pictures named in `list`; false for a name it does not know.
bool ShowFlows(CDesktopApp& program, const QString& list) {
    const struct {
        const char* name;
        CommandId id;
    } kFlows[] = {{"arrows", CommandId::ViewFlowArrows},
                  {"loading", CommandId::ViewLoadingColours},
                  {"voltage", CommandId::ViewVoltageColours},
                  {"prices", CommandId::ViewPriceColours}};
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto* flow = std::find_if(std::begin(kFlows), std::end(kFlows), [&](const auto& f) {
            return name == QLatin1String(f.name);
        });
        if (flow == std::end(kFlows) || !program.Commands().Execute(flow->id)) return false;
    }
    return true;
}

// Page `number` (from 1) of the lab report at 100 dots per inch on a grey desk.
bool SaveReportPage(CSkemtorView& view, const QString& fileName, int number) {
    const CLabReport report =
        CLabReportPrinter::ReportOf(view, QStringLiteral("A. Student"), CLabReport::PageSize::A4);
    const QImage page = CLabReportPrinter::PageImage(view, report, number - 1, 100.0);
    if (page.isNull()) return false;
    constexpr int kDesk = 24;
    QImage image(page.size() + QSize(2 * kDesk, 2 * kDesk), QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    {
        QPainter painter(&image);
        painter.drawImage(QPoint(kDesk, kDesk), page);
    }
    return image.save(fileName, "PNG");
}

// "KIND:FROM[-TO]:K": selects the meter of that quantity alone and plants the error.
bool PlantGrossError(CSkemtorDoc& doc, const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) return false;
    const QStringList buses = parts.at(1).split(QLatin1Char('-'));
    bool kindOk = false, fromOk = false, toOk = true, kOk = false;
    const int kind = parts.at(0).toInt(&kindOk);
    const int from = buses.at(0).toInt(&fromOk);
    const int to = buses.size() > 1 ? buses.at(1).toInt(&toOk) : 0;
    const double k = parts.at(2).toDouble(&kOk);
    if (!kindOk || !fromOk || !toOk || !kOk || buses.size() > 2) return false;
    auto plantOn = [&](CElement& meter, bool here) {
        if (!here) return false;
        meter.SetSelected(1);
        const bool planted = CEstimationLabCommands::AddGrossError(doc, kind, k);
        meter.SetSelected(0);
        return planted;
    };
    for (const auto& m : doc.VoltageArray())
        if (kind == 1 && plantOn(*m, m->m_bus == from)) return true;
    for (const auto& m : doc.PowerInjectionArray())
        if ((kind == 2 || kind == 3) && plantOn(*m, m->m_bus == from)) return true;
    for (const auto& m : doc.PowerFlowArray())
        if ((kind == 4 || kind == 5) && plantOn(*m, m->m_bus1 == from && m->m_bus2 == to))
            return true;
    for (const auto& m : doc.CurrentArray())
        if (kind == 6 && plantOn(*m, m->m_bus1 == from && m->m_bus2 == to)) return true;
    return false;
}

// The window of the lab's results, drawn over the lower right corner of the picture.
void DrawLabWindow(CMainFrame& frame, QImage& picture) {
    QDialog* window = frame.findChild<CDialogBadDataElimination*>();
    if (window == nullptr) window = frame.findChild<CDialogEstimatorComparison*>();
    if (window == nullptr) return;
    window->resize(std::min(window->width(), picture.width() - 40),
                   std::min(window->height(), picture.height() - 80));
    QApplication::processEvents();
    const QPixmap shot = window->grab();
    QPainter painter(&picture);
    constexpr int kCaption = 22; // the window's title, as its frame would show it
    const QPoint at(picture.width() - shot.width() - 16, picture.height() - shot.height() - 40);
    const QRect caption(at.x() - 2, at.y() - kCaption, shot.width() + 4, kCaption);
    painter.fillRect(QRect(at - QPoint(2, 2), shot.size() + QSize(4, 4)), QColor(80, 80, 80));
    painter.fillRect(caption, QColor(60, 90, 140));
    painter.setPen(Qt::white);
    painter.drawText(caption.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    painter.drawPixmap(at, shot);
}

// The step player's window beside the main window's upper right corner, on a grey desk
// that widens the picture, so that it hides nothing of the window.
void DrawStepPlayer(CDesktopApp& program, QImage& picture) {
    CPowerFlowStepPlayer* player = program.StepPlayer();
    if (player == nullptr) return;
    player->adjustSize();
    QApplication::processEvents();
    const QPixmap shot = player->grab();
    constexpr int kCaption = 22; // the window's title, as its frame would show it
    constexpr int kDesk = 16;
    QImage wider(picture.width() + shot.width() + 2 * kDesk, picture.height(),
                 QImage::Format_RGB32);
    wider.fill(QColor(128, 128, 128));
    QPainter painter(&wider);
    painter.drawImage(QPoint(0, 0), picture);
    const QPoint at(picture.width() + kDesk, 60 + kCaption);
    const QRect caption(at.x() - 2, at.y() - kCaption, shot.width() + 4, kCaption);
    painter.fillRect(QRect(at - QPoint(2, 2), shot.size() + QSize(4, 4)), QColor(80, 80, 80));
    painter.fillRect(caption, QColor(60, 90, 140));
    painter.setPen(Qt::white);
    painter.drawText(caption.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     player->windowTitle());
    painter.drawPixmap(at, shot);
    painter.end();
    picture = wider;
}

// Gives the plot pane HEIGHT pixels of the window's panes.
void ShowPlotPane(CMainFrame& frame, int height) {
    if (auto* panes = frame.findChild<QSplitter*>(QStringLiteral("panes"))) {
        const int total = panes->height();
        panes->setSizes({std::max(total - height, 0), std::min(height, total)});
    }
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString clear, fault, display, plot, size, zoom, exportName, previewName, flows, resultsRow,
        reportName, reportNumber, onlyFault, loadScale, stepThrough, plotName;
    if (!TakeValue(arguments, kStability.option, clear) ||
        !TakeValue(arguments, "--fault", fault) || (clear.isEmpty() && !fault.isEmpty()) ||
        !TakeValue(arguments, "--display", display) || !TakeValue(arguments, "--plot", plot) ||
        !TakeValue(arguments, "--size", size) || !TakeValue(arguments, "--zoom", zoom) ||
        !TakeValue(arguments, "--export", exportName) ||
        !TakeValue(arguments, "--print-preview", previewName) ||
        !TakeValue(arguments, "--flows", flows) ||
        !TakeValue(arguments, "--report-page", reportName) ||
        !TakeValue(arguments, "--report-page-number", reportNumber) ||
        !TakeValue(arguments, "--only-fault", onlyFault) ||
        !TakeValue(arguments, "--load-scale", loadScale) ||
        !TakeValue(arguments, "--export-plot", plotName)) {
        PrintUsage();
        return 2;
    }
    QStringList grossErrors;
    for (QString planted; TakeValue(arguments, "--gross-error", planted) && !planted.isEmpty();
         planted.clear())
        grossErrors.append(planted);
    const Analysis* chosen = clear.isEmpty() ? nullptr : &kStability;
    int chosenCount = chosen != nullptr ? 1 : 0;
    for (const Analysis& analysis : kAnalyses) {
        if (arguments.removeAll(QLatin1String(analysis.option)) > 0) {
            chosen = &analysis;
            ++chosenCount;
        }
    }
    if (!exportName.isEmpty()) exportName = QDir::current().absoluteFilePath(exportName);
    if (!previewName.isEmpty()) previewName = QDir::current().absoluteFilePath(previewName);
    if (!plotName.isEmpty()) plotName = QDir::current().absoluteFilePath(plotName);
    if (!reportName.isEmpty()) reportName = QDir::current().absoluteFilePath(reportName);
    bool reportNumberOk = true;
    const int reportPage = reportNumber.isEmpty() ? 1 : reportNumber.toInt(&reportNumberOk);
    const bool aroundLimits = arguments.removeAll(QStringLiteral("--scale-around-limits")) > 0;
    const bool programFolder = arguments.removeAll(QStringLiteral("--program-folder")) > 0;
    // --results-pane takes its row only after "=", so that it can come before OUTPUT.png.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (arguments.at(i).startsWith(QLatin1String("--results-pane="))) {
            resultsRow = arguments.takeAt(i).mid(15);
            break;
        }
    // --step-through takes its step only after "=", as --results-pane its row.
    bool stepping = false;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (arguments.at(i) == QLatin1String("--step-through") ||
            arguments.at(i).startsWith(QLatin1String("--step-through="))) {
            stepThrough = arguments.takeAt(i).mid(15);
            stepping = true;
            break;
        }
    const bool flatStart = arguments.removeAll(QStringLiteral("--flat-start")) > 0;
    bool stepOk = true, scaleOk = true;
    const int stepNumber = stepThrough.isEmpty() ? 0 : stepThrough.toInt(&stepOk);
    const double loadFactor = loadScale.isEmpty() ? 1.0 : loadScale.toDouble(&scaleOk);
    if (!stepOk || stepNumber < 0 || !scaleOk || loadFactor < 0.0 ||
        ((flatStart || !loadScale.isEmpty()) && !stepping) || (stepping && !clear.isEmpty())) {
        PrintUsage();
        return 2;
    }
    const bool resultsPane =
        arguments.removeAll(QStringLiteral("--results-pane")) > 0 || !resultsRow.isEmpty();
    std::vector<CommandId> stabilityCommands;
    if (arguments.removeAll(QStringLiteral("--clearing-time-search")) > 0)
        stabilityCommands.push_back(CommandId::FindCriticalClearingTime);
    if (arguments.removeAll(QStringLiteral("--equal-area")) > 0)
        stabilityCommands.push_back(CommandId::ShowEqualAreaPicture);
    if (arguments.removeAll(QStringLiteral("--equal-area-slack")) > 0)
        stabilityCommands.push_back(CommandId::ShowEqualAreaPictureAgainstSlack);
    if (!stabilityCommands.empty() && clear.isEmpty()) {
        PrintUsage();
        return 2;
    }
    const QStringList displays = {QStringLiteral("voltages"), QStringLiteral("generation"),
                                  QStringLiteral("flows")};
    const int displayChoice = display.isEmpty() ? -1 : static_cast<int>(displays.indexOf(display));
    bool plotOk = true;
    const int plotHeight = plot.isEmpty() ? 0 : plot.toInt(&plotOk);
    bool zoomOk = true;
    const int zoomPercent = zoom.isEmpty() ? 0 : zoom.toInt(&zoomOk);
    QSize windowSize(960, 640);
    if (!size.isEmpty() && !ParseSize(size, windowSize)) {
        std::fprintf(stderr, "tarvex-screenshot: --size takes WIDTHxHEIGHT, 200 to 4000 each\n");
        PrintUsage();
        return 2;
    }
    if ((!display.isEmpty() && displayChoice < 0) || !plotOk || plotHeight < 0 || !zoomOk ||
        zoomPercent < 0 || !reportNumberOk || reportPage < 1) {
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
        ((chosen != nullptr || stepping) && arguments.size() < 2) ||
        (stepping && chosen != nullptr)) {
        PrintUsage();
        return 2;
    }
    const QString output = QDir::current().absoluteFilePath(arguments.at(0));
    const QString document =
        arguments.size() > 1 ? QDir::current().absoluteFilePath(arguments.at(1)) : QString();

    // A private profile and working folder: the picture must not depend on, or change,
    // the user's recent files or exchange files.
    QTemporaryDir work;
    QSettings profile(work.filePath(QStringLiteral("profile.ini")), QSettings::IniFormat);
    CWorkFolder workFolder(profile, QDir::currentPath());
    if (!programFolder) {
        QDir::setCurrent(work.path());
    } else if (!workFolder.Enter()) {
        std::fprintf(stderr, "tarvex-screenshot: %s\n", qPrintable(workFolder.Announcement()));
        return 1;
    } else {
        if (!workFolder.Announcement().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(workFolder.Announcement()));
        std::fprintf(stderr, "tarvex-screenshot: work folder %s\n", qPrintable(workFolder.Path()));
    }
    if (aroundLimits) profile.setValue(QString::fromLatin1(CVoltagePlotView::kScaleKey), true);
    CTerminalUserInterface ui;
    CDesktopApp program(ui, profile, CErrorReporter(), [] { tarvex::engine::PFLINFLO(); });
    ui.SetParentWindow(&program.Frame());
    ui.SetRedraw([&program] { program.RedrawAllViews(); });

    if (!document.isEmpty() && !program.OpenDocumentFile(document)) return 1;
    for (const QString& planted : grossErrors) {
        if (!PlantGrossError(program.Document(), planted)) {
            std::fprintf(stderr, "tarvex-screenshot: no meter for --gross-error=%s\n",
                         qPrintable(planted));
            return 2;
        }
    }
    program.Commands().Execute(CommandId::ModePowerFlow);
    if (chosen == &kStability) {
        CStabilityDefaults::ChooseFault(program.State(), program.Document());
        if (!SetStabilityRun(program.State(), clear, fault)) {
            PrintUsage();
            return 2;
        }
        CStabilityDefaults::PlotGeneratorBuses(program.State(), program.Document());
    }
    if (!onlyFault.isEmpty()) {
        const QStringList parts = onlyFault.split(QLatin1Char(':'));
        const QStringList types = {QStringLiteral("1ph"), QStringLiteral("ll"),
                                   QStringLiteral("3ph"), QStringLiteral("dlg")};
        bool busOk = false;
        const int bus = parts.size() == 2 ? parts[0].toInt(&busOk) : 0;
        const int type = parts.size() == 2 ? static_cast<int>(types.indexOf(parts[1])) + 1 : 0;
        CSkemtorDoc& doc = program.Document();
        bool found = false;
        for (int i = doc.GetShortCount() - 1; busOk && type > 0 && i >= 0; --i) {
            if (doc.GetShort(i)->GetBus() == bus) {
                doc.GetShort(i)->SetFaultType(type);
                found = true;
            } else {
                doc.RemoveShort(i);
            }
        }
        if (!found) {
            std::fprintf(stderr, "tarvex-screenshot: --only-fault takes BUS:3ph|1ph|ll|dlg of a "
                                 "fault on the diagram\n");
            return 2;
        }
    }
    if (chosen != nullptr) {
        // A picture of an unsolved network would pass for a solved one.
        program.Commands().Execute(chosen->mode);
        program.State().m_opfConstraints = chosen->opfConstraints;
        if (chosen->displayChoice >= 0) program.State().m_displayChoice = chosen->displayChoice;
        if ((chosen->run && !program.Commands().Execute(*chosen->run)) || ui.Messages() > 0 ||
            program.State().m_resultState != chosen->resultState) {
            std::fprintf(stderr, "tarvex-screenshot: %s\n", chosen->failure);
            return 1;
        }
        if (chosen->show != nullptr) chosen->show(program);
        for (const CommandId command : stabilityCommands) {
            if (!program.Commands().Execute(command) || ui.Messages() > 0) {
                std::fprintf(stderr, "tarvex-screenshot: the stability command did not run\n");
                return 1;
            }
        }
    }
    if (stepping) {
        for (const auto& bus : program.Document().BusArray()) {
            bus->m_loadP *= loadFactor;
            bus->m_loadQ *= loadFactor;
        }
        if (flatStart) program.Commands().Execute(CommandId::ClearResults);
        program.Commands().Execute(CommandId::StepThroughPowerFlow);
        CPowerFlowStepPlayer* player = program.StepPlayer();
        if (player == nullptr || player->StepCount() == 0) {
            std::fprintf(stderr, "tarvex-screenshot: the power flow left no steps to show\n");
            return 1;
        }
        if (stepNumber > player->StepCount()) {
            std::fprintf(stderr, "tarvex-screenshot: the run has %d steps\n", player->StepCount());
            return 1;
        }
        if (stepNumber > 0) player->ShowStep(stepNumber - 1);
        std::fprintf(stderr, "tarvex-screenshot: %s %s\n", qPrintable(player->StepText()),
                     qPrintable(player->LargestText()));
    }
    if (displayChoice >= 0) program.State().m_displayChoice = displayChoice;
    if (!ShowFlows(program, flows)) {
        std::fprintf(stderr,
                     "tarvex-screenshot: --flows takes arrows, loading, voltage and prices\n");
        PrintUsage();
        return 2;
    }
    CMainFrame& frame = program.Frame();
    frame.resize(windowSize);
    frame.show();
    if (programFolder) program.SetWorkFolder(&workFolder);
    QApplication::processEvents();
    if (resultsPane) {
        program.Results().SetShown(true);
        QApplication::processEvents();
        bool rowOk = true;
        const int row = resultsRow.isEmpty() ? 0 : resultsRow.toInt(&rowOk);
        CResultsPane& pane = program.Results().Pane();
        if (!rowOk ||
            (row > 0 && (pane.View(0) == nullptr || row > pane.View(0)->model()->rowCount()))) {
            std::fprintf(stderr, "tarvex-screenshot: no row %s in the results pane\n",
                         qPrintable(resultsRow));
            return 1;
        }
        if (row > 0) {
            pane.SetCurrentIndex(0);
            pane.View(0)->selectRow(row - 1);
            QApplication::processEvents();
        }
    }
    // The swing curves are the picture: the diagram keeps a strip at the top.
    if (plotHeight > 0)
        ShowPlotPane(frame, plotHeight);
    else if (chosen == &kStability)
        ShowPlotPane(frame, frame.height() * 2 / 3);
    if (zoomPercent > 0) {
        auto* view = frame.findChild<CSkemtorView*>(QStringLiteral("diagramPane"));
        if (view != nullptr) {
            view->SetZoom(zoomPercent / 100.0);
            view->horizontalScrollBar()->setValue(0);
            view->verticalScrollBar()->setValue(0);
        }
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
    if (!plotName.isEmpty()) {
        auto* plotPane = qobject_cast<CVoltagePlotView*>(frame.PlotPane());
        QString error;
        if (plotPane == nullptr || !CPlotExporter::ExportPlot(*plotPane, plotName, error)) {
            std::fprintf(stderr, "tarvex-screenshot: cannot export the plot to %s: %s\n",
                         qPrintable(plotName), qPrintable(error));
            return 1;
        }
    }
    if (!previewName.isEmpty()) {
        auto* view = frame.findChild<CSkemtorView*>(QStringLiteral("diagramPane"));
        if (view == nullptr || !SavePrintPreview(*view, previewName)) {
            std::fprintf(stderr, "tarvex-screenshot: cannot write %s\n", qPrintable(previewName));
            return 1;
        }
    }
    if (!reportName.isEmpty()) {
        auto* view = frame.findChild<CSkemtorView*>(QStringLiteral("diagramPane"));
        if (view == nullptr || !SaveReportPage(*view, reportName, reportPage)) {
            std::fprintf(stderr, "tarvex-screenshot: cannot write page %d of the report to %s\n",
                         reportPage, qPrintable(reportName));
            return 1;
        }
    }
    frame.IdleUpdate();
    QApplication::processEvents();
    QImage picture = frame.grab().toImage();
    DrawLabWindow(frame, picture);
    DrawStepPlayer(program, picture);
    if (!picture.save(output, "PNG")) {
        std::fprintf(stderr, "tarvex-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
