// tarvex-engine --json: every analysis on its bundled example prints one strict JSON
// object whose numbers are those of the result files the run left in its folder (read
// here line by line, independently of the program's readers), and a failed or refused
// run still prints its object with the exit code unchanged.

#include "engine/estimation/ChiSquare.h"
#include "tests/support/FileText.h"
#include "tests/support/JsonParser.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using namespace tarvex::test;

namespace {

// exitCode stays -1 when the program did not end by exiting, so a crash can never match an
// expected exit code.
struct Printed {
    int exitCode = -1;
    std::string out, err;
};

// tarvex-engine with `arguments`, its standard output and error kept apart.
Printed runEngine(const std::string& arguments, const fs::path& scratch) {
    // Standard output and error go to two files in the scratch folder and are read back after the
    // run. Each call overwrites the same two files, so successive runs sharing one scratch folder
    // do not mix their text.
    const fs::path out = scratch / "json.out", err = scratch / "json.err";
    const std::string line = std::string(TARVEX_ENGINE_EXE) + " " + arguments + " >" +
                             out.string() + " 2>" + err.string();
    // std::system hands the line to the shell, which is what makes the > and 2> redirections take
    // effect.
    const int status = std::system(line.c_str());
    Printed printed;
    // WEXITSTATUS is read only after WIFEXITED confirms a normal exit, because otherwise its value
    // means nothing.
    if (WIFEXITED(status)) printed.exitCode = WEXITSTATUS(status);
    printed.out = readFileText(out);
    printed.err = readFileText(err);
    return printed;
}

// The whitespace-separated items of each line of a file; blank lines left out.
std::vector<std::vector<std::string>> rows(const fs::path& path) {
    std::vector<std::vector<std::string>> result;
    std::istringstream text(readFileText(path));
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream items(line);
        std::vector<std::string> row;
        for (std::string item; items >> item;) row.push_back(item);
        // A line holding only spaces gives an empty row and is dropped, so row indices count only
        // lines that have items.
        if (!row.empty()) result.push_back(row);
    }
    return result;
}

double real(const std::string& text) {
    // std::stod throws on text that does not start with a number, so a malformed file fails the
    // test instead of giving a silent zero. Trailing text after the number is ignored.
    return std::stod(text);
}
int whole(const std::string& text) {
    return std::stoi(text);
}

// A value of a result file as the JSON carries it: the same single-precision number.
void expectSame(const JsonValue& value, const std::string& fileText, const std::string& what) {
    ASSERT_EQ(value.kind, JsonValue::Kind::Number) << what;
    // Both sides are rounded to float before comparing. A file value printed with few digits, such
    // as "1.06", therefore matches the JSON number it came from, while any difference larger than
    // single precision fails.
    EXPECT_EQ(static_cast<float>(value.number), static_cast<float>(real(fileText)))
        << what << ": " << value.number << " against " << fileText;
}

// A value derived from the files (a product, a sum): to single precision.
void expectNear(const JsonValue& value, double expected, const std::string& what) {
    ASSERT_EQ(value.kind, JsonValue::Kind::Number) << what;
    // The tolerance is relative above 1 and absolute below it. For example, an expected 250 allows
    // 2.5e-3, and an expected 0.3 allows 1e-5.
    EXPECT_NEAR(value.number, expected, 1e-5 * std::fmax(1.0, std::fabs(expected))) << what;
}

std::string field(const std::string& line, std::size_t column, std::size_t width) {
    // Columns count from 1, as fixed-column cards do, so field(line, 32, 6) reads characters 32 to
    // 37. A line shorter than the column gives empty text. A line that ends inside the field gives
    // only the characters it has, because substr stops at the end.
    if (line.size() < column) return {};
    return line.substr(column - 1, width);
}

