/*
 * Builds the `wls` subcommand, which runs weighted least squares state estimation, with optional
 * bad data elimination, either on exchange files in a directory or through the editor's commands
 * on a document. WlsSubcommand wires four callbacks (parse, files, document, json) around one
 * Options object shared through a shared pointer: parse resets and fills it, a run stores any
 * elimination result in it, and the JSON writer reads that result afterwards, so parse has to run
 * first. Printouts and JSON read the estimate back from the engine's wlsModule after the run, and
 * a not-converged marker turns success into exit status 3.
 */
#include "cli/WlsCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/MeterResult.h"
#include "cli/ResultsJson.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/ChiSquareTest.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Wls.h"
#include "exchange/BadDataElimination.h"
#include "exchange/EstimationConvergence.h"
#include "exchange/EstimationLabCommands.h"
#include "exchange/WlsCommands.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Kept apart from 1 (engine status or failure) and 2 (bad usage), so a caller can tell an
// unconverged estimate from a failed run.
constexpr int kExitNotConverged = 3;

const char* const kHelp =
    "Usage: tarvex-engine wls [--dir DIR] [--confidence C]\n"
    "       tarvex-engine wls --eliminate [--threshold T] [--confidence C] [--dir DIR]\n"
    "       tarvex-engine wls --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Weighted least squares state estimation with bad data analysis.\n"
    "\n"
    "Without --document, runs the estimator on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network), measure.dat (the meters) and\n"
    "parameter.dat (noise option, iteration limit, tolerance). It writes Vhat.dat,\n"
    "Zhat.dat and rn.dat there and prints the chi-square test of the estimate (J, its\n"
    "m - n degrees of freedom, the threshold at the confidence C, default 0.95, passed or\n"
    "failed),\n"
    "the estimated voltage and angle of every bus, then every measurement (kind, place, measured, "
    "estimated, normalized residual and\n"
    "class: redundant, critical, or error when its residual variance could not be\n"
    "computed).\n"
    "\n"
    "With --document, runs the editor's Run WLS estimation command on the document in\n"
    "DIR (bus-count check, input files, estimator, result import) and prints the bus\n"
    "estimates and each meter's results as the diagram shows them; --output saves the\n"
    "document afterwards.\n"
    "\n"
    "With --eliminate, bad data elimination: the meter with the largest normalized\n"
    "residual above T (default 3) is removed and the state estimated again, until the\n"
    "chi-square test passes and no normalized residual is above T, or until the next\n"
    "removal would leave the network unobservable. Critical meters are never removed.\n"
    "Every estimate is printed as a step (the meter removed, J, the test, the largest\n"
    "normalized residual), then the last estimate; measure.dat and parameter.dat are\n"
    "left as they were, the result files hold the last estimate. With noise on, the\n"
    "noise is drawn once, the same on every estimate of the run.\n"
    "\n" TARVEX_SHARED_OPTIONS_HELP
    "  --confidence C       confidence of the chi-square test, above 0 and below 1\n"
    "  --eliminate          bad data elimination; with --document the editor's\n"
    "                       Eliminate Bad Data, which removes the meters from the\n"
    "                       document (--output saves it)\n"
    "  --threshold T        with --eliminate: the normalized residual limit (default 3)\n"
    "\n"
    "Exit status: 0 the estimate was computed, 1 the estimator reported a status (its\n"
    "catalogue text and the ERROR.LOG lines are printed) or could not run, 2 bad usage,\n"
    "3 the estimate reached the iteration limit without converging (it is printed, but\n"
    "it is not a solution).\n";

// Parsed options of one invocation. Confidence starts at the chi-square default, and threshold
// stays empty unless --threshold is given, so the elimination settings or the app keep their own
// threshold then.
struct Options {
    double confidence = tarvex::engine::ChiSquareTest::kDefaultConfidence;
    bool eliminate = false;
    std::optional<double> threshold;
    // The elimination of the last run.
    std::optional<CBadDataElimination::Result> elimination;
};

