/*
 * Builds the result tables for the analysis whose results the application currently shows, reading
 * that analysis's result files from the work folder through the result readers and adding bus
 * names from the document. ResultTablesOf picks the builder from the application's result state,
 * and ShownAnalysisName gives the matching title using the same choice. Each builder fills cells
 * that carry both their text and a sort value, tags every row with the bus, branch, meter,
 * generator or fault it describes, and sorts bus tables by bus number. Observability and meter
 * placement share one result state and are told apart by file times.
 */
#include "exchange/ResultTables.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityModule.h"
#include "exchange/DispatchResults.h"
#include "exchange/EstimateResults.h"
#include "exchange/ObservabilityResults.h"
#include "exchange/PlacementResults.h"
#include "exchange/PowerFlowResults.h"
#include "exchange/PriceResults.h"
#include "exchange/ResultFile.h"
#include "exchange/ShortCircuitResults.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;
namespace files = tarvex::files;
using Cell = CResultTable::Cell;
using Element = CResultTable::Element;
using Kind = CResultTable::Element::Kind;

namespace {

// A number shown with `decimals` decimals; it sorts by the value itself.
Cell number(double value, int decimals) {
    // A non-finite value gives an empty cell whose sort value is NaN. For example, number(1.23456,
    // 2) shows "1.23" but sorts by 1.23456.
    if (!std::isfinite(value)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return {text, value};
}

Cell number(const std::optional<double>& value, int decimals) {
    // A missing value shows as an empty cell.
    return value ? number(*value, decimals) : Cell{};
}

Cell integer(int value) {
    return {std::to_string(value), static_cast<double>(value)};
}

Cell text(std::string value) {
    // Text cells get a NaN sort value, so they are treated as text rather than sorted as numbers.
    return {std::move(value), std::numeric_limits<double>::quiet_NaN()};
}

// The columns of a table: a header with its unit, and whether it holds numbers.
CResultTable table(std::string title, std::initializer_list<std::pair<const char*, bool>> columns) {
    CResultTable t;
    t.title = std::move(title);
    // The new table has no rows yet; every row added must supply one cell per column, in column
    // order.
    for (const auto& [header, numeric] : columns) t.columns.push_back({header, numeric});
    return t;
}

void addRow(CResultTable& t, Element element, std::vector<Cell> cells) {
    t.rows.push_back({std::move(cells), element});
}

// Rows in the order of the first column's values (bus numbers), ties as read.
CResultTable byNumber(CResultTable t) {
    // Every row must have a first cell, since front() is read. stable_sort keeps rows with equal
    // bus numbers in the order they were read.
    std::stable_sort(t.rows.begin(), t.rows.end(), [](const auto& a, const auto& b) {
        return a.cells.front().value < b.cells.front().value;
    });
    return t;
}

Element bus(int number) {
    // The fields go in aggregate order: kind, from, to, meterKind.
    return {Kind::Bus, number, 0, 0};
}

Element branch(int from, int to) {
    return {Kind::Branch, from, to, 0};
}

// The names the document gives its buses.
std::map<int, std::string> busNames(const CSkemtorDoc& doc) {
    std::map<int, std::string> names;
    // When a bus number appears twice, the later bus's name wins.
    for (const auto& b : doc.BusArray()) names[b->m_number] = b->m_name;
    return names;
}

std::string nameOf(const std::map<int, std::string>& names, int number) {
    const auto found = names.find(number);
    // A number the document does not hold gives an empty name.
    return found != names.end() ? found->second : std::string();
}

std::vector<CResultTable> powerFlowTables(const CSkemtorDoc& doc, const fs::path& dir) {
    const CPowerFlowResults results = CPowerFlowResults::Read(dir);
    std::map<int, CPublishedSolution> published;
    // Only buses that carry a published solution enter the map, and withPublished below depends on
    // it being empty or not.
    for (const auto& b : doc.BusArray())
        if (b->m_published) published[b->m_number] = *b->m_published;

    CResultTable buses = table("Buses", {{"Bus", true},
                                         {"Name", false},
                                         {"Type", false},
                                         {"V (p.u.)", true},
                                         {"Angle (°)", true},
                                         {"P gen (MW)", true},
                                         {"Q gen (MVAr)", true},
                                         {"P load (MW)", true},
                                         {"Q load (MVAr)", true},
                                         {"P mismatch (MW)", true},
                                         {"Q mismatch (MVAr)", true}});
    // The four comparison columns appear only when at least one bus has a published solution.
    const bool withPublished = !published.empty();
    if (withPublished)
        for (const char* header :
             {"V published (p.u.)", "Angle published (°)", "ΔV (p.u.)", "ΔAngle (°)"})
            buses.columns.push_back({header, true});
    for (const auto& b : results.buses) {
        std::vector<Cell> cells = {integer(b.number),
                                   text(b.name.value_or("")),
                                   text(b.type ? CPowerFlowResults::TypeName(*b.type) : ""),
                                   number(b.voltage, 4),
                                   number(b.angle, 2),
                                   number(b.genP, 2),
                                   number(b.genQ, 2),
                                   number(b.loadP, 2),
                                   number(b.loadQ, 2),
                                   number(b.mismatchP, 3),
                                   number(b.mismatchQ, 3)};
        if (withPublished) {
            const auto found = published.find(b.number);
            if (found != published.end()) {
                const CPublishedSolution& p = found->second;
                cells.push_back(number(p.voltage, 4));
                cells.push_back(number(p.angle, 2));
                // Differences are this run minus the published values. For example, V 1.0200
                // against a published 1.0000 shows 0.0200.
                cells.push_back(number(b.voltage - p.voltage, 4));
                cells.push_back(number(b.angle - p.angle, 2));
            } else {
                // A bus without a published solution gets four empty cells, so its row still
                // matches the column count.
                cells.resize(cells.size() + 4);
            }
        }
        addRow(buses, bus(b.number), std::move(cells));
    }

    CResultTable branches = table("Branches", {{"From", true},
                                               {"To", true},
                                               {"P from (MW)", true},
                                               {"Q from (MVAr)", true},
                                               {"P to (MW)", true},
                                               {"Q to (MVAr)", true},
                                               {"Loss (MW)", true},
                                               {"I from (p.u.)", true},
                                               {"I to (p.u.)", true},
                                               {"Rating (MVA)", true},
                                               {"Loading (%)", true}});
    for (const auto& b : results.branches)
        addRow(branches, branch(b.from, b.to),
               {integer(b.from), integer(b.to), number(b.pFrom, 2), number(b.qFrom, 2),
                number(b.pTo, 2), number(b.qTo, 2), number(b.loss, 3), number(b.iFrom, 4),
                number(b.iTo, 4), b.rating > 0 ? number(b.rating, 1) : Cell{},
                number(b.loadingPercent, 1)});
    // Buses are sorted by number; branches stay in the order they were read.
    return {byNumber(std::move(buses)), branches};
}

const char* meterKindName(int kind) {
    // Entry 0 is unused, so a measurement kind indexes the table directly; any kind outside 1 to 6
    // shows "?".
    static const char* const names[] = {"",       "Voltage", "P injection", "Q injection",
                                        "P flow", "Q flow",  "Current"};
    return kind >= 1 && kind <= 6 ? names[kind] : "?";
}

std::vector<CResultTable> estimatorTables(const CSkemtorDoc& doc, const fs::path& dir,
                                          bool weighted) {
    // weighted selects the WLS files over the LAV ones, and it also decides which columns appear
    // below.
    const CEstimateResults results = CEstimateResults::Read(dir, weighted);
    const auto names = busNames(doc);
    CResultTable buses = table("Buses", {{"Bus", true},
                                         {"Name", false},
                                         {"V estimated (p.u.)", true},
                                         {"Angle estimated (°)", true}});
    for (const auto& b : results.buses)
        addRow(
            buses, bus(b.bus),
            {integer(b.bus), text(nameOf(names, b.bus)), number(b.voltage, 4), number(b.angle, 2)});

    CResultTable meters = table("Meters", {{"Kind", false},
                                           {"Location", false},
                                           {"Measured (p.u.)", true},
                                           {"Estimated (p.u.)", true},
                                           {"Residual (p.u.)", true}});
    // Weighted tables run Kind, Location, Measured, Estimated, Residual, Normalized residual,
    // Class, Rank; LAV tables omit the normalized residual and the rank. The cells below are
    // pushed in the same order.
    if (weighted) meters.columns.push_back({"Normalized residual (σ)", true});
    meters.columns.push_back({"Class", false});
    if (weighted) meters.columns.push_back({"Rank", true});
    for (const auto& m : results.meters) {
        const auto& p = m.place;
        // A branch meter reads "4-7", and a bus meter reads "4".
        const std::string place = p.IsBranch() ? std::to_string(p.from) + "-" + std::to_string(p.to)
                                               : std::to_string(p.from);
        std::vector<Cell> cells = {text(meterKindName(p.kind)), text(place), number(m.measured, 4),
                                   number(m.estimated, 4), number(m.measured - m.estimated, 4)};
        if (weighted) cells.push_back(number(m.normalizedResidual, 2));
        cells.push_back(text(CEstimateResults::ClassName(m.verdict)));
        if (weighted) cells.push_back(m.rank ? integer(*m.rank) : Cell{});
        // to stays 0 for bus meters, so the row's element matches the diagram's bus-meter form.
        addRow(meters, {Kind::Meter, p.from, p.IsBranch() ? p.to : 0, p.kind}, std::move(cells));
    }
    return {byNumber(std::move(buses)), meters};
}

std::vector<CResultTable> observabilityTables(const fs::path& dir) {
    CResultTable branches = table("Unobservable branches", {{"From", true}, {"To", true}});
    // Observability lists only the branches that cannot be observed, in the order they were read.
    for (const auto& [from, to] : CObservabilityResults::Read(dir).unobservableBranches)
        addRow(branches, branch(from, to), {integer(from), integer(to)});
    return {branches};
}

std::vector<CResultTable> placementTables(const fs::path& dir) {
    CResultTable meters =
        table("Proposed meters",
              {{"Kind", false}, {"Location", false}, {"Existing", false}, {"Cost", true}});
    for (const auto& p : CPlacementResults::Read(dir).proposals) {
        // Kind 2 is the only injection kind; any other kind is shown as a real flow with a from-to
        // location.
        const bool flow = p.kind != 2;
        addRow(meters, {Kind::Meter, p.from, flow ? p.to : 0, p.kind},
               {text(flow ? "P flow" : "P injection"),
                text(flow ? std::to_string(p.from) + "-" + std::to_string(p.to)
                          : std::to_string(p.from)),
                text(p.existing ? "yes" : "no"), integer(p.cost)});
    }
    return {meters};
}

std::vector<CResultTable> shortCircuitTables(const CSkemtorDoc& doc, const fs::path& dir) {
    const CShortCircuitResults results = CShortCircuitResults::Read(dir);
    const auto names = busNames(doc);
    CResultTable faults = table("Faults", {{"Bus", true},
                                           {"Name", false},
                                           {"Type", false},
                                           {"I fault (p.u.)", true},
                                           {"I angle (°)", true},
                                           {"V (p.u.)", true},
                                           {"V angle (°)", true},
                                           {"Ia (p.u.)", true},
                                           {"Ib (p.u.)", true},
                                           {"Ic (p.u.)", true},
                                           {"I0 (p.u.)", true},
                                           {"I1 (p.u.)", true},
                                           {"I2 (p.u.)", true},
                                           {"Z0 (p.u.)", true},
                                           {"Z1 (p.u.)", true},
                                           {"Z2 (p.u.)", true}});
    for (const auto& f : results.faults) {
        std::vector<Cell> cells = {integer(f.bus), text(nameOf(names, f.bus)),
                                   text(CShortCircuitResults::TypeName(f.type))};
        // f.row indexes results.buses; it is present only when the faulted bus has a row there.
        if (f.row) {
            const auto& b = results.buses[*f.row];
            for (Cell cell : {number(b.current, 4), number(b.currentAngle, 2), number(b.voltage, 4),
                              number(b.voltageAngle, 2)})
                cells.push_back(cell);
        } else {
            // Three cells exist at this point, so resize(7) adds four blank cells that keep the
            // current and voltage columns aligned.
            cells.resize(7);
        }
        // The phase and sequence currents into the fault.
        for (const auto* currents : {&f.phase, &f.sequence})
            for (double current : *currents) cells.push_back(number(current, 4));
        // The Thevenin impedances seen from the faulted bus, R + jX (sorted by |Z|); Z0 is
        // "open" where the bus's zero-sequence network has no path to ground.
        for (std::size_t s = 0; s < 3; ++s) {
            // Index 0 is Z0, the only impedance that can be open.
            if (s == 0 && !f.grounded) {
                cells.push_back(text("open"));
            } else {
                // thevenin holds R, X pairs: entries 0 and 1 for Z0, 2 and 3 for Z1, 4 and 5 for
                // Z2. For example, R 0.01 and X -0.2 shows "0.0100 - j0.2000" and sorts by about
                // 0.2002.
                const double r = f.thevenin[2 * s], x = f.thevenin[2 * s + 1];
                char z[64];
                std::snprintf(z, sizeof z, "%.4f %c j%.4f", r, x < 0 ? '-' : '+', std::fabs(x));
                cells.push_back({z, std::hypot(r, x)});
            }
        }
        addRow(faults, {Kind::Fault, f.bus, 0, 0}, std::move(cells));
    }
    CResultTable buses = table("Buses", {{"Bus", true},
                                         {"Name", false},
                                         {"V (p.u.)", true},
                                         {"V angle (°)", true},
                                         {"I fault (p.u.)", true},
                                         {"I angle (°)", true}});
    for (const auto& b : results.buses)
        addRow(buses, bus(b.bus),
               {integer(b.bus), text(nameOf(names, b.bus)), number(b.voltage, 4),
                number(b.voltageAngle, 2), number(b.current, 4), number(b.currentAngle, 2)});
    CResultTable branches = table(
        "Branches", {{"From", true}, {"To", true}, {"I (p.u.)", true}, {"I angle (°)", true}});
    for (const auto& b : results.branches)
        addRow(branches, branch(b.from, b.to),
               {integer(b.from), integer(b.to), number(b.current, 4), number(b.angle, 2)});
    // The faults and branches tables stay in the order they were read.
    return {faults, byNumber(std::move(buses)), branches};
}

std::vector<CResultTable> optimalPowerFlowTables(const CSkemtorDoc& doc, const fs::path& dir) {
    const CDispatchResults dispatch = CDispatchResults::Read(dir);
    const auto names = busNames(doc);
    CResultTable generators = table("Generators", {{"Bus", true},
                                                   {"Name", false},
                                                   {"P (MW)", true},
                                                   {"Q (MVAr)", true},
                                                   {"Incremental cost ($/MWh)", true},
                                                   {"Cost ($/hr)", true}});
    for (const auto& g : dispatch.generators)
        addRow(generators, {Kind::Generator, g.bus, 0, 0},
               {integer(g.bus), text(nameOf(names, g.bus)), number(g.p, 2), number(g.q, 2),
                number(g.incrementalCost, 2), number(g.cost, 2)});
    std::vector<CResultTable> tables = {generators};
    const CPriceResults prices = CPriceResults::Read(dir);
    // The two price tables are added only when the price file yielded buses; otherwise only the
    // generators and power flow tables are shown.
    if (!prices.Empty()) {
        // What one more MW of load costs at each bus, and its parts.
        CResultTable busPrices = table("Bus prices", {{"Bus", true},
                                                      {"Name", false},
                                                      {"λ ($/MWh)", true},
                                                      {"Losses part ($/MWh)", true},
                                                      {"Congestion part ($/MWh)", true},
                                                      {"dPloss/dP", true},
                                                      {"Voltage limit", false}});
        for (const auto& b : prices.buses) {
            // In an unpriced run the money columns stay blank, while the loss factor is still
            // shown.
            const auto price = [&](double value) {
                return prices.priced ? number(value, 2) : Cell{};
            };
            addRow(busPrices, bus(b.number),
                   {integer(b.number), text(nameOf(names, b.number)), price(b.lambda),
                    price(b.lossPart), price(b.congestionPart), number(b.lossFactor, 4),
                    text(b.limit == CPriceResults::VoltageLimit::Upper   ? "upper (binding)"
                         : b.limit == CPriceResults::VoltageLimit::Lower ? "lower (binding)"
                                                                         : "")});
        }
        // The ratings and voltage limits the dispatch is held at.
        CResultTable binding = table("Binding limits", {{"Element", false},
                                                        {"From", true},
                                                        {"To", true},
                                                        {"Loading (%)", true},
                                                        {"V (p.u.)", true},
                                                        {"Limit cost ($/hr per MVA)", true}});
        // Only branches held at their rating are listed. The rating is an integer, so it reads,
        // for example, "branch rating 150 MVA".
        for (const auto& b : prices.branches)
            if (b.binding)
                addRow(binding, branch(b.from, b.to),
                       {text("branch rating " + std::to_string(b.rating) + " MVA"), integer(b.from),
                        integer(b.to), number(b.loading, 2), Cell{}, number(b.ratingCost, 4)});
        // Voltage limits follow the branches; their bus number goes in the From column, and To is
        // left blank.
        for (const auto& b : prices.buses)
            if (b.limit != CPriceResults::VoltageLimit::None)
                addRow(binding, bus(b.number),
                       {text(b.limit == CPriceResults::VoltageLimit::Upper
                                 ? "bus upper voltage limit"
                                 : "bus lower voltage limit"),
                        integer(b.number), Cell{}, Cell{}, number(b.voltage, 4), Cell{}});
        // The binding table is left unsorted, so its branches come before its buses.
        tables.push_back(byNumber(std::move(busPrices)));
        tables.push_back(std::move(binding));
    }
    // The optimal power flow view ends with the dispatch's own Buses and Branches tables.
    for (CResultTable& t : powerFlowTables(doc, dir)) tables.push_back(std::move(t));
    return tables;
}

// The bus number of a plotted quantity's name ("Bus 3"); 0 when it names none.
int plottedBus(const std::string& name) {
    // Uses the first run of digits, so "Bus 12 V" gives 12. A number too large for int throws
    // inside stoi and yields 0.
    const auto digits = name.find_first_of("0123456789");
    if (digits == std::string::npos) return 0;
    try {
        return std::stoi(name.substr(digits));
    } catch (const std::exception&) {
        return 0;
    }
}

// dyplot.dat: the count of plotted buses and of time records, then per record the time
// and a voltage and an angle per plotted bus. Each bus's largest angle difference to the
// first plotted bus over the run; in step while it stays below 180 degrees.
std::vector<CResultTable> stabilityTables(const CSkemtorDoc& doc, const CSkemtorApp& app,
                                          const fs::path& dir) {
    const auto names = busNames(doc);
    CResultTable plotted = table("Plotted buses", {{"Bus", true},
                                                   {"Name", false},
                                                   {"Largest angle difference (°)", true},
                                                   {"Verdict", false}});
    CResultFile plot((dir / files::kTransientPlot).string());
    int count = 0, records = 0;
    // count must lie between 1 and the application's plot limit before any arrays are sized from
    // it. The number of records is read but never limits the loop.
    if (plot.ReadInt(count) && plot.ReadInt(records) && count > 0 &&
        count <= CSkemtorApp::kMaxPlotVariables) {
        std::vector<double> largest(static_cast<std::size_t>(count), 0.0);
        std::vector<double> angles(static_cast<std::size_t>(count), 0.0);
        double time = 0, voltage = 0;
        bool read = false;
        // Each record is the time, then a voltage and an angle per plotted bus; the voltage is
        // discarded. A record cut short sets whole to false and is dropped before it can affect
        // largest.
        while (plot.ReadReal(time)) {
            bool whole = true;
            for (auto& angle : angles)
                if (!plot.ReadReal(voltage) || !plot.ReadReal(angle)) whole = false;
            if (!whole) break;
            read = true;
            // Bus 0 is the reference, and its entry stays 0. For example, angles 10, 95 and -100
            // give differences of 85 and 110.
            for (std::size_t k = 1; k < angles.size(); ++k)
                largest[k] = std::fmax(largest[k], std::fabs(angles[k] - angles[0]));
        }
        // No rows are added until at least one whole record has been read.
        for (int k = 0; read && k < count; ++k) {
            // Plotted buses beyond the application's variable count, or names without digits, show
            // bus 0 with an empty name.
            const int at = k < app.m_plotVariableCount
                               ? plottedBus(app.m_plotVariables[static_cast<std::size_t>(k)])
                               : 0;
            const double difference = largest[static_cast<std::size_t>(k)];
            addRow(plotted, bus(at),
                   {integer(at), text(nameOf(names, at)), k == 0 ? Cell{} : number(difference, 2),
                    text(k == 0               ? "reference"
                         : difference < 180.0 ? "in step"
                                              : "out of step")});
        }
    }

    // The engine's own record of each machine's largest angle to the first machine, the
    // criterion of the verdict.
    CResultTable machines = table("Machines", {{"Machine", true},
                                               {"Bus", true},
                                               {"Name", false},
                                               {"Largest angle to machine 1 (°)", true},
                                               {"Verdict", false}});
    // Machine data comes from the stability module's state rather than from the work folder. Its
    // arrays are indexed from 1 up to NMAC.
    const auto& m = tarvex::engine::stability::stabilityModule();
    for (int i = 1; i <= m.caseData.NMAC; ++i) {
        const int at = m.machines.GBUS[i];
        const double angle = m.records.MAXANGLE[i];
        addRow(machines, bus(at),
               {integer(i), integer(at), text(nameOf(names, at)),
                i == 1 ? Cell{} : number(angle, 2),
                text(i == 1          ? "reference"
                     : angle < 180.0 ? "in step"
                                     : "out of step")});
    }
    return {plotted, machines};
}

// Observability and meter placement leave the same result state; the one whose result
// file was written last ran last.
bool placementShown(const fs::path& dir) {
    std::error_code error;
    // When there is no added-meters file, observability is shown.
    const auto placed = fs::last_write_time(dir / files::kAddedMeters, error);
    if (error) return false;
    const auto observed = fs::last_write_time(dir / files::kObservability, error);
    // When the observability file is missing, placement is shown; when the two times are equal,
    // observability wins.
    return error || placed > observed;
}

} // namespace

std::vector<CResultTable> ResultTablesOf(const CSkemtorDoc& doc, const CSkemtorApp& app,
                                         const fs::path& workFolder) {
    // Any other state yields no tables.
    switch (app.m_resultState) {
    case CSkemtorApp::kPowerFlowResults:
        return powerFlowTables(doc, workFolder);
    case CSkemtorApp::kWlsResults:
        return estimatorTables(doc, workFolder, true);
    case CSkemtorApp::kLavResults:
        return estimatorTables(doc, workFolder, false);
    case CSkemtorApp::kObservabilityResults:
        return placementShown(workFolder) ? placementTables(workFolder)
                                          : observabilityTables(workFolder);
    case CSkemtorApp::kShortCircuitResults:
        return shortCircuitTables(doc, workFolder);
    case CSkemtorApp::kTransientResults:
        return stabilityTables(doc, app, workFolder);
    case CSkemtorApp::kOptimalPowerFlowResults:
        return optimalPowerFlowTables(doc, workFolder);
    default:
        return {};
    }
}

std::string ShownAnalysisName(const CSkemtorApp& app, const fs::path& workFolder) {
    switch (app.m_resultState) {
    case CSkemtorApp::kPowerFlowResults:
        return "Power Flow";
    case CSkemtorApp::kWlsResults:
        return "WLS State Estimation";
    case CSkemtorApp::kLavResults:
        return "LAV State Estimation";
    case CSkemtorApp::kObservabilityResults:
        // The same file-time test as ResultTablesOf keeps this title matched to the tables shown.
        return placementShown(workFolder) ? "Meter Placement" : "Observability";
    case CSkemtorApp::kShortCircuitResults:
        return "Short Circuit";
    case CSkemtorApp::kTransientResults:
        return "Transient Stability";
    case CSkemtorApp::kOptimalPowerFlowResults:
        return "Optimal Power Flow";
    default:
        return {};
    }
}
