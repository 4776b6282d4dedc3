// The results pane on the bundled examples: each analysis's tables hold the numbers of
// the engine's result files (read here on their own, token by token), sort by value,
// copy with their headers, export as CSV and select with the diagram both ways.
#include "tests/app/ProgramFixture.h"

#include "app/CResultsPaneLink.h"
#include "editor/DiagramEditor.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "view/CResultTableModel.h"
#include "view/CResultsPane.h"
#include "view/CSkemtorView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tarvex::test::ProgramFixture;
using tarvex::test::readFileText;
using Id = CommandId;
using Kind = CResultTable::Element::Kind;

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

double real(const std::string& token) {
    return std::stod(token);
}

// The column of a table whose header is `header`; fails the test when there is none.
std::size_t column(const CResultTable& table, const std::string& header) {
    for (std::size_t k = 0; k < table.columns.size(); ++k)
        if (table.columns[k].header == header) return k;
    ADD_FAILURE() << "no column " << header << " in " << table.title;
    return 0;
}

const CResultTable& tableTitled(const std::vector<CResultTable>& tables, const std::string& title) {
    for (const auto& t : tables)
        if (t.title == title) return t;
    ADD_FAILURE() << "no table " << title;
    static const CResultTable none;
    return none;
}

// The row whose first cell holds `first` (and whose second holds `second`, when given).
const CResultTable::Row* rowOf(const CResultTable& table, int first, int second = -1) {
    for (const auto& row : table.rows)
        if (row.cells[0].value == first && (second < 0 || row.cells[1].value == second))
            return &row;
    return nullptr;
}

// A file value as the engine wrote it ("%f": six decimals at most) against the value a
// cell sorts by, which was read in single precision.
void expectCell(const CResultTable& table, const CResultTable::Row& row, const char* header,
                double expected, double tolerance = 1e-5) {
    const auto& cell = row.cells[column(table, header)];
    EXPECT_NEAR(cell.value, expected, tolerance * std::max(1.0, std::fabs(expected)))
        << table.title << " " << header << " row " << row.cells[0].text;
    // What is shown is the value, rounded.
    EXPECT_NEAR(std::stod(cell.text), expected, 0.0051 * std::max(1.0, std::fabs(expected)))
        << header;
}

struct Example {
    const char* name;
    const char* document;
    Id mode;
    Id run;
    void (*prepare)(CSkemtorApp&);
    void (*check)(const std::vector<CResultTable>&, const CSkemtorDoc&);
};

