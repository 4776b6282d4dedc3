/*
 * Decides from the program's arguments what tarvex-engine does: the constructor looks at the first
 * word and sets one action, parsing the powerflow and case options itself and keeping an analysis
 * subcommand's words for that subcommand to parse. Every refusal goes through refuse, which sets
 * BadUsage and the message, and the parse stops at the first one. The help texts are built here,
 * the program's from the list of analysis subcommands.
 */
#include "cli/CommandLine.h"

#include "cli/JsonRun.h"
#include "cli/Subcommand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Accepts only a whole decimal number from 0 to 1000 with nothing after it, leaving value
// untouched otherwise: "100" gives 100, while "10x", "-1" and "1001" are refused.
bool parseInt(const std::string& text, int& value) {
    char* end = nullptr;
    // strtol sets errno only on overflow, so a value left from an earlier call would refuse good
    // input.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < 0 || v > 1000) return false;
    value = static_cast<int>(v);
    return true;
}

// A finite number above zero with nothing after it, exponent form included, such as "1e-3"; "0",
// "inf" and "nan" are refused.
bool parsePositive(const std::string& text, double& value) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0) return false;
    value = v;
    return true;
}

} // namespace

CommandLine::CommandLine(const std::vector<std::string>& args) {
    if (args.empty()) {
        refuse("no command given");
        return;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        // Anything after --help refuses the whole line rather than being ignored.
        m_action = args.size() == 1 ? Action::ProgramHelp : Action::BadUsage;
        if (args.size() != 1) refuse("--help takes no arguments");
        return;
    }
    if (args[0] == "powerflow") {
        parsePowerFlow(args);
        return;
    }
    if (args[0] == "case") {
        parseCase(args);
        return;
    }
    // Analysis subcommands are only recognised by name here; their words from the second on are
    // passed on unparsed.
    if (FindAnalysisSubcommand(args[0]) != nullptr) {
        m_action = Action::Analysis;
        m_analysis = args[0];
        m_analysisArgs.assign(args.begin() + 1, args.end());
        return;
    }
    refuse("unknown command '" + args[0] + "'");
}

// Fields parsed so far are left as they are; only the action and the message change.
void CommandLine::refuse(const std::string& why) {
    m_action = Action::BadUsage;
    m_error = why;
}

void CommandLine::parsePowerFlow(const std::vector<std::string>& args) {
    m_action = Action::PowerFlow;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // left counts the words after this one, so an option with a value matches only when its
        // value is there; otherwise it falls to the missing-value branch below.
        const std::size_t left = args.size() - i - 1;
        if (a == "--help" || a == "-h") {
            m_action = Action::PowerFlowHelp;
            return;
        } else if (a == "--dir" && left >= 1) {
            // Given twice, an option keeps its last value.
            m_powerFlow.dir = args[++i];
        } else if (a == "--case" && left >= 1) {
            m_powerFlow.caseFile = args[++i];
        } else if (a == "--document" && left >= 1) {
            m_powerFlow.documentFile = args[++i];
        } else if (a == "--max-iterations" && left >= 1) {
            if (!parseInt(args[++i], m_powerFlow.maxIterations)) {
                return refuse("--max-iterations needs a whole number from 0 to 1000");
            }
            // settingsGiven records that a run setting came from the line; --json and --steps do
            // not set it.
            m_powerFlow.settingsGiven = true;
        } else if (a == "--tolerance" && left >= 2) {
            // Both values are checked in place and i moves past them only when both pass:
            // "--tolerance 0.001 0.002" sets P to 0.001 and Q to 0.002.
            if (!parsePositive(args[i + 1], m_powerFlow.toleranceP) ||
                !parsePositive(args[i + 2], m_powerFlow.toleranceQ)) {
                return refuse("--tolerance needs two positive numbers (P and Q, per unit)");
            }
            i += 2;
            m_powerFlow.settingsGiven = true;
        } else if (a == "--json") {
            m_powerFlow.json = true;
        } else if (a == "--steps") {
            m_powerFlow.steps = true;
        } else if (a == "--ignore-q-limits") {
            m_powerFlow.ignoreQLimits = true;
            m_powerFlow.settingsGiven = true;
        } else if (a == "--method" && left >= 1) {
            const std::string& method = args[++i];
            if (method != "newton" && method != "fdlf")
                return refuse("--method needs newton or fdlf");
            // Only the two names pass; fdlf leaves newton false.
            m_powerFlow.newton = method == "newton";
            m_powerFlow.settingsGiven = true;
        } else if (a == "--dir" || a == "--case" || a == "--document" || a == "--max-iterations" ||
                   a == "--tolerance" || a == "--method") {
            return refuse(a + " is missing its value");
        } else {
            return refuse("unknown option '" + a + "' for powerflow");
        }
    }
    // Checked after the loop, so the order of the two on the line does not matter; --help returns
    // before it.
    if (!m_powerFlow.caseFile.empty() && !m_powerFlow.documentFile.empty())
        refuse("--case and --document cannot be used together");
}

