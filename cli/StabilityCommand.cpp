/*
 * Runs transient stability from the command line, either directly on the exchange files of a
 * folder or through the editor's command on a document. Options can override the document's
 * settings, and an optional bisection can search for the critical clearing time. One shared
 * RunOptions links the parser, the document run and the JSON writer. Parsing fills it, runDocument
 * applies it and records the search result, and writeJson reads it along with the engine's
 * stability module. The printed and JSON verdicts both take each machine's largest rotor-angle
 * difference to machine 1, and the machines are in step only when every difference stays under 180
 * degrees.
 */
#include "cli/StabilityCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/EngineStatusReport.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/stability/Stability.h"
#include "exchange/ClearingTimeSearch.h"
#include "exchange/StabilityCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/StabilityDefaults.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
namespace st = tarvex::engine::stability;

namespace {

const char* const kName = "stability";

const char* const kHelp =
    "usage: tarvex-engine stability [--dir DIR]\n"
    "       tarvex-engine stability --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "                               [run options] [--clearing-time-search]\n"
    "\n"
    "Runs the transient stability program on pfinput.dat (a solved power flow case),\n"
    "ymatrix.dat, dyinput.dat and TSparameter.dat in DIR (default: the current\n"
    "directory) and writes the swing curves to DIR/dyplot.dat. With --document it runs\n"
    "the editor's Run transient stability command on the document in DIR: the power\n"
    "flow first, then the case file again from the solved buses, the dynamic data and\n"
    "the settings, then the simulation. The settings come from DIR/tvx.ini as the\n"
    "program reads them (without the file: a 1 ms step over 2 s, tolerance 0.0001, a\n"
    "bus fault from 0 s cleared at 0.1 s); the run options override them:\n"
    "  --fault bus|line      a bus fault, or a line fault cleared by opening the line\n"
    "  --bus N               the faulted bus (the first end of a faulted line);\n"
    "                        by default the first generator's bus\n"
    "  --to N                the other end of a faulted line\n"
    "  --start T             fault start time (s); applied from the first step after it\n"
    "  --clear T             fault clearing time (s)\n"
    "  --time T              simulation time (s; above 10 it becomes 9.99)\n"
    "  --step T              time step (s)\n"
    "  --tolerance X         Newton tolerance\n"
    "  --plot N              a bus to record (repeat for more); by default the\n"
    "                        generator buses of the document\n"
    "  --remove-tripped-charging\n"
    "                        a faulted line leaves the network with its charging when\n"
    "                        it is opened (by default its charging stays in)\n"
    "\n"
    "Prints, for every machine after the first, the largest difference of its rotor\n"
    "angle to the first machine's over the run, and \"in step\" when every difference\n"
    "stayed below 180 degrees (a first-swing criterion), else \"out of step\"; then the\n"
    "path of dyplot.dat.\n"
    "\n"
    "--clearing-time-search (with --document) repeats the run with the clearing time\n"
    "found by bisection, to the time step, and prints the critical clearing time: the\n"
    "last clearing time that stays in step and the first that does not.\n"
    "\n"
    "Exit status: 0 success, 1 an engine status or a failure to run, 2 bad usage.\n";

// An option left unset keeps the document's or the settings file's value.
struct RunOptions {
    std::optional<int> faultKind, bus, to;
    std::optional<double> start, clear, time, step, tolerance;
    std::vector<int> plot;
    bool search = false;
    // What a search found, for --json: the critical clearing time, the longest fault
    // that stays in step and the first clearing time that does not, or why there is none.
    std::optional<double> criticalClearing, stableDuration, firstUnstableClearing;
    std::string searchOutcome;
    bool removeTrippedCharging = false;
};

// A finite number and nothing else: "nan", "inf" or 1e999 are a mistyped option, not a
// setting for the engine to refuse later.
bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Empty text, trailing characters ("0.1s") and values that are not finite, including an
    // overflow like 1e999, are refused.
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

bool parseInteger(const std::string& text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Bus numbers must be whole and within 1 to 100000. "0", "-3" and "7x" are all refused.
    if (text.empty() || *end != '\0' || v < 1 || v > 100000) return false;
    value = static_cast<int>(v);
    return true;
}

// The subcommand's own options; the message when one is refused.
std::optional<std::string> parseRunOptions(const std::vector<std::string>& rest, RunOptions& o) {
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string& a = rest[k];
        // The two flag options take no value. Every other option consumes the next argument, so
        // the loop index advances by two.
        if (a == "--clearing-time-search") {
            o.search = true;
            continue;
        }
        if (a == "--remove-tripped-charging") {
            o.removeTrippedCharging = true;
            continue;
        }
        // An option given last without its value, such as a trailing "--bus", is refused here
        // before any name check.
        if (k + 1 >= rest.size()) return "option " + a + " needs a value";
        const std::string& v = rest[++k];
        double x = 0;
        int n = 0;
        if (a == "--fault") {
            if (v != "bus" && v != "line") return "--fault takes bus or line";
            // A line fault is stored as 1 and a bus fault as 0.
            o.faultKind = v == "line" ? 1 : 0;
        } else if (a == "--bus" || a == "--to" || a == "--plot") {
            if (!parseInteger(v, n)) return a + " takes a bus number, not " + v;
            // A repeated --bus or --to keeps its last value, while each --plot adds a bus.
            if (a == "--bus")
                o.bus = n;
            else if (a == "--to")
                o.to = n;
            else
                o.plot.push_back(n);
        } else if (a == "--start" || a == "--clear" || a == "--time" || a == "--step" ||
                   a == "--tolerance") {
            if (!parseNumber(v, x)) return a + " takes a number, not " + v;
            if (a == "--start")
                o.start = x;
            else if (a == "--clear")
                o.clear = x;
            else if (a == "--time")
                o.time = x;
            else if (a == "--step")
                o.step = x;
            else
                o.tolerance = x;
        } else {
            return "unknown option " + a;
        }
    }
    return std::nullopt;
}