// Accepts text only when strtod consumed all of it and the result is finite: "0.9x" stops at 'x'
// and is refused, and "inf" or "nan" parse but fail isfinite. The empty check is needed because
// strtod on "" leaves end at the terminator.
bool parseFraction(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// Walks the arguments once. --confidence and --threshold consume the next argument, so
// `--confidence 0.9 --eliminate` moves k from 0 to 2. Returns the first usage message, or nullopt
// when every argument is valid.
std::optional<std::string> parseOptions(const std::vector<std::string>& rest, Options& o) {
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const std::string& a = rest[k];
        if (a == "--eliminate") {
            o.eliminate = true;
            continue;
        }
        if (a != "--confidence" && a != "--threshold") return "unknown argument " + a;
        if (k + 1 >= rest.size()) return "option " + a + " needs a value";
        const std::string& v = rest[++k];
        double x = 0;
        if (!parseFraction(v, x)) return a + " takes a number, not " + v;
        if (a == "--confidence") {
            // The negated comparison refuses 0, 1 and anything outside; 0.95 passes and 1.0 is
            // refused.
            if (!(x > 0 && x < 1)) return "--confidence takes a number above 0 and below 1";
            o.confidence = x;
        } else {
            if (!(x > 0)) return "--threshold takes a number above 0";
            o.threshold = x;
        }
    }
    // Checked after the loop so --threshold may come before or after --eliminate.
    if (o.threshold && !o.eliminate) return "--threshold goes with --eliminate";
    return std::nullopt;
}

// Maps the engine's residual flag: 1 critical, -1 error (no residual variance), any other value
// redundant.
const char* className(int flag) {
    return flag == 1 ? "critical" : flag == -1 ? "error" : "redundant";
}

void printChiSquare(std::ostream& out, const tarvex::engine::ChiSquareTest& chi,
                    double confidence) {
    // The test only prints when it applies; without redundancy there is no threshold to report.
    if (!chi.applies()) return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "Chi-square test at %g: J = %.4g, %d degree%s of freedom, threshold %.4g, %s\n",
                  confidence, chi.j, chi.dof, chi.dof == 1 ? "" : "s", chi.threshold,
                  chi.passed ? "passed" : "failed");
    out << line;
}

// The steps of an elimination, one line each, then why it stopped.
void printElimination(std::ostream& out, const CBadDataElimination::Result& r) {
    // Step 0 is the estimate from all meters; each later step names the meter removed before it. A
    // step whose largestAt kind is 0 had no redundant meter to rank.
    out << "Bad data elimination (normalized residual limit " << r.threshold << ")\n";
    char line[240];
    for (std::size_t k = 0; k < r.steps.size(); ++k) {
        const CBadDataElimination::Step& s = r.steps[k];
        const std::string removed = k == 0 ? "all meters" : "removed " + s.removed.Text();
        const std::string largest =
            s.largestAt.kind == 0 ? std::string("none redundant") : s.largestAt.Text();
        std::snprintf(line, sizeof line,
                      "step %zu: %-22s %3d meters  J = %-10.4g chi-square %s  largest "
                      "normalized residual %.3f (%s)\n",
                      k, removed.c_str(), s.meters, s.chiSquare.j,
                      !s.chiSquare.applies() ? "n/a   "
                      : s.chiSquare.passed   ? "passed"
                                             : "failed",
                      s.largestResidual, largest.c_str());
        out << line;
    }
    out << r.Outcome() << "\n";
    // Outcome gives why the elimination stopped; the critical-meter note follows only when it has
    // text.
    if (const std::string note = r.CriticalNote(); !note.empty()) out << note << "\n";
}