void checkPowerFlow(const std::vector<CResultTable>& tables, const CSkemtorDoc& doc) {
    const CResultTable& buses = tableTitled(tables, "Buses");
    // busotp.dat: status, then bus, V, angle, P gen, Q gen, P and Q injection.
    const auto bus = tokens(readFileText("busotp.dat"));
    ASSERT_EQ((bus.size() - 1) % 7, 0u);
    ASSERT_EQ(buses.rows.size(), (bus.size() - 1) / 7);
    for (std::size_t k = 1; k + 6 < bus.size(); k += 7) {
        const int number = std::stoi(bus[k]);
        const auto* row = rowOf(buses, number);
        ASSERT_NE(row, nullptr) << number;
        EXPECT_EQ(row->element.kind, Kind::Bus);
        EXPECT_EQ(row->element.from, number);
        expectCell(buses, *row, "V (p.u.)", real(bus[k + 1]));
        expectCell(buses, *row, "Angle (°)", real(bus[k + 2]));
        expectCell(buses, *row, "P gen (MW)", real(bus[k + 3]));
        expectCell(buses, *row, "Q gen (MVAr)", real(bus[k + 4]));
        // The imported case's published solution beside the computed one.
        // An imported case's published solution beside the computed one.
        const CBus* b = doc.FindBus(number);
        if (!b->m_published) continue;
        expectCell(buses, *row, "V published (p.u.)", b->m_published->voltage);
        expectCell(buses, *row, "ΔV (p.u.)", real(bus[k + 1]) - b->m_published->voltage);
        expectCell(buses, *row, "ΔAngle (°)", real(bus[k + 2]) - b->m_published->angle);
    }
    // In the order of the bus numbers.
    for (std::size_t k = 1; k < buses.rows.size(); ++k)
        EXPECT_LT(buses.rows[k - 1].cells[0].value, buses.rows[k].cells[0].value);

    // branchotp.dat: from, to, P and Q leaving from (p.u.), current, over-limit flag; the
    // MVA base is 100 in the example.
    const CResultTable& branches = tableTitled(tables, "Branches");
    const auto branch = tokens(readFileText("branchotp.dat"));
    ASSERT_EQ(branch.size() % 6, 0u);
    ASSERT_EQ(branches.rows.size() * 2, branch.size() / 6);
    for (std::size_t k = 0; k + 5 < branch.size(); k += 6) {
        const int from = std::stoi(branch[k]), to = std::stoi(branch[k + 1]);
        const auto* forward = rowOf(branches, from, to);
        const auto* row = forward != nullptr ? forward : rowOf(branches, to, from);
        ASSERT_NE(row, nullptr) << from << "-" << to;
        EXPECT_EQ(row->element.kind, Kind::Branch);
        const bool atFrom = forward != nullptr;
        expectCell(branches, *row, atFrom ? "P from (MW)" : "P to (MW)", 100 * real(branch[k + 2]));
        expectCell(branches, *row, atFrom ? "Q from (MVAr)" : "Q to (MVAr)",
                   100 * real(branch[k + 3]));
        expectCell(branches, *row, atFrom ? "I from (p.u.)" : "I to (p.u.)", real(branch[k + 4]));
    }
    // The losses are the two ends' sum.
    for (const auto& row : branches.rows)
        EXPECT_NEAR(row.cells[column(branches, "Loss (MW)")].value,
                    row.cells[column(branches, "P from (MW)")].value +
                        row.cells[column(branches, "P to (MW)")].value,
                    1e-9);
}

// Zhat.dat: status, then per measurement its kind, bus (and to-bus for kinds 4-6), the
// measured and the estimated value; Vhat.dat: bus, V, angle.
void checkEstimate(const std::vector<CResultTable>& tables, bool weighted) {
    const CResultTable& meters = tableTitled(tables, "Meters");
    const auto z = tokens(readFileText("Zhat.dat"));
    std::size_t k = 1, row = 0;
    while (k < z.size()) {
        const int kind = std::stoi(z[k]);
        const bool branch = kind >= 4;
        const std::string place = branch ? z[k + 1] + "-" + z[k + 2] : z[k + 1];
        k += branch ? 3 : 2;
        ASSERT_LT(row, meters.rows.size());
        const auto& r = meters.rows[row++];
        EXPECT_EQ(r.cells[column(meters, "Location")].text, place);
        EXPECT_EQ(r.element.meterKind, kind);
        expectCell(meters, r, "Measured (p.u.)", real(z[k]));
        expectCell(meters, r, "Estimated (p.u.)", real(z[k + 1]));
        k += 2;
    }
    EXPECT_EQ(row, meters.rows.size());
    if (weighted) {
        // rn.dat, largest first: the ranks follow its order among the redundant ones.
        const auto rn = tokens(readFileText("rn.dat"));
        const int kind = std::stoi(rn[0]);
        const std::string place = kind >= 4 ? rn[1] + "-" + rn[2] : rn[1];
        const double residual = real(rn[kind >= 4 ? 3 : 2]);
        bool found = false;
        for (const auto& r : meters.rows)
            if (r.cells[column(meters, "Rank")].value == 1) {
                found = true;
                EXPECT_EQ(r.cells[column(meters, "Location")].text, place);
                expectCell(meters, r, "Normalized residual (σ)", std::fabs(residual));
            }
        EXPECT_TRUE(found);
    }
    const CResultTable& buses = tableTitled(tables, "Buses");
    const auto v = tokens(readFileText("Vhat.dat"));
    ASSERT_EQ(buses.rows.size() * 3, v.size());
    for (std::size_t j = 0; j + 2 < v.size(); j += 3) {
        const auto* r = rowOf(buses, std::stoi(v[j]));
        ASSERT_NE(r, nullptr);
        expectCell(buses, *r, "V estimated (p.u.)", real(v[j + 1]));
        expectCell(buses, *r, "Angle estimated (°)", real(v[j + 2]));
    }
}

