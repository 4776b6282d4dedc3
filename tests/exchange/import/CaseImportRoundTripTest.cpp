// Importing the published cases and writing the document's power flow case again keeps
// every value the document holds: the written bus and branch records are compared field
// by field with the original file, read here on its own terms (the common data format
// by its columns, MATPOWER's matrices by their rows), original bus numbers mapped.
#include "exchange/CaseFileWriter.h"
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using tarvex::test::casePath;
using tarvex::test::readFileText;

namespace {

// Drops one trailing '\r' so CRLF and LF files give the same lines. A final newline does not
// produce an extra empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Columns are 1-based and inclusive. A start past the end gives "", and a field cut off by the
// line's end is shortened, for example Columns("abc", 2, 5) is "bc".
std::string Columns(const std::string& line, int first, int last) {
    if (static_cast<std::size_t>(first - 1) >= line.size()) return "";
    return line.substr(static_cast<std::size_t>(first - 1),
                       static_cast<std::size_t>(last - first + 1));
}

// atof of an empty or blank field is 0, so fields beyond a short line read as 0.
double Number(const std::string& line, int first, int last) {
    return std::atof(Columns(line, first, last).c_str());
}

// One bus or branch as the test compares it.
struct Bus {
    int number = 0;
    std::string name;
    int area = 0, type = 0;
    double voltage = 0, angle = 0, loadP = 0, loadQ = 0, genP = 0, genQ = 0;
    double qMax = 0, qMin = 0, shuntG = 0, shuntB = 0;
};
// Bus numbers are the file's own. Charging and phase come from the classic columns until
// ReadWritten re-reads them.
struct Branch {
    int bus1 = 0, bus2 = 0;
    bool transformer = false;
    double r = 0, x = 0, b = 0, rating = 0, tap = 0, phase = 0;
};
struct Case {
    std::vector<Bus> buses;
    std::vector<Branch> branches;
};

// The records between a section header and its -999, as the common data format lays
// them out; `written` reads the columns of the file Tarvex writes (charging in 42-49,
// phase in 85-90), else the classic ones.
Case ReadCdf(const std::string& text) {
    Case c;
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind("BUS DATA FOLLOWS", 0) != 0) ++i;
    // A record list ends at a line starting with "-999" or " -999".
    for (++i; i < lines.size() && lines[i].find("-999") != 0 && lines[i].find(" -999") != 0; ++i) {
        const std::string& l = lines[i];
        Bus b;
        b.number = static_cast<int>(Number(l, 1, 4));
        b.name = Columns(l, 6, 17);
        b.area = static_cast<int>(Number(l, 19, 20));
        b.type = static_cast<int>(Number(l, 25, 26));
        // Type 1 is stored as 0 so that both codes compare equal, and ReadMatpower does the same.
        if (b.type == 1) b.type = 0;
        const double desired = Number(l, 85, 90);
        // A non-zero-type bus with a nonzero value in 85-90 compares that value. Every other bus
        // compares columns 28-33.
        b.voltage = b.type != 0 && desired != 0 ? desired : Number(l, 28, 33);
        b.angle = Number(l, 34, 40);
        b.loadP = Number(l, 41, 49);
        b.loadQ = Number(l, 50, 59);
        b.genP = Number(l, 60, 67);
        b.genQ = Number(l, 68, 75);
        b.qMax = Number(l, 91, 98);
        b.qMin = Number(l, 99, 106);
        b.shuntG = Number(l, 107, 114);
        b.shuntB = Number(l, 115, 122);
        c.buses.push_back(b);
    }
    while (i < lines.size() && lines[i].rfind("BRANCH DATA FOLLOWS", 0) != 0) ++i;
    for (++i; i < lines.size() && lines[i].find("-999") != 0 && lines[i].find(" -999") != 0; ++i) {
        const std::string& l = lines[i];
        Branch br;
        br.bus1 = static_cast<int>(Number(l, 1, 4));
        br.bus2 = static_cast<int>(Number(l, 6, 9));
        // Any nonzero digit in column 19 marks a transformer.
        br.transformer = Number(l, 19, 19) != 0;
        br.r = Number(l, 20, 29);
        br.x = Number(l, 30, 40);
        br.b = Number(l, 41, 50);
        br.rating = Number(l, 51, 55);
        br.tap = Number(l, 77, 82);
        br.phase = Number(l, 84, 90);
        c.branches.push_back(br);
    }
    return c;
}