// The engine callback is a plain WLSEST run, or, with --eliminate, CBadDataElimination::Run, which
// repeats WLSEST and stores its result in o.elimination for the JSON writer. The printout after
// RunEngineOnFiles reads the engine's module state, so after an elimination it shows the last
// estimate.
int runFiles(Options& o, const fs::path& dir, std::ostream& out, std::ostream& err) {
    std::function<void()> engine = [] { tarvex::engine::WLSEST(); };
    if (o.eliminate) {
        // o is captured by reference; it outlives the callback because RunEngineOnFiles calls it
        // before runFiles returns.
        engine = [&o] {
            CBadDataElimination::Settings settings;
            settings.confidence = o.confidence;
            if (o.threshold) settings.threshold = *o.threshold;
            o.elimination = CBadDataElimination::Run(settings, [] { tarvex::engine::WLSEST(); });
        };
    }
    if (!RunEngineOnFiles("wls", dir, engine, tarvex::files::kMeasurementEstimates, out, err))
        return 1;
    const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
    if (o.elimination) printElimination(out, *o.elimination);
    // 45 / atan(1) equals 180 / pi, about 57.2958, which turns radians into degrees.
    const double degrees = 45.0 / std::atan(1.0);
    char line[200];
    std::snprintf(line, sizeof line, "Estimated state (%d iterations%s, J = %.4g)\n", m.iterations,
                  m.converged ? "" : ", not converged", m.J);
    out << line;
    printChiSquare(out, tarvex::engine::ChiSquareTest::ofRun(m, o.confidence), o.confidence);
    // Engine arrays are indexed from 1, for buses up to NB and for measurements up to M.
    for (int i = 1; i <= m.net.NB; ++i)
        PrintStateLine(out, m.net.EXTNUM[i], m.V[i], m.TH[i] * degrees);
    out << "Measurements (measured, estimated, normalized residual, class)\n";
    for (int z = 1; z <= m.M; ++z) {
        // SETIDX maps measurement position z to its entry in the measurement set, which holds kind
        // and place.
        const auto& meas = m.set.items[m.SETIDX[z]];
        const std::string place =
            PlaceText(meas.from, meas.to, tarvex::engine::isBranchKind(meas.kind));
        // Only redundant measurements (flag 0) show a normalized residual, as an absolute value;
        // critical and error rows print 0.
        const double rn = m.RNFLAG[z] == 0 ? std::fabs(m.RN[z]) : 0.0;
        // The estimated value is rebuilt as measured minus residual, Z - R.
        std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f %10.4f  %s\n",
                      MeasurementKindName(meas.kind), place.c_str(), m.Z[z], m.Z[z] - m.R[z], rn,
                      className(m.RNFLAG[z]));
        out << line;
    }
    // A not-converged marker in dir overrides success: the estimate has already been printed, but
    // the status becomes 3.
    if (const auto notConverged = CEstimationConvergence::ReadNotConverged(dir)) {
        out << notConverged->Message("WLS") << "\n";
        return kExitNotConverged;
    }
    // A failed write to out also yields exit status 1.
    return out ? 0 : 1;
}

// Meters without valid results are skipped. Class 2 prints the meter's rank among the largest
// residuals, for example "largest #1"; other classes use className.
void printMeter(std::ostream& out, const MeterResult& m) {
    if (!m.valid) return;
    char line[200];
    const int c = static_cast<int>(m.residualClass);
    char what[40];
    if (c == 2) {
        std::snprintf(what, sizeof what, "largest #%d", m.position);
    } else {
        std::snprintf(what, sizeof what, "%s", className(c));
    }
    std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f %10.4f  %s\n", m.kind,
                  m.place.c_str(), m.measured, m.estimated, m.residual, what);
    out << line;
}

// The editor's command: Run WLS Estimation, or Eliminate Bad Data.
void runCommand(Options& o, DocumentSession& s) {
    // Set before either command, so Run WLS Estimation and Eliminate Bad Data both test at the
    // --confidence value.
    s.app.m_chiSquareConfidence = o.confidence;
    if (!o.eliminate) {
        CWlsCommands(s.doc, s.app, s.ui, s.errors).RunWlsEstimation();
        return;
    }
    // Without --threshold the app's current elimination threshold stays in force.
    if (o.threshold) s.app.m_eliminationThreshold = *o.threshold;
    // Both estimators are handed to the editor's elimination; any result it returns is kept in
    // Options for the JSON writer and printed here.
    o.elimination = CEstimationLabCommands(
                        s.doc, s.app, s.ui, s.errors, [] { tarvex::engine::WLSEST(); },
                        [] { tarvex::engine::LAVEST(); })
                        .EliminateBadData();
    if (o.elimination) printElimination(s.out, *o.elimination);
}

// Prints what the command imported into the document's buses and meters, then sets exit code 3
// when the estimate did not converge.
void printDocument(DocumentSession& s) {
    PrintStateEstimates(s.out, s.doc);
    s.out << "Meters (measured, estimated, normalized residual, class)\n";
    ForEachMeterResult(s.doc, [&](const MeterResult& m) { printMeter(s.out, m); });
    // The command has shown the not-converged warning; the exit status says it too.
    if (CEstimationConvergence::ReadNotConverged()) s.exitCode = kExitNotConverged;
}

// {j, dof, threshold, passed}; threshold and passed are null when there is no
// redundancy (m - n below 1).
void writeChiSquare(tarvex::text::JsonWriter& writer, const char* key,
                    const tarvex::engine::ChiSquareTest& chi) {
    // j and dof are written in every case, so a reader can still see the degrees of freedom when
    // the test does not apply.
    writer.key(key).beginObject().key("j").number(chi.j).key("dof").integer(chi.dof);
    writer.key("threshold");
    if (chi.applies())
        writer.number(chi.threshold).key("passed").boolean(chi.passed);
    else
        writer.null().key("passed").null();
    writer.endObject();
}