void checkWls(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    checkEstimate(tables, true);
}

void checkLav(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    checkEstimate(tables, false);
    // No measurement left out in the example: every meter is good.
    ASSERT_TRUE(tokens(readFileText("rn.dat")).empty());
    const CResultTable& meters = tableTitled(tables, "Meters");
    for (const auto& r : meters.rows) EXPECT_EQ(r.cells[column(meters, "Class")].text, "good");
}

void checkObservability(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    const auto pairs = tokens(readFileText("observe.out"));
    const CResultTable& branches = tableTitled(tables, "Unobservable branches");
    ASSERT_EQ(branches.rows.size() * 2 + 1, pairs.size());
    for (std::size_t k = 0; k < branches.rows.size(); ++k) {
        EXPECT_EQ(branches.rows[k].cells[0].value, std::stoi(pairs[1 + 2 * k]));
        EXPECT_EQ(branches.rows[k].cells[1].value, std::stoi(pairs[2 + 2 * k]));
    }
}

void checkPlacement(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    // addmeas.out: kind 2 with its bus, or a kind with two buses, ended by 0.
    const auto added = tokens(readFileText("addmeas.out"));
    const CResultTable& meters = tableTitled(tables, "Proposed meters");
    std::size_t k = 0, row = 0;
    while (k < added.size() && added[k] != "0") {
        const bool injection = added[k] == "2";
        const std::string place = injection ? added[k + 1] : added[k + 1] + "-" + added[k + 2];
        ASSERT_LT(row, meters.rows.size());
        EXPECT_EQ(meters.rows[row].cells[column(meters, "Location")].text, place);
        EXPECT_EQ(meters.rows[row++].element.meterKind, std::stoi(added[k]));
        k += injection ? 2 : 3;
    }
    EXPECT_EQ(row, meters.rows.size());
    EXPECT_GT(row, 0u);
}

