/*
 * Runs an analysis with both of its output streams caught in memory and prints one JSON object in
 * their place, keeping the run's exit code. Print is the only path: the run, then a message picked
 * from what the run wrote, then the fixed keys and, after a run with results, the caller's result
 * writer. StatusName maps an exit code to the status string, and the two help functions return
 * static text for the `--help` outputs.
 */
#include "cli/JsonRun.h"

#include <sstream>

using tarvex::text::JsonWriter;

namespace {

// Only spaces and line feeds are stripped, not tabs or carriage returns; "  Error: 32.\n\n" gives
// "Error: 32.", and all-blank text gives an empty string. The length is the last kept index plus
// one, minus the first kept index.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \n") + 1 - first);
}

} // namespace

// Any exit code other than 0, 2 and 3, such as 1, counts as "failed".
const char* JsonRun::StatusName(int exitCode) {
    switch (exitCode) {
    case 0:
        return "ok";
    case 2:
        return "usage_error";
    case 3:
        return "not_converged";
    default:
        return "failed";
    }
}

int JsonRun::Print(std::ostream& out, const std::string& analysis, const Run& run,
                   const Results& results) {
    // Nothing the run writes reaches the real streams; both are kept only to build the message.
    std::ostringstream printed, told;
    const int exitCode = run(printed, told);
    // The error stream comes first, so a warning told on a successful run becomes its message.
    std::string message = trimmed(told.str());
    // For a failure that said nothing on its error stream, the printed text (the status with its
    // catalogue lines) is used instead; it is never used for 0 or 3, whose printed text is the
    // results the JSON already holds.
    if (message.empty() && exitCode != 0 && exitCode != 3) message = trimmed(printed.str());
    // A run that ended with exit code 3 without saying why gets a fixed sentence, so its message
    // is never empty.
    if (message.empty() && exitCode == 3)
        message = "the iteration limit was reached without convergence: the results are no "
                  "solution";
    JsonWriter json;
    // The key order is fixed: analysis, status, exit_code and message come before any result keys.
    json.beginObject()
        .key("analysis")
        .string(analysis)
        .key("status")
        .string(StatusName(exitCode))
        .key("exit_code")
        .integer(exitCode)
        .key("message")
        .string(message);
    // An empty Results, as the usage refusal passes, writes no result keys even after exit code 0.
    if ((exitCode == 0 || exitCode == 3) && results) results(json);
    json.endObject();
    out << json.text();
    // The flush makes a failed write show in the stream state, and a stream in a failed state
    // turns any exit code into 1.
    out.flush();
    return out ? exitCode : 1;
}

// The leading line feed sets this paragraph off from the end of the subcommand help it follows.
const char* JsonRun::OptionHelp() {
    return "\n"
           "--json prints one JSON object on the standard output in place of the text: the\n"
           "analysis, its status (ok, not_converged, failed, usage_error), the exit code,\n"
           "a message and the results, read from the files the engine wrote (the keys are\n"
           "listed by 'tarvex-engine --help'). The exit status stays the same.\n";
}

// The leading line feed sets this schema text off from the program help it follows.
const char* JsonRun::SchemaHelp() {
    return "\n"
           "JSON output (--json, on every analysis command): one object on the standard\n"
           "output in place of the text, with the same exit status. Every object has\n"
           "  analysis, status (\"ok\", \"not_converged\", \"failed\", \"usage_error\"),\n"
           "  exit_code, message (what went wrong, else empty)\n"
           "and, after a run with results (status ok or not_converged), the values the\n"
           "engine wrote to its files; units are in the key names (_pu per unit, _deg\n"
           "degrees, _mw, _mvar, _pct percent, _s seconds; costs in $/hr, incremental costs\n"
           "in $/MWh); a value that is missing or not a number is null.\n"
           "  powerflow: converged, iterations, base_mva,\n"
           "    buses [{number, name, type (\"PQ\", \"PV\", \"slack\"), v_pu, angle_deg,\n"
           "            p_gen_mw, q_gen_mvar, p_load_mw, q_load_mvar; with --document, for\n"
           "            a bus imported with a published solution, also v_published_pu\n"
           "            and angle_published_deg}],\n"
           "    branches [{from, to, p_from_mw, q_from_mvar, p_to_mw, q_to_mvar, loss_mw,\n"
           "               i_from_pu, i_to_pu, loading_pct (null without a rating),\n"
           "               over_limit}],\n"
           "    losses {p_mw, q_mvar, line_charging_mvar, shunt_mvar}\n"
           "  wls, lav: converged, iterations (null when lav converged),\n"
           "    buses [{number, v_pu, angle_deg}],\n"
           "    meters [{type (1 voltage, 2 P injection, 3 Q injection, 4 P flow, 5 Q flow,\n"
           "             6 current), kind, from, to (0 for a bus meter), measured,\n"
           "             estimated, normalized_residual, class}]; wls: class \"redundant\",\n"
           "             \"critical\" or \"error\" and rank (1 for the largest normalized\n"
           "             residual); lav: class \"bad\" or \"good\", normalized_residual null\n"
           "  wls also: chi_square {j, dof (m - n), threshold (the quantile at --confidence,\n"
           "    default 0.95), passed} of the estimate from all meters; with --eliminate also\n"
           "    final_chi_square of the last estimate, eliminated [{type, from, to}] in order\n"
           "    and elimination {threshold, stop (\"passed\", \"no_suspect\",\n"
           "    \"no_redundancy\", \"unobservable\", \"not_converged\", \"failed\"), message,\n"
           "    steps [{removed (null first), meters, j, largest_normalized_residual}],\n"
           "    critical [{type, from, to}], blocked (when unobservable)}\n"
           "  observe: observable, unobservable_branches [{from, to}]\n"
           "  placement: proposed [{type (2 injection, 4 flow), kind, from, to (0 for an\n"
           "    injection), existing, cost}], total_cost\n"
           "  shortcircuit: faults [{bus, type (three-phase, line-to-ground, line-to-line,\n"
           "    double-line-to-ground), i_pu, i_angle_deg, v_pu, v_angle_deg (the phase\n"
           "    of shbus.out), phase_currents_pu [a, b, c], phase_current_angles_deg,\n"
           "    sequence_currents_pu [0, 1, 2], sequence_current_angles_deg,\n"
           "    thevenin_z0_pu [r, x] (null without a path to ground), thevenin_z1_pu,\n"
           "    thevenin_z2_pu}],\n"
           "    buses [{number, v_pu, v_angle_deg, fault_i_pu, fault_i_angle_deg}],\n"
           "    branches [{from, to, i_pu, i_angle_deg}]\n"
           "  stability: verdict (\"in step\", \"out of step\"), max_angle_difference_deg,\n"
           "    clearing_time_s, machines [{machine, bus, reference_bus,\n"
           "    max_angle_difference_deg}], newton_limit_steps, curves_file; with\n"
           "    --clearing-time-search also critical_clearing_time_s (null when none),\n"
           "    stable_fault_duration_s and first_unstable_clearing_time_s, or\n"
           "    search_outcome\n"
           "  opf: generators [{bus, p_mw, q_mvar, incremental_cost, cost}], total_cost,\n"
           "    passes [{pass, phase (\"losses\", \"limits\"), cost, losses_mw,\n"
           "    marginal_bus, incremental_cost (null without a marginal generator),\n"
           "    violated_limits}], base_mva, buses and branches as for powerflow\n";
}