// The run's outcome, from the engine's module after TSMAIN.
bool printSwings(std::ostream& out, const fs::path& dir) {
    const st::StabilityModule& m = st::stabilityModule();
    bool inStep = true;
    char line[160];
    // Machines are numbered from 1, and machine 1 is the reference, so the loop starts at 2. A
    // case with one machine prints no rows and reports "in step".
    for (int i = 2; i <= m.caseData.NMAC; ++i) {
        std::snprintf(line, sizeof line,
                      "machine %d (bus %d): largest angle to machine 1 (bus %d) %10.2f deg\n", i,
                      m.machines.GBUS[i], m.machines.GBUS[1], m.records.MAXANGLE[i]);
        out << line;
        // The test is strict, so exactly 180 degrees counts as out of step.
        inStep = inStep && m.records.MAXANGLE[i] < 180.0;
    }
    out << (inStep ? "in step" : "out of step") << "\n";
    if (m.records.nonConvergedSteps > 0)
        out << "Newton's method stopped at its iteration limit in " << m.records.nonConvergedSteps
            << " steps (see ERROR.LOG)\n";
    out << "curves: " << (dir / tarvex::files::kTransientPlot).lexically_normal().string() << "\n";
    return inStep;
}

bool machinesInStep() {
    const st::StabilityModule& m = st::stabilityModule();
    for (int i = 2; i <= m.caseData.NMAC; ++i)
        if (!(m.records.MAXANGLE[i] < 180.0)) return false;
    return true;
}

void applyOptions(const RunOptions& o, const CSkemtorDoc& doc, CSkemtorApp& app) {
    // Without a fault named, the fault at the first generator's bus.
    if (!o.bus) CStabilityDefaults::ChooseFault(app, doc);
    if (o.faultKind) app.m_faultKind = *o.faultKind;
    if (o.bus) app.m_faultBus1 = *o.bus;
    if (o.to) app.m_faultBus2 = *o.to;
    if (o.start) app.m_faultStartTime = *o.start;
    if (o.clear) app.m_faultClearTime = *o.clear;
    if (o.time) app.m_simTime = *o.time;
    if (o.step) app.m_timeStep = *o.step;
    if (o.tolerance) app.m_tsTolerance = *o.tolerance;
    if (o.removeTrippedCharging) app.m_removeTrippedCharging = 1;
    // Without --plot, the generator buses are recorded. With it, the list is rebuilt from zero, so
    // the given buses replace the document's own.
    if (o.plot.empty()) {
        CStabilityDefaults::PlotGeneratorBuses(app, doc);
        return;
    }
    app.m_plotVariableCount = 0;
    for (int bus : o.plot) {
        // Buses beyond kMaxPlotVariables are dropped without notice.
        if (app.m_plotVariableCount == CSkemtorApp::kMaxPlotVariables) break;
        app.m_plotVariables[static_cast<std::size_t>(app.m_plotVariableCount++)] =
            "Bus " + std::to_string(bus);
    }
}