std::string trim(const std::string& text) {
    // Only spaces are stripped, not tabs, and text made only of spaces becomes empty.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The buses and branches of the power flow files in `dir`: busotp.dat, branchotp.dat,
// and the names, types, loads and ratings of pfinput.dat by its columns.
void checkPowerFlowTables(const JsonValue& doc, const fs::path& dir) {
    // Bus cards are keyed by the number in columns 1-4. Branch cards keep their file order,
    // because the JSON branches are matched to them by position.
    std::map<int, std::string> cards;
    std::vector<std::string> branchCards;
    {
        std::istringstream text(readFileText(dir / "pfinput.dat"));
        std::string line;
        int section = 0; // 1 buses, 2 branches
        while (std::getline(text, line)) {
            // rfind with position 0 tests for a prefix. A line starting with -999 closes the
            // current section, and lines after it are ignored until the next BUS DATA or BRANCH
            // DATA line.
            if (line.rfind("BUS DATA", 0) == 0)
                section = 1;
            else if (line.rfind("BRANCH DATA", 0) == 0)
                section = 2;
            else if (line.rfind("-999", 0) == 0)
                section = 0;
            else if (section == 1)
                cards[whole(field(line, 1, 4))] = line;
            else if (section == 2)
                branchCards.push_back(line);
        }
    }
    // The base MVA sits in columns 32-37, counted from the start of the file's text. That puts it
    // on the first line when that line reaches column 37. It is compared exactly, so the JSON must
    // carry it unchanged.
    const double base = real(field(readFileText(dir / "pfinput.dat"), 32, 6));
    EXPECT_EQ(doc.at("base_mva").number, base);

    const auto busRows = rows(dir / "busotp.dat");
    const JsonValue& buses = doc.at("buses");
    // busotp.dat has one row more than the JSON has buses. Its first row is not paired with a bus,
    // so row k+1 goes with bus k.
    ASSERT_EQ(buses.items.size() + 1, busRows.size());
    for (std::size_t k = 0; k < buses.items.size(); ++k) {
        const JsonValue& bus = buses.items[k];
        const auto& row = busRows[k + 1];
        const std::string what = "bus " + row[0];
        EXPECT_EQ(bus.at("number").number, whole(row[0])) << what;
        expectSame(bus.at("v_pu"), row[1], what + " v_pu");
        expectSame(bus.at("angle_deg"), row[2], what + " angle_deg");
        expectSame(bus.at("p_gen_mw"), row[3], what + " p_gen_mw");
        expectSame(bus.at("q_gen_mvar"), row[4], what + " q_gen_mvar");
        // cards.at throws if busotp.dat lists a bus that pfinput.dat has no card for. The card's
        // columns give the name (6-17), the type (25-26: 3 slack, 2 PV, anything else PQ), the
        // load P (41-49) and the load Q (50-59).
        const std::string& card = cards.at(whole(row[0]));
        EXPECT_EQ(trim(bus.at("name").string), trim(field(card, 6, 12))) << what;
        const int type = whole(field(card, 25, 2));
        EXPECT_EQ(bus.at("type").string, type == 3 ? "slack" : type == 2 ? "PV" : "PQ") << what;
        expectSame(bus.at("p_load_mw"), field(card, 41, 9), what + " p_load_mw");
        expectSame(bus.at("q_load_mvar"), field(card, 50, 10), what + " q_load_mvar");
        // A drawn example carries no published solution.
        EXPECT_EQ(bus.find("v_published_pu"), nullptr) << what;
    }

    // Every row of branchotp.dat is one end of one branch of the case.
    using Key = std::pair<int, int>;
    // Rows are keyed by their ordered (from, to) pair, so each branch has one row under (from, to)
    // and one under (to, from). Parallel branches share a key, and their rows queue up in file
    // order.
    std::map<Key, std::vector<std::vector<std::string>>> ends;
    for (const auto& row : rows(dir / "branchotp.dat"))
        ends[{whole(row[0]), whole(row[1])}].push_back(row);
    const JsonValue& branches = doc.at("branches");
    ASSERT_EQ(branches.items.size(), branchCards.size());
    std::size_t endsSeen = 0;
    for (std::size_t k = 0; k < branches.items.size(); ++k) {
        const JsonValue& b = branches.items[k];
        // The from bus is in columns 1-4 of the branch card and the to bus in columns 6-9.
        const int from = whole(field(branchCards[k], 1, 4)),
                  to = whole(field(branchCards[k], 6, 4));
        const std::string what = "branch " + std::to_string(from) + "-" + std::to_string(to);
        ASSERT_EQ(b.at("from").number, from) << what;
        ASSERT_EQ(b.at("to").number, to) << what;
        // operator[] creates an empty list for a pair branchotp.dat never named, and the assertion
        // below catches that.
        auto& a = ends[{from, to}];
        auto& z = ends[{to, from}];
        ASSERT_FALSE(a.empty() || z.empty()) << what;
        // branchotp.dat holds per-unit values, which are scaled by the base. For example, 0.5 at
        // 100 MVA becomes 50 MW.
        const double pFrom = real(a.front()[2]) * base, qFrom = real(a.front()[3]) * base;
        const double pTo = real(z.front()[2]) * base, qTo = real(z.front()[3]) * base;
        expectNear(b.at("p_from_mw"), pFrom, what + " p_from_mw");
        expectNear(b.at("q_from_mvar"), qFrom, what + " q_from_mvar");
        expectNear(b.at("p_to_mw"), pTo, what + " p_to_mw");
        expectNear(b.at("q_to_mvar"), qTo, what + " q_to_mvar");
        // The loss is the sum of the two ends' real power. For example, 50 MW at the from end and
        // -48.5 MW at the to end give a 1.5 MW loss.
        expectNear(b.at("loss_mw"), pFrom + pTo, what + " loss_mw");
        // The rating is in columns 51-55. Loading is 100 times the larger end apparent power
        // divided by the rating. For example, ends of 50+j10 (50.99) and -48.5-j5 (48.76) with a
        // rating of 100 give 50.99 %. A rating of zero or less must give null.
        const double rating = real(field(branchCards[k], 51, 5));
        if (rating > 0)
            expectNear(b.at("loading_pct"),
                       100.0 * std::fmax(std::hypot(pFrom, qFrom), std::hypot(pTo, qTo)) / rating,
                       what + " loading_pct");
        else
            EXPECT_TRUE(b.at("loading_pct").isNull()) << what;
        // Removing the rows just used lets a parallel branch on the same pair take the next rows
        // in order when its turn comes.
        a.erase(a.begin());
        z.erase(z.begin());
        endsSeen += 2;
    }
    // Two ends are counted for each branch. Equality with the row count means every row of
    // branchotp.dat was claimed by some branch.
    EXPECT_EQ(endsSeen, rows(dir / "branchotp.dat").size());
}

void checkPowerFlow(const JsonValue& doc, const fs::path& dir) {
    checkPowerFlowTables(doc, dir);
    EXPECT_TRUE(doc.at("converged").boolean);
    // The convergence summary of the report: one P line per iteration.
    int pLines = 0;
    bool inSummary = false;
    std::istringstream report(readFileText(dir / "pfoutput.dat"));
    for (std::string line; std::getline(report, line);) {
        if (line.find("CONVERGENCE SUMMARY") != std::string::npos) inSummary = true;
        if (line.find("POWER FLOW REPORT") != std::string::npos) break;
        // A P line has its mismatch in columns 10-25; a Q line leaves them blank.
        const std::string counter = trim(field(line, 1, 8));
        // The unsigned char cast keeps isdigit defined for bytes above 127. A counted line has a
        // number starting in columns 1-8 and something in columns 10-25.
        if (inSummary && !counter.empty() && std::isdigit(static_cast<unsigned char>(counter[0])) &&
            trim(field(line, 10, 16)) != "")
            ++pLines;
    }
    EXPECT_EQ(doc.at("iterations").number, pLines);
    const auto losses = rows(dir / "lossotp.dat");
    // The first row of lossotp.dat holds the real loss, then the reactive loss.
    expectSame(doc.at("losses").at("p_mw"), losses[0][0], "real loss");
    expectSame(doc.at("losses").at("q_mvar"), losses[0][1], "reactive loss");
}

using Place = std::tuple<int, int, int>;

// The place of an estimator file's row and where its values start.
Place placeOf(const std::vector<std::string>& row, std::size_t& next) {
    const int kind = whole(row[0]);
    // Kinds 4 and above name two buses, so their values start at item 3. Other kinds name one bus,
    // get 0 as the to bus, and start at item 2. For example, "5 3 7 ..." gives (5, 3, 7) with next
    // 3, and "2 4 ..." gives (2, 4, 0) with next 2.
    next = kind >= 4 ? 3 : 2;
    return {kind, whole(row[1]), kind >= 4 ? whole(row[2]) : 0};
}

void checkEstimator(const JsonValue& doc, const fs::path& dir, bool weighted) {
    EXPECT_TRUE(doc.at("converged").boolean);
    // Vhat.dat has one row per bus and no extra first row, unlike Zhat.dat.
    const auto state = rows(dir / "Vhat.dat");
    const JsonValue& buses = doc.at("buses");
    ASSERT_EQ(buses.items.size(), state.size());
    for (std::size_t k = 0; k < state.size(); ++k) {
        EXPECT_EQ(buses.items[k].at("number").number, whole(state[k][0]));
        expectSame(buses.items[k].at("v_pu"), state[k][1], "estimated voltage");
        expectSame(buses.items[k].at("angle_deg"), state[k][2], "estimated angle");
    }
    if (weighted) {
        // The chi-square test of the estimate: every meter less the 2 NB - 1 states, the
        // 0.95 quantile of that many degrees of freedom, passed when J is not above it.
        const JsonValue& chi = doc.at("chi_square");
        // For example, 30 meters and 14 buses give 30 + 1 - 28 = 3 degrees of freedom.
        const int dof = static_cast<int>(doc.at("meters").items.size() + 1 - 2 * state.size());
        EXPECT_EQ(chi.at("dof").number, dof);
        EXPECT_GT(chi.at("j").number, 0.0);
        // The threshold must match the library quantile to a relative 1e-9, and the verdict must
        // follow from j and that threshold.
        EXPECT_NEAR(chi.at("threshold").number, tarvex::engine::chiSquareQuantile(dof, 0.95),
                    1e-9 * chi.at("threshold").number);
        EXPECT_EQ(chi.at("passed").boolean, chi.at("j").number <= chi.at("threshold").number);
    }
    // Residual rows are keyed by their place. If two rows share a place, the later one replaces
    // the earlier.
    std::map<Place, std::vector<std::string>> residuals;
    for (const auto& row : rows(dir / "rn.dat")) {
        std::size_t next = 0;
        residuals[placeOf(row, next)] = row;
    }
    const auto estimates = rows(dir / "Zhat.dat");
    const JsonValue& meters = doc.at("meters");
    // Zhat.dat's first row is not paired with a meter, so estimate row k+1 goes with meter k. The
    // items from next onward are the measured value, then the estimated one.
    ASSERT_EQ(meters.items.size() + 1, estimates.size());
    for (std::size_t k = 0; k < meters.items.size(); ++k) {
        const JsonValue& m = meters.items[k];
        std::size_t next = 0;
        const Place place = placeOf(estimates[k + 1], next);
        const std::string what = "meter " + std::to_string(k);
        EXPECT_EQ(m.at("type").number, std::get<0>(place)) << what;
        EXPECT_EQ(m.at("from").number, std::get<1>(place)) << what;
        EXPECT_EQ(m.at("to").number, std::get<2>(place)) << what;
        expectSame(m.at("measured"), estimates[k + 1][next], what + " measured");
        expectSame(m.at("estimated"), estimates[k + 1][next + 1], what + " estimated");
        const auto found = residuals.find(place);
        // For the unweighted estimator, a meter is "bad" exactly when rn.dat lists its place, and
        // "good" otherwise. Its residual and rank are not checked.
        if (!weighted) {
            EXPECT_EQ(m.at("class").string, found != residuals.end() ? "bad" : "good") << what;
            continue;
        }
        ASSERT_NE(found, residuals.end()) << what;
        const auto& row = found->second;
        // The last item of the residual row is the flag: 1 means critical, -1 means error, and any
        // other value means redundant.
        const int flag = whole(row.back());
        EXPECT_EQ(m.at("class").string, flag == 1    ? "critical"
                                        : flag == -1 ? "error"
                                                     : "redundant")
            << what;
        // Only a meter with flag 0 carries a normalized residual. It must equal the absolute value
        // of the second-to-last item of its row. Every other flag must give null.
        if (flag == 0) {
            EXPECT_NEAR(m.at("normalized_residual").number, std::fabs(real(row[row.size() - 2])),
                        1e-6)
                << what;
        } else {
            EXPECT_TRUE(m.at("normalized_residual").isNull()) << what;
        }
    }
    if (weighted) {
        // rn.dat lists the largest residual first: rank 1.
        std::size_t next = 0;
        // The first row of rn.dat marks the meter that must have rank 1. The ranks of the other
        // meters are not checked.
        const Place first = placeOf(rows(dir / "rn.dat").front(), next);
        for (const JsonValue& m : meters.items) {
            const Place place{static_cast<int>(m.at("type").number),
                              static_cast<int>(m.at("from").number),
                              static_cast<int>(m.at("to").number)};
            if (place == first) {
                EXPECT_EQ(m.at("rank").number, 1);
            }
        }
    }
}

void checkObservability(const JsonValue& doc, const fs::path& dir) {
    // The first row of observe.out is skipped. All the items after it are read as bus numbers in
    // from, to pairs, in the order of the JSON branches. No pairs means the network is observable.
    const auto file = rows(dir / "observe.out");
    std::vector<int> numbers;
    for (std::size_t k = 1; k < file.size(); ++k)
        for (const auto& item : file[k]) numbers.push_back(whole(item));
    const JsonValue& branches = doc.at("unobservable_branches");
    ASSERT_EQ(branches.items.size() * 2, numbers.size());
    for (std::size_t k = 0; k < branches.items.size(); ++k) {
        EXPECT_EQ(branches.items[k].at("from").number, numbers[2 * k]);
        EXPECT_EQ(branches.items[k].at("to").number, numbers[2 * k + 1]);
    }
    EXPECT_EQ(doc.at("observable").boolean, numbers.empty());
}

// addmeas.out, with the costs the recorded text run printed for the same example.
void checkPlacement(const JsonValue& doc, const fs::path& dir, const std::string& recorded) {
    std::vector<int> items;
    // addmeas.out is read as one flat list. A proposal of type 2 is the type and one bus, and
    // every other type is the type and two buses. A 0 closes the list. For example, "2 5 4 3 7 0"
    // gives (2, 5, 0), then (4, 3, 7), then the closing 0.
    for (const auto& row : rows(dir / "addmeas.out"))
        for (const auto& item : row) items.push_back(whole(item));
    std::vector<int> printedCosts;
    // A cost is read from each recorded row whose second-to-last item is "cost", taken in order,
    // one per proposal.
    for (const auto& row : rows(recorded))
        if (row.size() >= 2 && row[row.size() - 2] == "cost")
            printedCosts.push_back(whole(row.back()));
    const JsonValue& proposed = doc.at("proposed");
    std::size_t at = 0;
    for (std::size_t k = 0; k < proposed.items.size(); ++k) {
        const JsonValue& p = proposed.items[k];
        ASSERT_LT(at, items.size());
        EXPECT_EQ(p.at("type").number, items[at]);
        EXPECT_EQ(p.at("from").number, items[at + 1]);
        EXPECT_EQ(p.at("to").number, items[at] == 2 ? 0 : items[at + 2]);
        at += items[at] == 2 ? 2 : 3;
        ASSERT_LT(k, printedCosts.size());
        EXPECT_EQ(p.at("cost").number, printedCosts[k]);
    }
    ASSERT_LT(at, items.size());
    EXPECT_EQ(items[at], 0); // the closing 0: no proposal left out
    const std::string total = readFileText(recorded);
    // The JSON total must appear, as a whole number, after "total cost" somewhere in the recorded
    // text.
    EXPECT_NE(
        total.find("total cost " + std::to_string(static_cast<int>(doc.at("total_cost").number))),
        std::string::npos);
}

void checkShortCircuit(const JsonValue& doc, const fs::path& dir) {
    // The first row of shbus.out is not paired with a bus. Each row after it holds the bus, V, V
    // angle, fault current and current angle.
    const auto busRows = rows(dir / "shbus.out");
    const JsonValue& buses = doc.at("buses");
    ASSERT_EQ(buses.items.size() + 1, busRows.size());
    std::map<int, std::vector<std::string>> byBus;
    for (std::size_t k = 0; k < buses.items.size(); ++k) {
        const auto& row = busRows[k + 1];
        const JsonValue& b = buses.items[k];
        byBus[whole(row[0])] = row;
        EXPECT_EQ(b.at("number").number, whole(row[0]));
        expectSame(b.at("v_pu"), row[1], "fault voltage");
        expectSame(b.at("v_angle_deg"), row[2], "fault voltage angle");
        expectSame(b.at("fault_i_pu"), row[3], "fault current");
        expectSame(b.at("fault_i_angle_deg"), row[4], "fault current angle");
    }
    const auto lineRows = rows(dir / "shline.out");
    const JsonValue& branches = doc.at("branches");
    // shline.out has no extra first row, so row k goes with JSON branch k.
    ASSERT_EQ(branches.items.size(), lineRows.size());
    for (std::size_t k = 0; k < lineRows.size(); ++k) {
        EXPECT_EQ(branches.items[k].at("from").number, whole(lineRows[k][0]));
        EXPECT_EQ(branches.items[k].at("to").number, whole(lineRows[k][1]));
        expectSame(branches.items[k].at("i_pu"), lineRows[k][2], "branch current");
        expectSame(branches.items[k].at("i_angle_deg"), lineRows[k][3], "branch current angle");
    }
    // The faults in short.dat order as shfault.out lists them: bus, type, the sequence
    // then the phase currents (magnitude, angle), the zero-sequence flag and Z0, Z1, Z2.
    const auto faults = rows(dir / "shfault.out");
    const JsonValue& json = doc.at("faults");
    ASSERT_EQ(json.items.size(), faults.size());
    ASSERT_FALSE(faults.empty());
    // The type code in item 1 of a shfault.out row is mapped to the name the JSON must give.
    // map::at throws on any other code.
    const std::map<int, std::string> typeNames = {{3, "three-phase"},
                                                  {1, "line-to-ground"},
                                                  {2, "line-to-line"},
                                                  {4, "double-line-to-ground"}};
    for (std::size_t k = 0; k < faults.size(); ++k) {
        const auto& row = faults[k];
        // The 21 items are: bus and type, three sequence pairs at 2-7, three phase pairs at 8-13,
        // the zero-sequence flag at 14, and the two-item Z0, Z1 and Z2 at 15-16, 17-18 and 19-20.
        // Only the second item of each impedance is compared.
        ASSERT_EQ(row.size(), 21u);
        const JsonValue& fault = json.items[k];
        const int bus = whole(row[0]);
        EXPECT_EQ(fault.at("bus").number, bus);
        EXPECT_EQ(fault.at("type").string, typeNames.at(whole(row[1])));
        // The fault's own current and voltage must match the faulted bus's row of shbus.out.
        // byBus.at throws if that bus was not listed.
        expectSame(fault.at("i_pu"), byBus.at(bus)[3], "fault current at the fault");
        expectSame(fault.at("v_pu"), byBus.at(bus)[1], "voltage at the fault");
        std::array<std::complex<double>, 3> sequence;
        for (std::size_t s = 0; s < 3; ++s) {
            expectSame(fault.at("sequence_currents_pu").items.at(s), row[2 + 2 * s], "I0 I1 I2");
            expectSame(fault.at("sequence_current_angles_deg").items.at(s), row[3 + 2 * s],
                       "I0 I1 I2 angle");
            expectSame(fault.at("phase_currents_pu").items.at(s), row[8 + 2 * s], "Ia Ib Ic");
            expectSame(fault.at("phase_current_angles_deg").items.at(s), row[9 + 2 * s],
                       "Ia Ib Ic angle");
            sequence[s] =
                std::polar(real(row[2 + 2 * s]), real(row[3 + 2 * s]) * std::numbers::pi / 180);
        }
        // Phase a is the reference: Ia = I0 + I1 + I2.
        EXPECT_NEAR(std::abs(sequence[0] + sequence[1] + sequence[2]),
                    fault.at("phase_currents_pu").items.at(0).number, 1.0E-5);
        // The results files carry phase a of faults of types 3 and 1.
        const int type = whole(row[1]);
        if (type == 3 || type == 1)
            expectSame(fault.at("phase_currents_pu").items.at(0), byBus.at(bus)[3], "Ia");
        expectSame(fault.at("thevenin_z1_pu").items.at(1), row[18], "X1");
        expectSame(fault.at("thevenin_z2_pu").items.at(1), row[20], "X2");
        // The JSON carries Z0 only when the flag at item 14 is 1. Otherwise it must be null.
        if (whole(row[14]) == 1)
            expectSame(fault.at("thevenin_z0_pu").items.at(1), row[16], "X0");
        else
            EXPECT_TRUE(fault.at("thevenin_z0_pu").isNull());
    }
}

// The verdict and angles the recorded text run printed (two decimals).
void checkStability(const JsonValue& doc, const std::string& recorded) {
    const std::string text = readFileText(recorded);
    // The "\n" ties the match to the start of a line after the first, so "out of step" in the
    // middle of a sentence does not count.
    EXPECT_EQ(doc.at("verdict").string,
              text.find("\nout of step") != std::string::npos ? "out of step" : "in step");
    double largest = 0;
    std::size_t machine = 0;
    // Rows starting with "machine" give the machine number as item 1 and the angle as the
    // second-to-last item. The JSON machines must come in the same order. largest starts at 0, so
    // it never goes below 0.
    for (const auto& row : rows(recorded)) {
        if (row.empty() || row[0] != "machine") continue;
        const double angle = real(row[row.size() - 2]);
        largest = std::fmax(largest, angle);
        ASSERT_LT(machine, doc.at("machines").items.size());
        const JsonValue& m = doc.at("machines").items[machine++];
        EXPECT_EQ(m.at("machine").number, whole(row[1]));
        // The tolerance of 0.005 is half a unit of the two printed decimals.
        EXPECT_NEAR(m.at("max_angle_difference_deg").number, angle, 0.005);
    }
    EXPECT_EQ(machine, doc.at("machines").items.size());
    EXPECT_NEAR(doc.at("max_angle_difference_deg").number, largest, 0.005);
    EXPECT_EQ(doc.find("critical_clearing_time_s"), nullptr); // no search asked for
}

// The dispatch table of opfoutput.dat, and each generator's cost as the recorded run
// printed it from the document.
void checkOptimalPowerFlow(const JsonValue& doc, const fs::path& dir, const std::string& recorded) {
    checkPowerFlowTables(doc, dir);
    std::vector<std::vector<std::string>> table;
    bool inTable = false;
    std::string total;
    // Dispatch rows are taken after the row starting with GEN: four items, with no '.' in the
    // first one. The TOTAL row's fourth item is the total cost.
    for (const auto& row : rows(dir / "opfoutput.dat")) {
        if (row[0] == "GEN")
            inTable = true;
        else if (inTable && row.size() == 4 && row[0].find('.') == std::string::npos)
            table.push_back(row);
        if (row[0] == "TOTAL") total = row[3];
    }
    const JsonValue& generators = doc.at("generators");
    ASSERT_EQ(generators.items.size(), table.size());
    std::map<int, double> printedCost;
    for (const auto& row : rows(recorded))
        if (row.size() == 7 && row[0] == "generator") printedCost[whole(row[3])] = real(row[5]);
    for (std::size_t k = 0; k < table.size(); ++k) {
        const JsonValue& g = generators.items[k];
        EXPECT_EQ(g.at("bus").number, whole(table[k][0]));
        expectSame(g.at("p_mw"), table[k][1], "dispatch P");
        expectSame(g.at("q_mvar"), table[k][2], "dispatch Q");
        expectSame(g.at("incremental_cost"), table[k][3], "incremental cost");
        EXPECT_NEAR(g.at("cost").number, printedCost.at(whole(table[k][0])), 0.1);
    }
    expectSame(doc.at("total_cost"), total, "total cost");
    // The programs of opfpass.out in order; the last one's cost is the report's.
    const auto passRows = rows(dir / "opfpass.out");
    // Each opfpass.out row holds the pass number, the phase (1 for losses, anything else for
    // limits), the cost, the losses, the incremental cost and the marginal bus.
    const JsonValue& passes = doc.at("passes");
    ASSERT_EQ(passes.items.size(), passRows.size());
    ASSERT_FALSE(passRows.empty());
    for (std::size_t k = 0; k < passRows.size(); ++k) {
        const JsonValue& p = passes.items[k];
        EXPECT_EQ(p.at("pass").number, whole(passRows[k][0]));
        EXPECT_EQ(p.at("phase").string, whole(passRows[k][1]) == 1 ? "losses" : "limits");
        expectSame(p.at("cost"), passRows[k][2], "pass cost");
        expectSame(p.at("losses_mw"), passRows[k][3], "pass losses");
        EXPECT_EQ(p.at("marginal_bus").number, whole(passRows[k][5]));
        expectSame(p.at("incremental_cost"), passRows[k][4], "marginal incremental cost");
    }
    expectSame(passes.items.back().at("cost"), total, "cost of the last pass");
    // Each bus's incremental cost and each branch's loading as opfprice.out holds them.
    const auto priceRows = rows(dir / "opfprice.out");
    ASSERT_FALSE(priceRows.empty());
    const JsonValue& prices = doc.at("prices");
    // The first row of opfprice.out gives the bus count as item 0 and the priced flag "1" as item
    // 2. That many bus rows follow, and the remaining rows are branches. For example, 35 rows with
    // 14 buses leave 20 branches.
    const std::size_t buses = static_cast<std::size_t>(whole(priceRows[0][0]));
    EXPECT_EQ(prices.at("priced").boolean, priceRows[0][2] == "1");
    ASSERT_EQ(prices.at("buses").items.size(), buses);
    ASSERT_EQ(prices.at("branches").items.size(), priceRows.size() - 1 - buses);
    for (std::size_t k = 0; k < buses; ++k) {
        const auto& row = priceRows[k + 1];
        const JsonValue& b = prices.at("buses").items[k];
        EXPECT_EQ(b.at("bus").number, whole(row[0]));
        // Bus rows give the incremental cost as item 1 and the congestion part as item 3.
        EXPECT_NEAR(b.at("incremental_cost").number, real(row[1]), 5e-5);
        EXPECT_NEAR(b.at("congestion_part").number, real(row[3]), 5e-5);
    }
    // The bound is written as a sum, so the loop never subtracts from an unsigned size. Each
    // branch row gives the loading as item 4 and the binding flag as item 5.
    for (std::size_t k = 0; k + 1 + buses < priceRows.size(); ++k) {
        const auto& row = priceRows[k + 1 + buses];
        const JsonValue& b = prices.at("branches").items[k];
        EXPECT_EQ(b.at("from").number, whole(row[0]));
        EXPECT_NEAR(b.at("loading_pct").number, real(row[4]), 5e-3);
        EXPECT_EQ(b.at("binding").boolean, row[5] == "1");
    }
}

struct JsonRunCase {
    const char* name;     // its recorded text run under tests/data/example-results
    const char* command;  // the subcommand and its options
    const char* document; // the example
    // check receives the parsed object, the run's folder and the path of the recorded text run's
    // printed output.
    std::function<void(const JsonValue&, const fs::path& dir, const std::string& recorded)> check;
};

// Each name is also the folder under tests/data/example-results that holds the files this run must
// reproduce.
const JsonRunCase kRuns[] = {
    {"powerflow-ieee14", "powerflow", "ieee14",
     [](const JsonValue& d, const fs::path& dir, const std::string&) { checkPowerFlow(d, dir); }},
    {"powerflow-five-bus", "powerflow", "five-bus",
     [](const JsonValue& d, const fs::path& dir, const std::string&) { checkPowerFlow(d, dir); }},
    {"observe-observability", "observe", "observability",
     [](const JsonValue& d, const fs::path& dir, const std::string&) {
         checkObservability(d, dir);
     }},
    {"wls-state-estimation", "wls", "state-estimation",
     [](const JsonValue& d, const fs::path& dir, const std::string&) {
         checkEstimator(d, dir, true);
     }},
    {"lav-state-estimation", "lav", "state-estimation",
     [](const JsonValue& d, const fs::path& dir, const std::string&) {
         checkEstimator(d, dir, false);
     }},
    {"placement-observability", "placement", "observability",
     [](const JsonValue& d, const fs::path& dir, const std::string& recorded) {
         checkPlacement(d, dir, recorded);
     }},
    {"shortcircuit-short-circuit", "shortcircuit", "short-circuit",
     [](const JsonValue& d, const fs::path& dir, const std::string&) {
         checkShortCircuit(d, dir);
     }},
    {"stability-line-fault",
     "stability --fault line --bus 7 --to 5 --clear 0.1 --time 1 --step 0.002 "
     "--tolerance 0.0001",
     "transient-3-machine",
     [](const JsonValue& d, const fs::path&, const std::string& recorded) {
         checkStability(d, recorded);
     }},
    {"opf-optimal-power-flow", "opf", "optimal-power-flow",
     [](const JsonValue& d, const fs::path& dir, const std::string& recorded) {
         checkOptimalPowerFlow(d, dir, recorded);
     }},
};

// gtest uses PrintTo to show a parameter in test output. Here only the name is printed, not the
// raw bytes of a struct that holds a std::function.
void PrintTo(const JsonRunCase& run, std::ostream* os) {
    *os << run.name;
}

class JsonOutputTest : public ::testing::TestWithParam<JsonRunCase> {};

TEST_P(JsonOutputTest, ParsesAndAgreesWithTheResultFiles) {
    const JsonRunCase& run = GetParam();
    ScopedWorkDir outer;
    const fs::path work = outer.path() / "work";
    fs::create_directory(work);
    const fs::path document =
        fs::path(TARVEX_SOURCE_DIR) / "examples" / (std::string(run.document) + ".tvx");
    const Printed printed = runEngine(std::string(run.command) + " --json --document " +
                                          document.string() + " --dir " + work.string(),
                                      outer.path());
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    JsonValue doc;
    ASSERT_NO_THROW(doc = JsonParser::parse(printed.out)) << printed.out;
    // The analysis name is the command up to its first space. For example, "stability --fault ..."
    // gives "stability". With no space, find returns npos and substr takes the whole command.
    const std::string analysis =
        std::string(run.command).substr(0, std::string(run.command).find(' '));
    EXPECT_EQ(doc.at("analysis").string, analysis);
    EXPECT_EQ(doc.at("status").string, "ok");
    EXPECT_EQ(doc.at("exit_code").number, 0);
    EXPECT_EQ(doc.at("message").string, "");
    // The run left the very files the text run leaves.
    const fs::path recorded = testDataPath("example-results") / run.name;
    for (const auto& entry : fs::directory_iterator(recorded)) {
        const std::string name = entry.path().filename().string();
        // Names beginning with '(' are the recorded printed output, error text and exit code. They
        // are not files the run writes, so they are skipped.
        if (name.front() == '(') continue;
        EXPECT_EQ(readFileText(work / name), readFileText(entry.path())) << name;
    }
    // The recorded "(stdout)" of the text run is handed to the check, which reads its printed
    // costs, verdicts and angles.
    run.check(doc, work, (recorded / "(stdout)").string());
}

// Dashes become underscores, because gtest accepts only letters, digits and underscores in
// parameter names.
INSTANTIATE_TEST_SUITE_P(Examples, JsonOutputTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<JsonRunCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Failures keep their exit code and still print their object: an engine status with its
// catalogue text, a folder that is not there, a refused option, a run that used up its
// iterations (results written, not a solution).
TEST(JsonOutputFailures, StatusAndMessageWithTheSameExitCode) {
    ScopedWorkDir outer;
    fs::create_directory("empty");
    const std::string ieee14 = (fs::path(TARVEX_SOURCE_DIR) / "examples" / "ieee14.tvx").string();
    fs::create_directory("pf");
    // Each case gives the arguments, the expected exit code and status, text the message must
    // contain, and whether the object carries a "buses" key. "nowhere" is never created.
    const struct {
        const char* arguments;
        int exitCode;
        const char* status;
        const char* inMessage;
        bool results;
    } cases[] = {
        {"observe --json --dir empty", 1, "failed", "Error: 27.", false},
        {"wls --json --dir nowhere", 1, "failed", "no such directory: nowhere", false},
        {"lav --json --bogus", 2, "usage_error", "unknown argument --bogus", false},
        {"powerflow --json --max-iterations", 2, "usage_error", "--max-iterations", false},
        {"stability --json --clearing-time-search", 2, "usage_error", "need --document", false},
    };
    for (const auto& c : cases) {
        const Printed printed = runEngine(c.arguments, outer.path());
        EXPECT_EQ(printed.exitCode, c.exitCode) << c.arguments;
        JsonValue doc;
        ASSERT_NO_THROW(doc = JsonParser::parse(printed.out)) << c.arguments << "\n" << printed.out;
        EXPECT_EQ(doc.at("status").string, c.status) << c.arguments;
        EXPECT_EQ(doc.at("exit_code").number, c.exitCode) << c.arguments;
        EXPECT_NE(doc.at("message").string.find(c.inMessage), std::string::npos)
            << c.arguments << ": " << doc.at("message").string;
        EXPECT_EQ(doc.find("buses") != nullptr, c.results) << c.arguments;
    }
    // One iteration of the power flow: exit code 3, the results of the files, converged false.
    const Printed printed = runEngine(
        "powerflow --json --max-iterations 1 --document " + ieee14 + " --dir pf", outer.path());
    EXPECT_EQ(printed.exitCode, 3);
    const JsonValue doc = JsonParser::parse(printed.out);
    EXPECT_EQ(doc.at("status").string, "not_converged");
    EXPECT_FALSE(doc.at("converged").boolean);
    EXPECT_EQ(doc.at("iterations").number, 1);
    EXPECT_EQ(doc.at("buses").items.size(), 14u);
    EXPECT_NE(doc.at("message").string.find("did not converge"), std::string::npos);
}

// A document imported from a common data format case carries the published solution of
// its bus cards: each bus shows it beside the computed one, which agrees with it to the
// published digits' accuracy (IEEE 14: within 0.002 p.u. and 0.05 degrees).
TEST(JsonOutputPublished, ImportedCaseShowsThePublishedSolutionBesideTheComputedOne) {
    ScopedWorkDir outer;
    fs::create_directory("work");
    const fs::path cdf = casePath("ieee14cdf.txt");
    ASSERT_EQ(runEngine("import " + cdf.string() + " --output ieee14.tvx", outer.path()).exitCode,
              0);
    const Printed printed =
        runEngine("powerflow --json --document ieee14.tvx --dir work", outer.path());
    ASSERT_EQ(printed.exitCode, 0) << printed.out << printed.err;
    const JsonValue doc = JsonParser::parse(printed.out);
    // The CDF bus cards give the final voltage in columns 28-33 and the angle in columns 34-40.
    // Reading stops at the first -999 after BUS DATA.
    std::map<int, std::pair<double, double>> cards; // the bus cards: final V, angle
    std::istringstream text(readFileText(cdf));
    bool buses = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("BUS DATA", 0) == 0)
            buses = true;
        else if (buses && line.rfind("-999", 0) == 0)
            break;
        else if (buses)
            cards[whole(field(line, 1, 4))] = {real(field(line, 28, 6)), real(field(line, 34, 7))};
    }
    ASSERT_EQ(doc.at("buses").items.size(), cards.size());
    for (const JsonValue& bus : doc.at("buses").items) {
        const auto& [v, angle] = cards.at(static_cast<int>(bus.at("number").number));
        const std::string what = "bus " + std::to_string(bus.at("number").number);
        // Exact equality requires the published values to pass through the import and the run
        // unchanged. Only the computed values get a tolerance.
        EXPECT_EQ(bus.at("v_published_pu").number, v) << what;
        EXPECT_EQ(bus.at("angle_published_deg").number, angle) << what;
        EXPECT_NEAR(bus.at("v_pu").number, v, 0.002) << what;
        EXPECT_NEAR(bus.at("angle_deg").number, angle, 0.05) << what;
    }
}

// The help of each analysis tells about --json; the program's help lists the keys.
TEST(JsonOutputHelp, EveryAnalysisMentionsIt) {
    ScopedWorkDir outer;
    // Each analysis's help must exit with 0 and mention --json.
    for (const char* command :
         {"powerflow", "observe", "wls", "lav", "placement", "shortcircuit", "stability", "opf"}) {
        const Printed help = runEngine(std::string(command) + " --help", outer.path());
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_NE(help.out.find("--json"), std::string::npos) << command;
    }
    // The program's own help must name each of these JSON keys.
    const std::string program = runEngine("--help", outer.path()).out;
    for (const char* key :
         {"v_pu", "angle_deg", "loading_pct", "normalized_residual", "unobservable_branches",
          "proposed", "critical_clearing_time_s", "incremental_cost", "total_cost"})
        EXPECT_NE(program.find(key), std::string::npos) << key;
}

} // namespace