void writePlace(tarvex::text::JsonWriter& writer, const CMeterPlace& place) {
    writer.beginObject()
        .key("type")
        .integer(place.kind)
        .key("from")
        .integer(place.from)
        .key("to")
        .integer(place.to)
        .endObject();
}

// Maps each stop reason to its JSON name. EngineFailed, and any value outside the listed cases,
// falls through to "failed".
const char* stopName(CBadDataElimination::Stop stop) {
    using Stop = CBadDataElimination::Stop;
    switch (stop) {
    case Stop::Passed:
        return "passed";
    case Stop::NoSuspect:
        return "no_suspect";
    case Stop::NoRedundancy:
        return "no_redundancy";
    case Stop::Unobservable:
        return "unobservable";
    case Stop::NotConverged:
        return "not_converged";
    case Stop::EngineFailed:
        break;
    }
    return "failed";
}

// Writes the eliminated meters as a top-level array, then an elimination object holding the
// threshold, stop name, outcome message, steps and critical meters.
void writeElimination(tarvex::text::JsonWriter& writer, const CBadDataElimination::Result& r) {
    writer.key("eliminated").beginArray();
    for (const CMeterPlace& place : r.eliminated) writePlace(writer, place);
    writer.endArray();
    writer.key("elimination").beginObject().key("threshold").number(r.threshold);
    writer.key("stop").string(stopName(r.stop)).key("message").string(r.Outcome());
    writer.key("steps").beginArray();
    for (const CBadDataElimination::Step& s : r.steps) {
        writer.beginObject().key("removed");
        // The first step removes nothing, so its kind is 0 and removed is written as null.
        if (s.removed.kind == 0)
            writer.null();
        else
            writePlace(writer, s.removed);
        writer.key("meters").integer(s.meters).key("j").number(s.chiSquare.j);
        writer.key("largest_normalized_residual");
        if (s.largestAt.kind == 0)
            writer.null();
        else
            writer.number(s.largestResidual);
        writer.endObject();
    }
    writer.endArray();
    writer.key("critical").beginArray();
    for (const CMeterPlace& place : r.critical) writePlace(writer, place);
    writer.endArray();
    // Only an unobservable stop records the meter whose removal was refused.
    if (r.stop == CBadDataElimination::Stop::Unobservable) {
        writer.key("blocked");
        writePlace(writer, r.blocked);
    }
    writer.endObject();
}

} // namespace

AnalysisSubcommand WlsSubcommand() {
    auto options = std::make_shared<Options>();
    // Options is reset before each parse, so values from an earlier invocation in the same process
    // do not carry over.
    auto parse = [options](const std::vector<std::string>& rest, bool) {
        *options = Options{};
        return parseOptions(rest, *options);
    };
    auto files = [options](const fs::path& dir, std::ostream& out, std::ostream& err) {
        return runFiles(*options, dir, out, err);
    };
    // The document run uses state estimation mode, with runCommand as its command and
    // printDocument as its printout.
    DocumentRun document{CSkemtorApp::Mode::StateEstimation, false,
                         [options](DocumentSession& s) { runCommand(*options, s); },
                         CSkemtorApp::kWlsResults, printDocument};
    auto json = [options](const fs::path& dir, tarvex::text::JsonWriter& writer) {
        const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
        WriteEstimatorJson(dir, true, m.iterations, writer);
        const std::optional<CBadDataElimination::Result>& elimination = options->elimination;
        // An elimination that recorded no step falls back to the test of the current estimate,
        // just like a plain run.
        if (!elimination || elimination->steps.empty()) {
            // The chi-square test of the estimate from all meters.
            writeChiSquare(writer, "chi_square",
                           tarvex::engine::ChiSquareTest::ofRun(m, options->confidence));
            return;
        }
        // After an elimination, chi_square is the first step's test (all meters) and
        // final_chi_square is the last step's test.
        writeChiSquare(writer, "chi_square", elimination->steps.front().chiSquare);
        writeChiSquare(writer, "final_chi_square", elimination->steps.back().chiSquare);
        writeElimination(writer, *elimination);
    };
    return {"wls", kHelp, parse, files, document, json};
}