int runDocument(RunOptions& o, DocumentSession& s) {
    applyOptions(o, s.doc, s.app);
    CSkemtorApp& app = s.app;
    std::ostream& out = s.out;
    // Each run sets the clearing time and runs the power flow and simulation through the editor
    // command. It counts as a success only when the app ends with transient results.
    auto run = [&](double clearing) {
        app.m_faultClearTime = clearing;
        CStabilityCommands(s.doc, app, s.ui, s.errors, tarvex::engine::PFLINFLO, [] {
            st::TSMAIN();
        }).RunTransientStability();
        return app.m_resultState == CSkemtorApp::kTransientResults;
    };
    if (!o.search) {
        // A plain run returns 1 on failure, with the command having reported it. The curves path
        // is printed against the current directory.
        if (!run(app.m_faultClearTime)) return 1;
        printSwings(out, fs::current_path());
        return 0;
    }
    // A run that fails counts as out of step, its message already printed.
    const CClearingTimeSearch::Outcome found = CClearingTimeSearch::Search(
        app.m_faultStartTime, app.m_timeStep, app.m_simTime,
        [&](double clearing) -> std::optional<bool> { return run(clearing) && machinesInStep(); });
    switch (found.kind) {
    case CClearingTimeSearch::Kind::BadStep:
        s.err << "tarvex-engine stability: the time step must be positive for the search\n";
        return 1;
    case CClearingTimeSearch::Kind::UnstableAtOnce:
        out << "the machines lose step even with the fault cleared at once\n";
        o.searchOutcome = "out of step with the fault cleared at once";
        // Neither edge case records a critical time, so writeJson writes search_outcome instead.
        // s.save is cleared in both.
        s.save = false;
        return 0;
    case CClearingTimeSearch::Kind::StableThroughout:
        out << "the machines stay in step with the fault held to the end of the run ("
            << app.m_simTime << " s)\n";
        o.searchOutcome = "in step with the fault held to the end of the run";
        s.save = false;
        return 0;
    // Any other kind found a boundary between a stable and an unstable clearing time.
    default:
        break;
    }
    o.criticalClearing = found.stableClearing;
    // The stable duration is a step count times the step. For example, 85 steps of 0.001 s give
    // 0.085 s.
    o.stableDuration = found.stableSteps * app.m_timeStep;
    o.firstUnstableClearing = found.unstableClearing;
    char line[200];
    std::snprintf(line, sizeof line,
                  "critical clearing time: %.4f s (fault lasting %.4f s stays in step; "
                  "cleared at %.4f s it does not)\n",
                  found.stableClearing, found.stableSteps * app.m_timeStep, found.unstableClearing);
    out << line;
    return 0;
}

// The outcome of the last run for --json: the verdict and each machine's largest angle
// to the first machine (from the engine's records, as printed), then the search.
void writeJson(const RunOptions& o, const fs::path& dir, tarvex::text::JsonWriter& json) {
    const st::StabilityModule& m = st::stabilityModule();
    double largest = 0;
    // Starting from 0, a case with only one machine reports 0 degrees.
    for (int i = 2; i <= m.caseData.NMAC; ++i) largest = std::fmax(largest, m.records.MAXANGLE[i]);
    json.key("verdict").string(machinesInStep() ? "in step" : "out of step");
    json.key("max_angle_difference_deg").number(largest);
    // TCLEAR is the clearing time of the last run the engine made, which after a search is the
    // last time it tried.
    json.key("clearing_time_s").number(m.settings.TCLEAR);
    json.key("machines").beginArray();
    for (int i = 2; i <= m.caseData.NMAC; ++i)
        json.beginObject()
            .key("machine")
            .integer(i)
            .key("bus")
            .integer(m.machines.GBUS[i])
            .key("reference_bus")
            .integer(m.machines.GBUS[1])
            .key("max_angle_difference_deg")
            .number(m.records.MAXANGLE[i])
            .endObject();
    json.endArray();
    json.key("newton_limit_steps").integer(m.records.nonConvergedSteps);
    json.key("curves_file")
        .string((dir / tarvex::files::kTransientPlot).lexically_normal().string());
    // The search keys appear only when --clearing-time-search was given.
    if (!o.search) return;
    json.key("critical_clearing_time_s");
    if (o.criticalClearing)
        json.number(*o.criticalClearing);
    else
        json.null();
    // All three search values are set together, so the critical time alone decides which branch
    // holds.
    if (o.criticalClearing) {
        json.key("stable_fault_duration_s").number(*o.stableDuration);
        json.key("first_unstable_clearing_time_s").number(*o.firstUnstableClearing);
    } else {
        json.key("search_outcome").string(o.searchOutcome);
    }
}

int runFiles(const fs::path& dir, std::ostream& out) {
    int status = 0;
    {
        // inDir lives only for the TSMAIN call; the status report and the swing print come after
        // the block ends.
        const WorkingDirectory inDir(dir);
        status = st::TSMAIN();
    }
    if (status != 0) {
        // A nonzero engine status is reported with its details and exits with 1, without printing
        // swings.
        PrintEngineStatus(out, status, dir);
        return 1;
    }
    printSwings(out, dir);
    return out ? 0 : 1;
}

} // namespace

AnalysisSubcommand StabilitySubcommand() {
    // Filled by the option parser before the document run reads them.
    auto options = std::make_shared<RunOptions>();
    auto parse = [options](const std::vector<std::string>& rest,
                           bool withDocument) -> std::optional<std::string> {
        const RunOptions& o = *options;
        if (auto why = parseRunOptions(rest, *options)) return why;
        // Any run option or search flag without --document is refused with one message, since the
        // file run does not apply them.
        if (!withDocument &&
            (o.search || o.removeTrippedCharging || o.faultKind || o.bus || o.to || o.start ||
             o.clear || o.time || o.step || o.tolerance || !o.plot.empty()))
            return "the run options need --document";
        return std::nullopt;
    };
    return {
        kName,
        kHelp,
        parse,
        [](const fs::path& dir, std::ostream& out, std::ostream&) { return runFiles(dir, out); },
        {CSkemtorApp::Mode::TransientStability, true,
         [options](DocumentSession& s) { s.exitCode = runDocument(*options, s); }},
        [options](const fs::path& dir, tarvex::text::JsonWriter& json) {
            writeJson(*options, dir, json);
        }};
}