// The rows of `mpc.<name> = [ ... ];` as numbers.
std::vector<std::vector<double>> MatpowerRows(const std::string& text, const std::string& name) {
    std::vector<std::vector<double>> rows;
    bool inside = false;
    for (const std::string& line : SplitLines(text)) {
        if (!inside) {
            // The header line itself is skipped, so values written on it are never read.
            inside = line.find("mpc." + name + " = [") != std::string::npos;
            continue;
        }
        // The first line holding "];" ends the matrix.
        if (line.find("];") != std::string::npos) break;
        // Text after the first ';' is dropped. Reading stops at the first token that is not a
        // number, and a line with no numbers adds no row.
        std::istringstream in(line.substr(0, line.find(';')));
        std::vector<double> row;
        for (double v; in >> v;) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

Case ReadMatpower(const std::string& text) {
    Case c;
    const double base = 100.0; // both cases state mpc.baseMVA = 100
    std::map<int, std::size_t> at;
    for (const auto& r : MatpowerRows(text, "bus")) {
        Bus b;
        b.number = static_cast<int>(r[0]);
        b.type = r[1] == 1 ? 0 : static_cast<int>(r[1]);
        b.loadP = r[2];
        b.loadQ = r[3];
        // Shunt MW and MVAr are divided by the base to compare with the per-unit values that the
        // case file columns hold.
        b.shuntG = r[4] / base;
        b.shuntB = r[5] / base;
        b.area = static_cast<int>(r[6]);
        b.voltage = r[7];
        b.angle = r[8];
        at[b.number] = c.buses.size();
        c.buses.push_back(b);
    }
    std::map<int, bool> seen;
    for (const auto& g : MatpowerRows(text, "gen")) {
        // A generator whose status column (the eighth) is zero or below is left out.
        if (g[7] <= 0) continue;
        // at.at throws std::out_of_range for a generator on a bus the bus matrix lacks.
        Bus& b = c.buses[at.at(static_cast<int>(g[0]))];
        // The first in-service generator's voltage setpoint replaces the bus voltage. Later units
        // on the same bus only add their P, Q and limits, so units of 10 and 20 MW give genP 30.
        if (!seen[b.number]) b.voltage = g[5];
        seen[b.number] = true;
        b.genP += g[1];
        b.genQ += g[2];
        b.qMax += g[3];
        b.qMin += g[4];
    }
    for (const auto& r : MatpowerRows(text, "branch")) {
        Branch br;
        br.bus1 = static_cast<int>(r[0]);
        br.bus2 = static_cast<int>(r[1]);
        br.r = r[2];
        br.x = r[3];
        br.b = r[4];
        br.rating = r[5];
        br.tap = r[8];
        br.phase = r[9];
        // A nonzero tap or shift counts as a transformer, matching the column 19 flag that the
        // case file reader uses.
        br.transformer = br.tap != 0 || br.phase != 0;
        c.branches.push_back(br);
    }
    return c;
}

// Tarvex's own case file: the same bus columns, charging in 42-49, phase in 85-90.
Case ReadWritten(const std::string& text) {
    Case c = ReadCdf(text);
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t i = 0;
    while (lines[i].rfind("BRANCH DATA FOLLOWS", 0) != 0) ++i;
    for (Branch& br : c.branches) {
        const std::string& l = lines[++i];
        br.b = Number(l, 42, 49);
        br.phase = Number(l, 85, 90);
    }
    return c;
}

// Half a unit of the last decimal a field is written with.
constexpr double k2 = 0.0051, k4 = 0.000051, k5 = 0.0000051, k6 = 0.00000051;

void ExpectSameCase(const Case& original, const Case& written) {
    ASSERT_EQ(written.buses.size(), original.buses.size());
    // True when every original number lies in 1..N. Then the written numbers must equal the
    // originals. Otherwise the buses are renumbered 1..N in file order, and the name starts with
    // the original number: buses 1, 2 and 5 become 1, 2 and 3, named "1…", "2…" and "5…".
    bool oneToN = true;
    for (std::size_t i = 0; i < original.buses.size(); ++i)
        oneToN = oneToN && original.buses[i].number >= 1 &&
                 original.buses[i].number <= static_cast<int>(original.buses.size());
    // Written bus k is the k-th of the file; its number, or the first word of its name,
    // is the original number.
    std::map<int, int> mapped;
    for (std::size_t i = 0; i < original.buses.size(); ++i) {
        const Bus& o = original.buses[i];
        const Bus& w = written.buses[i];
        SCOPED_TRACE("bus " + std::to_string(o.number));
        if (oneToN) {
            EXPECT_EQ(w.number, o.number);
            // Original names are compared only when present, and MATPOWER buses have none.
            if (!o.name.empty()) {
                EXPECT_EQ(w.name, o.name);
            }
        } else {
            EXPECT_EQ(w.number, static_cast<int>(i) + 1);
            EXPECT_EQ(std::atoi(w.name.c_str()), o.number) << w.name;
        }
        // Maps each original number to its written number so the branch ends can be checked.
        mapped[o.number] = w.number;
        EXPECT_EQ(w.area, o.area);
        EXPECT_EQ(w.type, o.type);
        EXPECT_NEAR(w.voltage, o.voltage, k4);
        EXPECT_NEAR(w.angle, o.angle, k2);
        EXPECT_NEAR(w.loadP, o.loadP, k2);
        EXPECT_NEAR(w.loadQ, o.loadQ, k2);
        EXPECT_NEAR(w.genP, o.genP, k2);
        EXPECT_NEAR(w.genQ, o.genQ, k2);
        // Reactive limits are compared only for type 2 buses.
        if (o.type == 2) {
            EXPECT_NEAR(w.qMax, o.qMax, k2);
            EXPECT_NEAR(w.qMin, o.qMin, k2);
        }
        EXPECT_NEAR(w.shuntG, o.shuntG, k4);
        EXPECT_NEAR(w.shuntB, o.shuntB, k4);
    }
    ASSERT_EQ(written.branches.size(), original.branches.size());
    for (std::size_t k = 0; k < original.branches.size(); ++k) {
        const Branch& o = original.branches[k];
        const Branch& w = written.branches[k];
        SCOPED_TRACE("branch " + std::to_string(k + 1) + " from " + std::to_string(o.bus1));
        EXPECT_EQ(w.bus1, mapped.at(o.bus1));
        EXPECT_EQ(w.bus2, mapped.at(o.bus2));
        EXPECT_EQ(w.transformer, o.transformer);
        EXPECT_NEAR(w.r, o.r, k6);
        EXPECT_NEAR(w.x, o.x, k6);
        EXPECT_NEAR(w.b, o.b, k5);
        // The rating is compared only to the nearest whole unit.
        EXPECT_NEAR(w.rating, o.rating, 0.5);
        EXPECT_NEAR(w.tap, o.tap, k4);
        // A branch that is not a transformer must be written with zero phase, whatever the
        // original holds.
        EXPECT_NEAR(w.phase, o.transformer ? o.phase : 0.0, k2);
    }
}

class CaseRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(CaseRoundTrip, WrittenCaseHoldsEveryValueOfTheOriginal) {
    const tarvex::test::ScopedWorkDir dir;
    const std::string name = GetParam();
    CSkemtorDoc doc;
    CSkemtorApp app;
    const CCaseDocumentBuilder::Result imported = CCaseImport::ImportFile(casePath(name), doc, app);
    ASSERT_TRUE(imported.ok) << imported.message;
    // The case file is written into the current directory and read back by name below.
    ASSERT_TRUE(CCaseFileWriter::WriteCaseFile(doc, app, "written.dat"));
    const std::string original = readFileText(casePath(name));
    const bool matpower = name.ends_with(".m");
    ExpectSameCase(matpower ? ReadMatpower(original) : ReadCdf(original),
                   ReadWritten(readFileText("written.dat")));
    // Every case in the list states a base of 100, and importing it sets the application's base.
    EXPECT_DOUBLE_EQ(app.m_mvaBase, 100.0);
}

INSTANTIATE_TEST_SUITE_P(PublishedCases, CaseRoundTrip,
                         ::testing::Values("ieee14cdf.txt", "ieee30cdf.txt", "ieee57cdf.txt",
                                           "ieee118cdf.txt", "ieee300cdf.txt", "case9.m",
                                           "case14.m"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                             const std::string n = file.param;
                             // Keeps the file name up to the first '.' and adds "m" for MATPOWER
                             // files, so "case9.m" gives "case9m" and "ieee14cdf.txt" gives
                             // "ieee14cdf".
                             return n.substr(0, n.find('.')) + (n.ends_with(".m") ? "m" : "");
                         });

} // namespace