void checkShortCircuit(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    // shbus.out: status, then bus, V, V angle, fault current, its angle.
    const auto bus = tokens(readFileText("shbus.out"));
    const CResultTable& buses = tableTitled(tables, "Buses");
    ASSERT_EQ(buses.rows.size() * 5 + 1, bus.size());
    for (std::size_t k = 1; k + 4 < bus.size(); k += 5) {
        const auto* r = rowOf(buses, std::stoi(bus[k]));
        ASSERT_NE(r, nullptr);
        expectCell(buses, *r, "V (p.u.)", real(bus[k + 1]));
        expectCell(buses, *r, "V angle (°)", real(bus[k + 2]));
        expectCell(buses, *r, "I fault (p.u.)", real(bus[k + 3]));
        expectCell(buses, *r, "I angle (°)", real(bus[k + 4]));
    }
    // The faulted buses carry the current.
    const CResultTable& faults = tableTitled(tables, "Faults");
    ASSERT_FALSE(faults.rows.empty());
    for (const auto& f : faults.rows) {
        const auto* r = rowOf(buses, static_cast<int>(f.cells[0].value));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(f.cells[column(faults, "I fault (p.u.)")].value,
                  r->cells[column(buses, "I fault (p.u.)")].value);
        EXPECT_GT(f.cells[column(faults, "I fault (p.u.)")].value, 0.0);
    }
    // shfault.out, a line per fault: bus, type, the sequence currents 0, 1, 2 and the
    // phase currents a, b, c (magnitude, angle), then the Thevenin impedances.
    const auto detail = tokens(readFileText("shfault.out"));
    ASSERT_EQ(detail.size(), faults.rows.size() * 21);
    for (std::size_t k = 0; k < faults.rows.size(); ++k) {
        const auto& r = faults.rows[k];
        const std::size_t at = 21 * k;
        EXPECT_EQ(r.cells[0].value, std::stoi(detail[at]));
        EXPECT_EQ(r.cells[column(faults, "Type")].text,
                  detail[at + 1] == "3" ? "three-phase" : "line-to-ground");
        const char* sequence[] = {"I0 (p.u.)", "I1 (p.u.)", "I2 (p.u.)"};
        const char* phase[] = {"Ia (p.u.)", "Ib (p.u.)", "Ic (p.u.)"};
        for (std::size_t j = 0; j < 3; ++j) {
            expectCell(faults, r, sequence[j], real(detail[at + 2 + 2 * j]));
            expectCell(faults, r, phase[j], real(detail[at + 8 + 2 * j]));
        }
        // Z0 (when the flag says the bus has a path to ground), Z1, Z2 as R + jX.
        const char* impedance[] = {"Z0 (p.u.)", "Z1 (p.u.)", "Z2 (p.u.)"};
        for (std::size_t j = 0; j < 3; ++j) {
            const std::string& cell = r.cells[column(faults, impedance[j])].text;
            if (j == 0 && detail[at + 14] == "0") {
                EXPECT_EQ(cell, "open");
                continue;
            }
            const double x = real(detail[at + 16 + 2 * j]);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.4f %c j%.4f", real(detail[at + 15 + 2 * j]),
                          x < 0 ? '-' : '+', std::fabs(x));
            EXPECT_EQ(cell, expected) << impedance[j];
        }
    }
    const auto line = tokens(readFileText("shline.out"));
    const CResultTable& branches = tableTitled(tables, "Branches");
    ASSERT_EQ(branches.rows.size() * 4, line.size());
    for (std::size_t k = 0; k < branches.rows.size(); ++k) {
        const auto& r = branches.rows[k];
        EXPECT_EQ(r.cells[0].value, std::stoi(line[4 * k]));
        EXPECT_EQ(r.cells[1].value, std::stoi(line[4 * k + 1]));
        expectCell(branches, r, "I (p.u.)", real(line[4 * k + 2]));
        expectCell(branches, r, "I angle (°)", real(line[4 * k + 3]));
    }
}

void prepareStability(CSkemtorApp& s) {
    s.m_tsTolerance = 0.0001;
    s.m_timeStep = 0.01;
    s.m_simTime = 1.0;
    s.m_faultKind = 1;
    s.m_faultBus1 = 7;
    s.m_faultBus2 = 5;
    s.m_faultStartTime = 0.0;
    s.m_faultClearTime = 0.1;
    s.m_plotVariableCount = 3;
    s.m_plotVariables[0] = "Bus 1";
    s.m_plotVariables[1] = "Bus 2";
    s.m_plotVariables[2] = "Bus 3";
}

void checkStability(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    // dyplot.dat: count and records, then per record the time and per bus V and angle.
    const auto plot = tokens(readFileText("dyplot.dat"));
    const int count = std::stoi(plot[0]);
    ASSERT_EQ(count, 3);
    std::vector<double> largest(3, 0.0);
    for (std::size_t k = 2; k + 6 < plot.size(); k += 7)
        for (int b = 1; b < 3; ++b)
            largest[b] =
                std::max(largest[b], std::fabs(real(plot[k + 2 + 2 * b]) - real(plot[k + 2])));
    const CResultTable& plotted = tableTitled(tables, "Plotted buses");
    ASSERT_EQ(plotted.rows.size(), 3u);
    EXPECT_EQ(plotted.rows[0].cells[column(plotted, "Verdict")].text, "reference");
    for (int b = 1; b < 3; ++b) {
        const auto& r = plotted.rows[static_cast<std::size_t>(b)];
        EXPECT_EQ(r.cells[0].value, b + 1);
        expectCell(plotted, r, "Largest angle difference (°)", largest[b], 1e-4);
        EXPECT_EQ(r.cells[column(plotted, "Verdict")].text,
                  largest[b] < 180 ? "in step" : "out of step");
    }
    EXPECT_EQ(tableTitled(tables, "Machines").rows.size(), 3u);
}

