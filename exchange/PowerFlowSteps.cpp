/*
 * Parses the engine's pfsteps.out text into a CPowerFlowSteps, record by record in a fixed order.
 * The head comes first (version, method, settings, base), then the bus and branch tables. After
 * that come the steps: each one is followed by one STATE line per bus and any SWITCH lines. An
 * optional FINAL block of states and a closing END record finish the file. Lines splits the text,
 * and readInt and readReal accept only whole, exact items. The number-to-position map built from
 * the bus table checks every bus number that appears later.
 */
#include "exchange/PowerFlowSteps.h"

#include "engine/core/PowerFlowLimits.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

// Reads the record the engine writes (format in engine/core/PowerFlowTrace.h). Every
// record is checked against the format: a wrong keyword, a missing or extra item, a
// number that does not read, a count beyond the engine's tables, a bus the head does not
// list, states out of the head's order, or a file that stops before its END record make
// the whole file unreadable (nothing), never a partial record.
namespace {

namespace limits = tarvex::engine;

// Steps a run can record: each iteration a P line and at most two Q lines (the second
// after a limit check at convergence), plus the last P line.
constexpr int kMaxSteps = 3 * limits::kMaxIterations + 2;
// A file larger than this is no record of a run within the engine's tables.
constexpr std::streamoff kMaxFileSize = std::streamoff{1} << 31;

// A cursor over the text that returns items as views into it. The text must outlive the items, and
// Parse copies out only numbers and characters.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    // The next line's items (separated by single blanks); false at the end of the text.
    bool Next(std::vector<std::string_view>& items) {
        items.clear();
        if (m_at >= m_text.size()) return false;
        std::size_t end = m_text.find('\n', m_at);
        if (end == std::string_view::npos) end = m_text.size();
        std::string_view line = m_text.substr(m_at, end - m_at);
        // After a last line with no line end, m_at passes the size, so the next call returns
        // false.
        m_at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Two adjacent blanks yield an empty item, for example "A  B" gives "A", "" and "B". An
        // empty item fails every number reader, and a blank line yields zero items.
        while (!line.empty()) {
            const std::size_t blank = line.find(' ');
            items.push_back(line.substr(0, blank));
            if (blank == std::string_view::npos) break;
            line.remove_prefix(blank + 1);
            if (line.empty()) items.emplace_back(); // a trailing blank: an empty item
        }
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// The whole item must be consumed, so "12x" fails. A value beyond the range of int fails as out of
// range.
bool readInt(std::string_view s, int& value) {
    if (s.empty()) return false;
    const auto [stop, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && stop == s.data() + s.size();
}

// A real as "%.17g" writes it, including inf and nan with their signs.
bool readReal(std::string_view s, double& value) {
    // Any text after the number, such as "1.5e" or a trailing blank, makes the read fail.
    if (s.empty() || s.front() == '+') return false;
    const auto [stop, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && stop == s.data() + s.size();
}

// Callers check the item count first, so items[first + count - 1] exists.
bool readReals(const std::vector<std::string_view>& items, std::size_t first, double* out,
               std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
        if (!readReal(items[first + k], out[k])) return false;
    return true;
}

bool isType(int type) {
    return type == 1 || type == 2 || type == 3;
}

// The magnitude a colour scale can take: a value that is not a finite number is the
// largest of all.
double magnitude(double v) {
    // A NaN or infinite mismatch maps to HUGE_VAL. A diverging bus therefore ranks above every
    // finite one.
    return std::isfinite(v) ? std::fabs(v) : HUGE_VAL;
}

struct State {
    std::vector<double> voltage, angle, dp, dq;
    std::vector<int> type;
};

// n STATE records for the buses in the head's order.
bool readStates(Lines& lines, const std::vector<PowerFlowStepsBus>& buses, State& state) {
    // With no buses the vectors are empty and no line is read.
    const std::size_t n = buses.size();
    state.voltage.resize(n);
    state.angle.resize(n);
    state.dp.resize(n);
    state.dq.resize(n);
    state.type.resize(n);
    std::vector<std::string_view> items;
    for (std::size_t k = 0; k < n; ++k) {
        int number = 0;
        double values[4];
        // The record has the form "STATE number type V angle dP dQ", and the number must be the
        // k-th bus of the head. A state out of order or missing rejects the file.
        if (!lines.Next(items) || items.size() != 7 || items[0] != "STATE" ||
            !readInt(items[1], number) || number != buses[k].number ||
            !readInt(items[2], state.type[k]) || !isType(state.type[k]) ||
            !readReals(items, 3, values, 4))
            return false;
        state.voltage[k] = values[0];
        state.angle[k] = values[1];
        state.dp[k] = values[2];
        state.dq[k] = values[3];
    }
    return true;
}

bool readOptionalReal(std::string_view s, std::optional<double>& value) {
    if (s == "-") {
        value.reset();
        return true;
    }
    double v = 0.0;
    if (!readReal(s, v)) return false;
    value = v;
    return true;
}

} // namespace

std::optional<CPowerFlowSteps> CPowerFlowSteps::Read(const std::string& folder) {
    // An empty folder names the file relative to the working directory.
    const std::string name = folder.empty() ? std::string(kFileName) : folder + "/" + kFileName;
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when the size cannot be found. The size limit is checked before the whole
    // text is allocated.
    if (size < 0 || size > kMaxFileSize) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) return std::nullopt;
    return Parse(text);
}

std::optional<CPowerFlowSteps> CPowerFlowSteps::Parse(std::string_view text) {
    Lines lines(text);
    std::vector<std::string_view> items;
    CPowerFlowSteps s;
    auto next = [&](std::string_view keyword, std::size_t count) {
        return lines.Next(items) && items.size() == count && items[0] == keyword;
    };

    // Only version 1 of the format is accepted.
    if (!next("TARVEX-PFSTEPS", 2) || items[1] != "1") return std::nullopt;
    if (!next("METHOD", 2) || (items[1] != "FDLF" && items[1] != "NEWTON")) return std::nullopt;
    s.m_method = items[1] == "NEWTON" ? Method::NewtonRaphson : Method::FastDecoupled;
    int iqlim = 0;
    if (!next("SETTINGS", 5) || !readInt(items[1], s.m_maxIterations) ||
        !readReal(items[2], s.m_toleranceP) || !readReal(items[3], s.m_toleranceQ) ||
        !readInt(items[4], iqlim))
        return std::nullopt;
    // Any non-zero flag turns on reactive limits.
    s.m_reactiveLimits = iqlim != 0;
    if (!next("BASE", 2) || !readReal(items[1], s.m_baseMva)) return std::nullopt;

    int busCount = 0;
    if (!next("BUSES", 3) || !readInt(items[1], busCount) || busCount < 0 ||
        busCount > limits::kMaxBuses || !readInt(items[2], s.m_slackBus))
        return std::nullopt;
    std::unordered_map<int, int> index;
    for (int k = 0; k < busCount; ++k) {
        PowerFlowStepsBus bus;
        int limited = 0;
        double values[5];
        // The 11 items are: BUS, number, type, pLoad, qLoad, pGen, qGen, voltage set-point,
        // limited flag (0 or 1), qMin and qMax.
        if (!next("BUS", 11) || !readInt(items[1], bus.number) || bus.number < 1 ||
            bus.number > limits::kMaxBusNumber || !readInt(items[2], bus.type) ||
            !isType(bus.type) || !readReals(items, 3, values, 5) || !readInt(items[8], limited) ||
            (limited != 0 && limited != 1) || !readReal(items[9], bus.qMinPu) ||
            !readReal(items[10], bus.qMaxPu))
            return std::nullopt;
        bus.pLoad = values[0];
        bus.qLoad = values[1];
        bus.pGen = values[2];
        bus.qGen = values[3];
        bus.voltageSetPu = values[4];
        bus.hasReactiveLimits = limited == 1;
        // The map gives each bus number its position in m_buses, which IndexOf and the step
        // vectors rely on.
        if (!index.emplace(bus.number, k).second) return std::nullopt; // a bus twice
        s.m_buses.push_back(bus);
    }
    if (s.m_slackBus != 0 && index.find(s.m_slackBus) == index.end()) return std::nullopt;

    int branchCount = 0;
    if (!next("BRANCHES", 2) || !readInt(items[1], branchCount) || branchCount < 0 ||
        branchCount > limits::kMaxBranches)
        return std::nullopt;
    for (int l = 0; l < branchCount; ++l) {
        PowerFlowStepsBranch branch;
        double values[4];
        // Both ends must be buses already listed in the head.
        if (!next("BRANCH", 7) || !readInt(items[1], branch.from) ||
            !readInt(items[2], branch.to) || index.find(branch.from) == index.end() ||
            index.find(branch.to) == index.end() || !readReals(items, 3, values, 4))
            return std::nullopt;
        branch.resistancePu = values[0];
        branch.reactancePu = values[1];
        branch.chargingPu = values[2];
        branch.tap = values[3];
        s.m_branches.push_back(branch);
    }

    // A Newton run may record only 'N' steps, and a fast decoupled run only 'P' or 'Q' steps.
    const char expectedHalf = s.m_method == Method::NewtonRaphson ? 'N' : 'P';
    bool pending = lines.Next(items);
    // Any line that is not a 9-item STEP ends the step loop and is checked next as FINAL or END.
    while (pending && items.size() == 9 && items[0] == "STEP") {
        PowerFlowStep step;
        // The step cap is checked before the step is read, so one step over kMaxSteps rejects the
        // file. Step numbers must run 1, 2, 3 … with no gap.
        if (static_cast<int>(s.m_steps.size()) >= kMaxSteps || !readInt(items[1], step.number) ||
            step.number != static_cast<int>(s.m_steps.size()) + 1 ||
            !readInt(items[2], step.iteration) || step.iteration < 0 || items[3].size() != 1 ||
            !readReal(items[4], step.counter) || !readReal(items[5], step.largestMismatchPu) ||
            !readOptionalReal(items[6], step.largestPPu) ||
            !readOptionalReal(items[7], step.largestQPu) || !readInt(items[8], step.largestBus))
            return std::nullopt;
        step.half = items[3][0];
        const bool halfOk = step.half == 'N'
                                ? expectedHalf == 'N'
                                : expectedHalf == 'P' && (step.half == 'P' || step.half == 'Q');
        // A "-" marks an absent value. The absent values must match the step's half: P has only
        // largestP, Q has only largestQ, and N has both.
        if (!halfOk || step.largestPPu.has_value() != (step.half != 'Q') ||
            step.largestQPu.has_value() != (step.half != 'P') ||
            (step.largestBus != 0 && index.find(step.largestBus) == index.end()))
            return std::nullopt;
        State state;
        if (!readStates(lines, s.m_buses, state)) return std::nullopt;
        step.voltagePu = std::move(state.voltage);
        step.angleDeg = std::move(state.angle);
        step.deltaPPu = std::move(state.dp);
        step.deltaQPu = std::move(state.dq);
        step.busType = std::move(state.type);
        step.mismatchPu.resize(s.m_buses.size());
        // For example, an N step with dP -0.02 and dQ 0.05 stores 0.05, while a P step stores |dP|
        // alone.
        for (std::size_t k = 0; k < s.m_buses.size(); ++k) {
            const double p = magnitude(step.deltaPPu[k]), q = magnitude(step.deltaQPu[k]);
            step.mismatchPu[k] = step.half == 'P' ? p : step.half == 'Q' ? q : std::fmax(p, q);
        }
        // SWITCH lines follow the states, so the next line is read here. It is either a switch or
        // the start of whatever comes after the step.
        pending = lines.Next(items);
        while (pending && items.size() == 4 && items[0] == "SWITCH") {
            int number = 0;
            double q = 0.0;
            if (!readInt(items[1], number) || index.find(number) == index.end() ||
                !readReal(items[3], q))
                return std::nullopt;
            // A LOAD switch keeps its reactive output. A VOLTAGE switch has its value checked but
            // not stored.
            if (items[2] == "LOAD") {
                step.switchedToLoad.push_back(number);
                step.switchedToLoadQPu.push_back(q);
            } else if (items[2] == "VOLTAGE")
                step.switchedToVoltageControl.push_back(number);
            else
                return std::nullopt;
            pending = lines.Next(items);
        }
        // items still holds the line that ended the switch loop, and the outer loop tests it as
        // the next STEP.
        s.m_steps.push_back(std::move(step));
    }
    // When FINAL is absent the final vectors stay empty.
    if (pending && items.size() == 1 && items[0] == "FINAL") {
        State state;
        if (!readStates(lines, s.m_buses, state)) return std::nullopt;
        s.m_finalVoltage = std::move(state.voltage);
        s.m_finalAngle = std::move(state.angle);
        s.m_finalType = std::move(state.type);
        pending = lines.Next(items);
    }
    // The status must agree with the outcome word: 0 with CONVERGED or NOT-CONVERGED, non-zero
    // with DIVERGED or FAILED.
    if (!pending || items.size() != 3 || items[0] != "END" || !readInt(items[1], s.m_status) ||
        s.m_status < 0)
        return std::nullopt;
    if (items[2] == "CONVERGED" && s.m_status == 0)
        s.m_outcome = Outcome::Converged;
    else if (items[2] == "NOT-CONVERGED" && s.m_status == 0)
        s.m_outcome = Outcome::NotConverged;
    else if (items[2] == "DIVERGED" && s.m_status != 0)
        s.m_outcome = Outcome::Diverged;
    else if (items[2] == "FAILED" && s.m_status != 0)
        s.m_outcome = Outcome::Failed;
    else
        return std::nullopt;
    // Nothing but line ends after the END record.
    while (lines.Next(items))
        if (!items.empty()) return std::nullopt;
    return s;
}

// This is a linear scan. Parse rejects duplicate numbers, so at most one position matches.
int CPowerFlowSteps::IndexOf(int busNumber) const {
    for (std::size_t k = 0; k < m_buses.size(); ++k)
        if (m_buses[k].number == busNumber) return static_cast<int>(k);
    return -1;
}