void CommandLine::parseCase(const std::vector<std::string>& args) {
    m_action = Action::Case;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            m_action = Action::CaseHelp;
            return;
        } else if (a == "--output") {
            if (i + 1 >= args.size()) return refuse("--output is missing its value");
            m_case.output = args[++i];
        } else if (a.starts_with("-")) {
            return refuse("unknown option '" + a + "' for case");
        } else if (m_case.document.empty()) {
            m_case.document = a;
        } else {
            return refuse("case takes one document, not also '" + a + "'");
        }
    }
    // Checked after the loop, so --output may come before or after the document.
    if (m_case.document.empty()) refuse("case needs a document file (DOC.tvx)");
}

// The two commands parsed here come first, then one line per analysis subcommand.
std::string CommandLine::programHelp() {
    std::string analyses;
    for (const Subcommand& command : AnalysisSubcommands()) {
        std::string name = command.name;
        // Pads each name with spaces to 13 characters, or to one more than its length when longer,
        // so the summaries line up with those of powerflow and case: "scan" gets nine spaces.
        name.resize(std::max<std::size_t>(name.size() + 1, 13), ' ');
        analyses += "  " + name + command.summary + "\n";
    }
    return "Usage: tarvex-engine <command> [options]\n"
           "\n"
           "Runs a Tarvex analysis engine on the exchange files of a directory, as the\n"
           "desktop program does, so cases can be run in batches and results checked by\n"
           "scripts.\n"
           "\n"
           "Commands:\n"
           "  powerflow    fast decoupled power flow of pfinput.dat, or of a document\n"
           "  case         write the power flow case file of a document\n" +
           analyses +
           "\n"
           "Run 'tarvex-engine <command> --help' for the options of a command.\n" +
           JsonRun::SchemaHelp();
}

// Lists the options that parsePowerFlow accepts, with the same 0 to 1000 range as parseInt.
const char* CommandLine::powerFlowHelp() {
    return "Usage: tarvex-engine powerflow [--dir DIR] [--case FILE | --document DOC.tvx]\n"
           "                               [--max-iterations N] [--tolerance P Q]\n"
           "                               [--ignore-q-limits] [--method M] [--steps]\n"
           "                               [--json]\n"
           "\n"
           "Runs the power flow on pfinput.dat in DIR and writes busotp.dat, branchotp.dat,\n"
           "lossotp.dat, ymatrix.dat and the report pfoutput.dat there (failures are\n"
           "explained in ERROR.LOG).\n"
           "\n"
           "Options:\n"
           "  --dir DIR             directory of the files (default: the current one)\n"
           "  --case FILE           copy FILE to DIR/pfinput.dat first\n"
           "  --document DOC.tvx    run the power flow of the document, as the desktop\n"
           "                        program's Run power flow does (see below)\n"
           "  --max-iterations N    at most N iterations, 0 to 1000 (default 100)\n"
           "  --tolerance P Q       largest P and Q mismatch, per unit (default 0.001 0.001)\n"
           "  --ignore-q-limits     do not hold generators to their reactive limits\n"
           "  --json                one JSON object in place of the text: the status, the\n"
           "                        buses and the branches (keys in 'tarvex-engine --help')\n"
           "  --method M            fdlf: fast decoupled, XB form (the default);\n"
           "                        newton: Newton-Raphson in polar form (the report\n"
           "                        names the method and its iteration count)\n"
           "  --steps               also write pfsteps.out: every half-iteration (or\n"
           "                        Newton iteration) with the mismatch and the state\n"
           "                        of every bus; a run that does not converge or fails\n"
           "                        then prints its largest mismatch and likely causes\n"
           "  --help                show this text\n"
           "\n"
           "pfparam.dat is written from these settings, except when DIR already holds one\n"
           "and no setting was given. Prints the status and its meaning, whether the power\n"
           "flow converged, and the path of the report. A failed run also prints its\n"
           "message from the error catalogue tvx.err and the lines of ERROR.LOG. The\n"
           "catalogue is looked for in DIR, then beside this program, then in\n"
           "../share/tarvex from this program's folder (where it is installed).\n"
           "\n"
           "With --document, the network is checked first (at most 9999 buses, a slack\n"
           "bus), pfinput.dat and pfparam.dat are written in DIR from the document and the\n"
           "settings, and the results are printed: one line per bus (number, voltage in\n"
           "p.u., angle in degrees, real and reactive generation in MW and MVAr) and one\n"
           "per branch end (from bus, to bus, real and reactive flow in MW and MVAr). A\n"
           "failure prints its message from the error catalogue.\n"
           "\n"
           "Exit status: 0 when the power flow converged, 1 when it failed (a status\n"
           "other than 0) or could not run, 2 for bad usage, 3 when it reached the\n"
           "iteration limit with mismatches above the tolerances (status 0, results\n"
           "written but not a solution).\n";
}

// The options here are those that parseCase accepts.
const char* CommandLine::caseHelp() {
    return "Usage: tarvex-engine case DOC.tvx [--output FILE]\n"
           "\n"
           "Writes the power flow case file of the document DOC.tvx in the IEEE common data\n"
           "format, exactly as the desktop program writes pfinput.dat for its analyses.\n"
           "\n"
           "Options:\n"
           "  --output FILE    write the case to FILE (default: the standard output)\n"
           "  --help           show this text\n"
           "\n"
           "Exit status: 0 when the case was written, 1 when the document could not be\n"
           "read or the file not written, 2 for bad usage.\n";
}