void checkOptimalPowerFlow(const std::vector<CResultTable>& tables, const CSkemtorDoc&) {
    // The dispatch lines of opfoutput.dat: four numbers after the "GEN NUM." heading.
    const std::string report = readFileText("opfoutput.dat");
    std::istringstream lines(report.substr(report.rfind("GEN NUM.")));
    std::string line;
    std::vector<std::vector<double>> dispatch;
    while (std::getline(lines, line)) {
        const auto t = tokens(line);
        if (t.size() == 4 && std::isdigit(static_cast<unsigned char>(t[0][0])))
            dispatch.push_back({real(t[0]), real(t[1]), real(t[2]), real(t[3])});
    }
    const double total = real(tokens(report.substr(report.rfind("TOTAL COST :") + 12))[0]);
    // opfinputgen.dat: generators and points per curve, then per generator its bus and
    // its (MW, $/hr) points.
    const auto curves = tokens(readFileText("opfinputgen.dat"));
    const int count = std::stoi(curves[0]), points = std::stoi(curves[1]);
    std::map<int, std::vector<std::pair<double, double>>> curve;
    for (int g = 0, at = 4; g < count; ++g) {
        auto& c = curve[std::stoi(curves[static_cast<std::size_t>(at++)])];
        for (int k = 0; k < points; ++k, at += 2)
            c.emplace_back(real(curves[static_cast<std::size_t>(at)]),
                           real(curves[static_cast<std::size_t>(at + 1)]));
    }
    const CResultTable& generators = tableTitled(tables, "Generators");
    ASSERT_EQ(generators.rows.size(), dispatch.size());
    double aboveFirstPoints = 0;
    for (std::size_t k = 0; k < dispatch.size(); ++k) {
        const auto& r = generators.rows[k];
        EXPECT_EQ(r.cells[0].value, dispatch[k][0]);
        expectCell(generators, r, "P (MW)", dispatch[k][1]);
        expectCell(generators, r, "Q (MVAr)", dispatch[k][2]);
        expectCell(generators, r, "Incremental cost ($/MWh)", dispatch[k][3]);
        // The cost on the generator's curve at its output.
        const auto& c = curve.at(static_cast<int>(dispatch[k][0]));
        std::size_t s = 1;
        while (s + 1 < c.size() && dispatch[k][1] > c[s].first) ++s;
        const double cost = c[s - 1].second + (c[s].second - c[s - 1].second) /
                                                  (c[s].first - c[s - 1].first) *
                                                  (dispatch[k][1] - c[s - 1].first);
        expectCell(generators, r, "Cost ($/hr)", cost, 1e-4);
        aboveFirstPoints += r.cells[column(generators, "Cost ($/hr)")].value - c.front().second;
    }
    // The report's total counts each cost above the first point of its curve (the
    // report's outputs have two decimals: 0.005 MW at up to 30 $/MWh each).
    EXPECT_NEAR(aboveFirstPoints, total, 0.15 * static_cast<double>(dispatch.size()));
    // The final power flow's buses and branches follow.
    EXPECT_FALSE(tableTitled(tables, "Buses").rows.empty());
    EXPECT_FALSE(tableTitled(tables, "Branches").rows.empty());
}

// Names the case in the test's name.
void PrintTo(const Example& example, std::ostream* out) {
    *out << example.name;
}

