/*
 * Implements the `lav` subcommand in two forms. runFiles runs LAVEST on the exchange files in a
 * directory, then prints the bus state, every measurement, and a "bad" mark taken from rn.dat.
 * runCommand and printDocument run the editor's LAV command on a loaded document and print what it
 * left in the buses and meters. LavSubcommand bundles both forms with the help text and the
 * estimator JSON writer. Each form ends with exit status 3 when CEstimationConvergence reports
 * that the estimate did not converge.
 */
#include "cli/LavCommand.h"

#include "cli/AnalysisSubcommand.h"
#include "cli/MeterResult.h"
#include "cli/ResultsJson.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Lav.h"
#include "exchange/EstimationConvergence.h"
#include "exchange/LavCommands.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// This status is separate from 1 so that a caller can tell a printed but unconverged estimate from
// a run that failed.
constexpr int kExitNotConverged = 3;

const char* const kHelp =
    "Usage: tarvex-engine lav [--dir DIR]\n"
    "       tarvex-engine lav --document DOC.tvx [--dir DIR] [--output OUT.tvx]\n"
    "\n"
    "Least absolute value state estimation: the state that minimizes the weighted sum of\n"
    "the absolute residuals, which leaves a gross measurement error out of the estimate.\n"
    "\n"
    "Without --document, runs the estimator on the exchange files in DIR (default: the\n"
    "current directory): pfinput.dat (the network), measure.dat (the meters) and\n"
    "parameter.dat (noise option, iteration limit, tolerance). It writes Vhat.dat,\n"
    "Zhat.dat and rn.dat there and prints the estimated voltage and angle of every bus,\n"
    "then every measurement (kind, place, measured, estimated), with \"bad\" after those\n"
    "whose residual is not zero (listed in rn.dat).\n"
    "\n"
    "With --document, runs the editor's Run LAV estimation command on the document in DIR\n"
    "(bus-count check, input files, estimator, result import) and prints the bus estimates\n"
    "and each meter's measured and estimated values, \"bad\" for the meters drawn red;\n"
    "--output saves the document afterwards.\n"
    "\n" TARVEX_SHARED_OPTIONS_HELP "\n"
    "Exit status: 0 the estimate was computed, 1 the estimator reported a status (its\n"
    "catalogue text and the ERROR.LOG lines are printed) or could not run, 2 bad usage,\n"
    "3 the estimate reached the iteration limit without converging (it is printed, but\n"
    "it is not a solution).\n";

using Place = std::tuple<int, int, int>; // kind, from, to

// The set compares kind, then from, then to, so a measurement is marked bad only when all three
// match. For example, P-flow 1-2 and P-flow 2-1 are different keys.
Place key(const CResultFile::MeasurementPlace& p) {
    return {p.kind, p.from, p.to};
}

// Returns 1 as soon as RunEngineOnFiles reports failure. Otherwise it reads three files in turn.
// The residual set must be filled before the estimate rows are printed, because each row looks
// itself up in that set.
int runFiles(const fs::path& dir, std::ostream& out, std::ostream& err) {
    if (!RunEngineOnFiles(
            "lav", dir, [] { tarvex::engine::LAVEST(); }, tarvex::files::kMeasurementEstimates, out,
            err))
        return 1;
    out << "Estimated state\n";
    CResultFile state((dir / tarvex::files::kVoltageEstimates).string());
    CResultFile::StateRow bus;
    while (state.ReadStateRow(bus)) PrintStateLine(out, bus.bus, bus.voltage, bus.angle);
    std::set<Place> bad;
    CResultFile flagged((dir / tarvex::files::kNormalizedResiduals).string());
    CResultFile::MeasurementPlace place;
    while (flagged.ReadPlace(place)) bad.insert(key(place));
    out << "Measurements (measured, estimated)\n";
    CResultFile estimates((dir / tarvex::files::kMeasurementEstimates).string());
    // Reads the error code first, so that ReadEstimateRow starts on the rows that follow it.
    estimates.ReadErrorCode(0);
    CResultFile::EstimateRow row;
    // The 200-byte buffer holds one row. snprintf cuts anything longer, so a row is never written
    // past the buffer.
    char line[200];
    while (estimates.ReadEstimateRow(row)) {
        const CResultFile::MeasurementPlace& p = row.place;
        // The fields are kind padded to 8, place padded to 9, and two values at 11.5 each. For
        // example: "P-flow   1-2           0.50000     0.49000  bad".
        std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f%s\n", MeasurementKindName(p.kind),
                      PlaceText(p.from, p.to, p.IsBranch()).c_str(), row.measured, row.estimated,
                      bad.count(key(p)) ? "  bad" : "");
        out << line;
    }
    // Checked only after every row is out, so an unconverged estimate is still printed in full
    // before the message and status 3.
    if (const auto notConverged = CEstimationConvergence::ReadNotConverged(dir)) {
        out << notConverged->Message("LAV") << "\n";
        return kExitNotConverged;
    }
    // Gives 0 only if every write to out succeeded. A failed write, such as to a closed pipe,
    // turns the result into 1.
    return out ? 0 : 1;
}

// The editor's command.
void runCommand(DocumentSession& s) {
    // LAVEST is passed in as the estimator that the command runs.
    CLavCommands(s.doc, s.app, s.ui, s.errors, tarvex::engine::LAVEST).RunLavEstimation();
}

void printDocument(DocumentSession& s) {
    PrintStateEstimates(s.out, s.doc);
    s.out << "Meters (measured, estimated)\n";
    ForEachMeterResult(s.doc, [&](const MeterResult& m) {
        // Quantities whose valid flag is zero are left out of the listing.
        if (!m.valid) return;
        char line[200];
        std::snprintf(line, sizeof line, "%-8s %-9s %11.5f %11.5f%s\n", m.kind, m.place.c_str(),
                      m.measured, m.estimated,
                      static_cast<int>(m.residualClass) == CLavCommands::kBadDataClass ? "  bad"
                                                                                       : "");
        s.out << line;
    });
    // The command has shown the not-converged warning; the exit status says it too.
    if (CEstimationConvergence::ReadNotConverged()) s.exitCode = kExitNotConverged;
}

} // namespace

AnalysisSubcommand LavSubcommand() {
    // The document run expects the application to end in the kLavResults state, and it prints
    // through printDocument.
    const DocumentRun document{CSkemtorApp::Mode::StateEstimation, false, runCommand,
                               CSkemtorApp::kLavResults, printDocument};
    auto json = [](const fs::path& dir, tarvex::text::JsonWriter& writer) {
        WriteEstimatorJson(dir, false, std::nullopt, writer);
    };
    return {"lav", kHelp, {}, runFiles, document, json};
}