const Example kExamples[] = {
    {"PowerFlow", "ieee14", Id::ModePowerFlow, Id::RunPowerFlow, nullptr, checkPowerFlow},
    {"Wls", "state-estimation", Id::ModeStateEstimation, Id::RunWlsEstimation, nullptr, checkWls},
    {"Lav", "state-estimation", Id::ModeStateEstimation, Id::RunLavEstimation, nullptr, checkLav},
    {"Observability", "observability", Id::ModeStateEstimation, Id::RunObservability, nullptr,
     checkObservability},
    {"Placement", "observability", Id::ModeStateEstimation, Id::RunMeterPlacement, nullptr,
     checkPlacement},
    {"ShortCircuit", "short-circuit", Id::ModeShortCircuit, Id::RunShortCircuit, nullptr,
     checkShortCircuit},
    {"Stability", "transient-3-machine", Id::ModeTransientStability, Id::RunTransientStability,
     prepareStability, checkStability},
    {"OptimalPowerFlow", "optimal-power-flow", Id::ModeOptimalPowerFlow, Id::RunOptimalPowerFlow,
     nullptr, checkOptimalPowerFlow},
};

class ResultsPaneTest : public ProgramFixture {
protected:
    void open(const char* document, Id mode) {
        frame().resize(1000, 700);
        frame().show();
        QApplication::processEvents();
        const fs::path example =
            fs::path(TARVEX_SOURCE_DIR) / "examples" / (std::string(document) + ".tvx");
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        trigger(mode);
    }
    void run(Id id) {
        trigger(id);
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        ASSERT_NE(state().m_resultState, CSkemtorApp::kNoResults);
    }
    CResultsPane& pane() { return program->Results().Pane(); }
    CSkemtorView& view() { return *frame().DiagramPane().view; }
    // The texts of a column of the open table as shown.
    QStringList shownColumn(int column) {
        QStringList texts;
        QAbstractItemModel* model = pane().CurrentView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
};

class ExampleTablesTest : public ResultsPaneTest, public ::testing::WithParamInterface<Example> {};

TEST_P(ExampleTablesTest, TheTablesHoldTheNumbersOfTheResultFiles) {
    const Example& e = GetParam();
    open(e.document, e.mode);
    if (e.prepare != nullptr) e.prepare(state());
    trigger(Id::ViewResultsPane);
    ASSERT_TRUE(program->Results().IsShown());
    run(e.run);
    const std::vector<CResultTable>& tables = pane().Tables();
    ASSERT_FALSE(tables.empty());
    // A tab per table, each with every row, and every header with its unit or a name.
    ASSERT_EQ(pane().Tabs()->count(), static_cast<int>(tables.size()));
    for (std::size_t k = 0; k < tables.size(); ++k)
        EXPECT_EQ(pane().View(static_cast<int>(k))->model()->rowCount(),
                  static_cast<int>(tables[k].rows.size()));
    e.check(tables, doc());

    // Clear Results empties the pane.
    trigger(Id::ClearResults);
    EXPECT_TRUE(pane().Tables().empty());
    EXPECT_EQ(pane().Tabs()->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTablesTest, ::testing::ValuesIn(kExamples),
                         [](const auto& param) { return std::string(param.param.name); });

// The IEEE 14-bus case imported from its common data format file keeps the published
// solution of its bus cards; the run agrees with it to the published decimals.
TEST_F(ResultsPaneTest, AnImportedCaseShowsItsPublishedSolutionBesideTheRun) {
    frame().show();
    ui.caseFiles.push_back((fs::path(TARVEX_CASES_DIR) / "ieee14cdf.txt").string());
    trigger(Id::FileImportCase);
    trigger(Id::ModePowerFlow);
    trigger(Id::ViewResultsPane);
    run(Id::RunPowerFlow);
    const CResultTable& buses = tableTitled(pane().Tables(), "Buses");
    ASSERT_EQ(buses.rows.size(), 14u);
    for (const auto& row : buses.rows) {
        ASSERT_TRUE(doc().FindBus(static_cast<int>(row.cells[0].value))->m_published);
        EXPECT_LT(std::fabs(row.cells[column(buses, "ΔV (p.u.)")].value), 0.002);
        EXPECT_LT(std::fabs(row.cells[column(buses, "ΔAngle (°)")].value), 0.05);
    }
    checkPowerFlow(pane().Tables(), doc());
}

class PowerFlowPaneTest : public ResultsPaneTest {
protected:
    void SetUp() override {
        open("ieee14", Id::ModePowerFlow);
        trigger(Id::ViewResultsPane);
        run(Id::RunPowerFlow);
        pane().SetCurrentIndex(0);
    }
};

TEST_F(PowerFlowPaneTest, ColumnsSortByValueAndTheFilterKeepsMatchingRows) {
    QTableView* table = pane().CurrentView();
    const CResultTable& buses = pane().Tables()[0];
    // Bus numbers sort as numbers (2 before 10), both ways.
    table->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(shownColumn(0).first(), "14");
    EXPECT_EQ(shownColumn(0).last(), "1");
    table->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(shownColumn(0).mid(0, 3), QStringList({"1", "2", "3"}));
    // Voltages, by value: non-increasing down the column.
    const int v = static_cast<int>(column(buses, "V (p.u.)"));
    table->sortByColumn(v, Qt::DescendingOrder);
    const QStringList voltages = shownColumn(v);
    ASSERT_EQ(voltages.size(), 14);
    for (int k = 1; k < voltages.size(); ++k)
        EXPECT_GE(voltages[k - 1].toDouble(), voltages[k].toDouble()) << k;
    // Angles are negative: a text sort would put -8.77 after -13.36 ascending.
    const int angle = static_cast<int>(column(buses, "Angle (°)"));
    table->sortByColumn(angle, Qt::AscendingOrder);
    const QStringList angles = shownColumn(angle);
    for (int k = 1; k < angles.size(); ++k)
        EXPECT_LE(angles[k - 1].toDouble(), angles[k].toDouble()) << k;

    // The filter: the slack bus by its type.
    pane().FilterField()->setText(QStringLiteral("slack"));
    EXPECT_EQ(shownColumn(0), QStringList({"1"}));
    pane().FilterField()->clear();
    EXPECT_EQ(shownColumn(0).size(), 14);
}

TEST_F(PowerFlowPaneTest, CtrlCCopiesTheSelectionWithItsHeadersAsTabSeparatedText) {
    QTableView* table = pane().CurrentView();
    table->sortByColumn(0, Qt::AscendingOrder);
    const CResultTable& buses = pane().Tables()[0];
    const int v = static_cast<int>(column(buses, "V (p.u.)"));
    QAbstractItemModel* model = table->model();
    QItemSelection selection;
    for (int row : {1, 2})
        for (int c : {0, v}) selection.select(model->index(row, c), model->index(row, c));
    // As a click on the first cell and Ctrl+clicks on the others leave it.
    table->selectionModel()->setCurrentIndex(model->index(1, 0), QItemSelectionModel::NoUpdate);
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->clear();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // Rows 2 and 3 of the case (sorted by number), from the bus result file.
    const auto bus = tokens(readFileText("busotp.dat"));
    std::map<int, std::string> voltage;
    for (std::size_t k = 1; k + 6 < bus.size(); k += 7) voltage[std::stoi(bus[k])] = bus[k + 1];
    const QString expected = QStringLiteral("Bus\tV (p.u.)\n2\t%1\n3\t%2\n")
                                 .arg(QString::fromStdString(voltage[2]).left(6),
                                      QString::fromStdString(voltage[3]).left(6));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(PowerFlowPaneTest, ExportResultsWritesEveryTableAsCsv) {
    const fs::path file = dir.path() / "results.csv";
    ui.fileNames.push_back(file.string());
    trigger(Id::FileExportResults);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    const std::string csv = readFileText(file);
    std::vector<std::string> records;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every record ends with CR LF";
        records.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    // Buses: title, headers, 14 rows; an empty line; Branches: title, headers, 20 rows.
    ASSERT_EQ(records.size(), 2 + 14 + 1 + 2 + 20u);
    EXPECT_EQ(records[0], "Buses");
    EXPECT_EQ(records[1].substr(0, 27), "Bus,Name,Type,V (p.u.),Angl");
    EXPECT_EQ(records[16], "");
    EXPECT_EQ(records[17], "Branches");
    EXPECT_EQ(records[18].substr(0, 38), "From,To,P from (MW),Q from (MVAr),P to");
    // The slack bus's row: its number, name, type and the voltage of the result file.
    const auto bus = tokens(readFileText("busotp.dat"));
    std::string slackVoltage;
    for (std::size_t k = 1; k + 6 < bus.size(); k += 7)
        if (bus[k] == "1") slackVoltage = bus[k + 1].substr(0, 6);
    EXPECT_EQ(records[2].substr(0, records[2].find(",", records[2].find("slack") + 6)),
              "1," + doc().FindBus(1)->m_name + ",slack," + slackVoltage);
}

TEST_F(PowerFlowPaneTest, ARowAndTheDiagramSelectEachOther) {
    QTableView* table = pane().CurrentView();
    table->sortByColumn(0, Qt::AscendingOrder);
    // Choosing the row of bus 5 selects bus 5 on the diagram with its status text.
    table->selectionModel()->setCurrentIndex(table->model()->index(4, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    const CBus* five = doc().FindBus(5);
    EXPECT_TRUE(five->IsSelected());
    for (const auto& b : doc().BusArray())
        if (b->m_number != 5) {
            EXPECT_FALSE(b->IsSelected()) << b->m_number;
        }
    EXPECT_NE(state().m_statusText.find("Voltage"), std::string::npos) << state().m_statusText;

    // Zoomed in, the row of a bus out of sight scrolls the diagram to it.
    view().SetZoom(4.0);
    QApplication::processEvents();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const CBus* bus = doc().FindBus(table->model()->index(row, 0).data().toInt());
        const CPointL centre{(bus->m_xMin + bus->m_xMax) / 2, (bus->m_yMin + bus->m_yMax) / 2};
        table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        EXPECT_TRUE(view().IsInsideViewport(view().ToPixel(centre))) << bus->m_number;
    }
    view().SetZoom(1.0);

    // A click on a line of the diagram selects its row in the branches table.
    const CLine* line = doc().GetLine(3);
    const CPointL a = line->GetPoint(0), b = line->GetPoint(1);
    view().Editor().LeftButtonDown({(a.x + b.x) / 2, (a.y + b.y) / 2});
    program->RedrawAllViews();
    ASSERT_TRUE(line->IsSelected());
    ASSERT_EQ(pane().CurrentIndex(), 1);
    const QModelIndexList rows = pane().CurrentView()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    const int from = rows[0].siblingAtColumn(0).data().toInt();
    const int to = rows[0].siblingAtColumn(1).data().toInt();
    EXPECT_TRUE((from == line->m_bus1 && to == line->m_bus2) ||
                (from == line->m_bus2 && to == line->m_bus1));
    // A click on empty canvas clears the row selection.
    view().Editor().LeftButtonDown({-1000, 1000});
    program->RedrawAllViews();
    EXPECT_TRUE(pane().CurrentView()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(PowerFlowPaneTest, ThePaneIsRememberedAndFollowsTheResultsShown) {
    EXPECT_TRUE(profile->value(CResultsPaneLink::kVisibleKey).toBool());
    trigger(Id::ViewResultsPane);
    EXPECT_FALSE(program->Results().IsShown());
    EXPECT_FALSE(profile->value(CResultsPaneLink::kVisibleKey).toBool());
    trigger(Id::ViewResultsPane);
    // A change of mode takes the results away, and the tables with them.
    trigger(Id::ModeStateEstimation);
    EXPECT_TRUE(pane().Tables().empty());
}

} // namespace
