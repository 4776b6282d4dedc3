#include "exchange/import/CaseDocumentBuilder.h"

#include "exchange/CaseFileColumn.h"
#include "exchange/import/CaseImportError.h"
#include "exchange/import/CaseLayout.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

constexpr std::size_t kNameLength = 12;

// Classical machine data an imported generator carries until the student edits it (the
// case files hold none): typical values on the machine's own rating, H = 5 s and
// X'd = 0.25 p.u., no damping, converted to the system base. The rating is the larger of
// the system base and the machine's output at a power factor of 0.85.
constexpr double kTypicalInertia = 5.0;             // s, on the machine rating
constexpr double kTypicalTransientReactance = 0.25; // p.u. on the machine rating
constexpr double kTypicalDamping = 0.0;
constexpr double kTypicalPowerFactor = 0.85;

void TypicalDynamics(CGenerator& machine, double outputMw, double baseMva) {
    const double rating = std::max(baseMva, std::fabs(outputMw) / kTypicalPowerFactor);
    machine.m_model = CGenerator::kClassical;
    machine.m_h = kTypicalInertia * rating / baseMva;
    machine.m_xdPrime = kTypicalTransientReactance * baseMva / rating;
    machine.m_damping = kTypicalDamping;
}

// Dispatch data of an imported machine without a cost record (the common data format
// carries none, and a MATPOWER case may leave gencost out): a typical quadratic cost on
// the machine's output range Pmin..Pmax, whose incremental cost rises linearly by
// 40 $/MWh from 20 $/MWh at Pmin to 60 $/MWh at Pmax, each machine 0.01 $/MWh dearer
// than the one before it in the document (k = 0, 1, 2, ...),
//   C(P) = (20 + 0.01 k) (P - Pmin) + 20 (P - Pmin)^2 / (Pmax - Pmin)   $/h,
// sampled at Pmin, a quarter and a half of the range, and Pmax, rounded to 0.01 (the
// precision of the optimal power flow's generator file). The order keeps two machines of
// the same range from tying: with equal costs the dispatch would be free to move the
// load from one to the other at every loss iteration and never settle. A range narrower
// than 1 MW (a synchronous condenser, a machine of fixed output) is widened to Pmin + 1 MW,
// since the cost points must increase, with the linear cost 20 (P - Pmin): cheaper than
// every segment of a machine with a range, so that the dispatch runs it to Pmin + 1 MW and
// it never shares the last megawatts with another machine (its points are exact in cents,
// so rounding cannot bend the line).
constexpr double kTypicalStartIncrement = 20.0; // $/MWh at Pmin
constexpr double kTypicalEndIncrement = 60.0;   // $/MWh at Pmax
constexpr double kMeritOrderStep = 0.01;        // $/MWh from one machine to the next
constexpr double kNarrowestRange = 1.0;         // MW

double Hundredths(double value) {
    return std::round(value * 100.0) / 100.0;
}

void TypicalCost(CGenerator& machine, double pMin, double pMax, int order) {
    const double low = Hundredths(pMin);
    const bool fixed = Hundredths(pMax) - low < kNarrowestRange;
    const double span = fixed ? kNarrowestRange : Hundredths(pMax) - low;
    const double start = kTypicalStartIncrement + (fixed ? 0 : kMeritOrderStep * order);
    const double rise = fixed ? 0.0 : (kTypicalEndIncrement - kTypicalStartIncrement) / 2.0;
    constexpr std::array<double, 4> kFractions{0.0, 0.25, 0.5, 1.0};
    for (std::size_t i = 0; i < 4; ++i) {
        const double above = span * kFractions[i];
        machine.m_costP[i] = Hundredths(low + above);
        machine.m_costPValue[i] = Hundredths(start * above + rise * above * above / span);
    }
}

// The output range of a machine of the common data format, which gives only the
// scheduled output P (MW): Pmin 0 and Pmax 2 P for a machine that generates; a machine
// that generates nothing or absorbs power (a synchronous condenser, a load the case
// models as a voltage-controlling machine) keeps its output (Pmin = P, widened by
// TypicalCost). The slack bus's scheduled output is taken as at least the load that the
// other machines' schedules leave to it, as files may keep 0 there.
std::pair<double, double> ScheduledRange(double scheduled) {
    if (scheduled > 0) return {0.0, 2.0 * scheduled};
    return {scheduled, scheduled};
}

void Check(const CCaseFileColumn& column, double value, int line, const std::string& field) {
    if (column.Holds(value)) return;
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    throw CCaseImportError(line, field + " " + text + " does not fit the case file's columns " +
                                     std::to_string(column.First()) + "-" +
                                     std::to_string(column.Last()) + " (" + column.Range() + ")");
}

// Four cost points from a cost record; `low` and `high` bound a polynomial's samples.
void CostPoints(const ImportedCase::Cost& cost, double low, double high, std::array<double, 4>& x,
                std::array<double, 4>& y) {
    for (double value : cost.values)
        if (!std::isfinite(value))
            throw CCaseImportError(cost.line, "cost: every value must be a finite number");
    if (cost.kind == ImportedCase::Cost::Kind::PiecewiseLinear) {
        std::vector<std::pair<double, double>> points;
        for (std::size_t i = 0; i + 1 < cost.values.size(); i += 2)
            points.push_back({cost.values[i], cost.values[i + 1]});
        if (points.size() < 2 || points.size() > 4)
            throw CCaseImportError(cost.line, "piecewise-linear cost with " +
                                                  std::to_string(points.size()) +
                                                  " points: the document holds 2 to 4");
        for (std::size_t i = 1; i < points.size(); ++i)
            if (!(points[i].first > points[i - 1].first))
                throw CCaseImportError(cost.line, "piecewise-linear cost: the MW points must "
                                                  "increase");
        // Fewer than four: the longest segment is split at its middle, which leaves the
        // curve as it is.
        while (points.size() < 4) {
            std::size_t longest = 1;
            for (std::size_t i = 1; i < points.size(); ++i)
                if (points[i].first - points[i - 1].first >
                    points[longest].first - points[longest - 1].first)
                    longest = i;
            const auto& a = points[longest - 1];
            const auto& b = points[longest];
            points.insert(points.begin() + static_cast<long>(longest),
                          {(a.first + b.first) / 2, (a.second + b.second) / 2});
        }
        for (std::size_t i = 0; i < 4; ++i) {
            x[i] = points[i].first;
            y[i] = points[i].second;
        }
        return;
    }
    if (!std::isfinite(low) || !std::isfinite(high))
        throw CCaseImportError(cost.line, "polynomial cost: the generator's limits must be "
                                          "finite to sample it");
    double span = high - low;
    if (!(span > 0)) span = 3.0; // a fixed output: samples a megawatt apart
    for (std::size_t i = 0; i < 4; ++i) {
        x[i] = low + span * static_cast<double>(i) / 3.0;
        double value = 0;
        for (double c : cost.values) value = value * x[i] + c;
        y[i] = value;
    }
}

std::string NameWithNumber(int number, const std::string& name) {
    std::string text = std::to_string(number);
    const std::size_t begin = name.find_first_not_of(' ');
    if (begin != std::string::npos) text += " " + name.substr(begin);
    return text.substr(0, kNameLength);
}

std::string BusName(const ImportedCase::Bus& bus, bool numbersKept) {
    return numbersKept ? bus.name.substr(0, std::min(bus.name.size(), kNameLength))
                       : NameWithNumber(bus.number, bus.name);
}

} // namespace

CCaseDocumentBuilder::Result CCaseDocumentBuilder::Build(const ImportedCase& source,
                                                         CSkemtorDoc& doc, CSkemtorApp& app) {
    Result result;
    try {
        Check(CaseColumns::kMvaBase, source.baseMva, 1, "base MVA");
        const std::size_t n = source.buses.size();
        // Bus numbers: kept when they are 1..N already, else 1..N in file order.
        std::map<int, int> index; // file number -> bus index
        bool oneToN = true;
        for (std::size_t i = 0; i < n; ++i) {
            const ImportedCase::Bus& bus = source.buses[i];
            if (!index.emplace(bus.number, static_cast<int>(i)).second)
                throw CCaseImportError(bus.line, "bus number " + std::to_string(bus.number) +
                                                     " is used twice");
            if (bus.number < 1 || bus.number > static_cast<int>(n)) oneToN = false;
        }
        auto number = [&](std::size_t i) {
            return oneToN ? source.buses[i].number : static_cast<int>(i) + 1;
        };
        auto busIndex = [&](int fileNumber, int line, const char* field) {
            const auto found = index.find(fileNumber);
            if (found == index.end())
                throw CCaseImportError(line, std::string(field) + " " + std::to_string(fileNumber) +
                                                 " is no bus of the case");
            return static_cast<std::size_t>(found->second);
        };
        Check(CaseColumns::kBusNumber, static_cast<double>(n), source.buses.back().line,
              "bus number");

        // Bus values, with the generators' sums where the case has generator records.
        std::vector<ImportedCase::Bus> buses = source.buses;
        std::vector<std::vector<std::size_t>> machines(n); // generator indices per bus
        if (source.hasGeneratorRecords) {
            for (ImportedCase::Bus& bus : buses) {
                bus.genP = bus.genQ = bus.qMax = bus.qMin = 0;
                bus.setPoint = 0;
            }
            for (std::size_t g = 0; g < source.generators.size(); ++g) {
                const ImportedCase::Generator& gen = source.generators[g];
                const std::size_t i = busIndex(gen.bus, gen.line, "generator bus");
                if (!gen.inService) continue;
                ImportedCase::Bus& bus = buses[i];
                if (machines[i].empty()) bus.setPoint = gen.setPoint;
                machines[i].push_back(g);
                bus.genP += gen.p;
                bus.genQ += gen.q;
                bus.qMax += gen.qMax;
                bus.qMin += gen.qMin;
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (buses[i].type != CBus::kLoad) machines[i].push_back(0);
        }
        // The output the slack bus's machines must give at least: the load the other
        // machines' scheduled outputs leave.
        double slackShare = 0;
        for (std::size_t i = 0; i < n; ++i) {
            slackShare += buses[i].loadP;
            if (buses[i].type != CBus::kSlack) slackShare -= buses[i].genP;
        }

        auto doc2 = std::make_unique<CSkemtorDoc>();
        CSkemtorDoc& built = *doc2;
        int slack = -1;
        for (std::size_t i = 0; i < n; ++i) {
            const ImportedCase::Bus& bus = buses[i];
            if (bus.type == CBus::kSlack && slack < 0) slack = static_cast<int>(i);
        }
        if (slack < 0)
            throw CCaseImportError(source.buses.front().line, "the case has no slack bus");

        // Branches in the drawing: in service, or out of service with an open breaker.
        // The field names of the file's own format.
        const char* const fromField = source.hasGeneratorRecords ? "from bus" : "tap bus";
        const char* const toField = source.hasGeneratorRecords ? "to bus" : "Z bus";
        std::set<std::pair<std::size_t, std::size_t>> servedPairs;
        for (const ImportedCase::Branch& br : source.branches) {
            const std::size_t a = busIndex(br.bus1, br.line, fromField);
            const std::size_t b = busIndex(br.bus2, br.line, toField);
            if (a == b)
                throw CCaseImportError(br.line,
                                       "branch from bus " + std::to_string(br.bus1) + " to itself");
            if (br.inService) servedPairs.insert({std::min(a, b), std::max(a, b)});
        }
        std::vector<const ImportedCase::Branch*> drawn;
        std::vector<bool> withBreaker;
        int leftOut = 0;
        CCaseLayout::Input input;
        input.busCount = static_cast<int>(n);
        input.slack = slack;
        for (const ImportedCase::Branch& br : source.branches) {
            const std::size_t a = busIndex(br.bus1, br.line, fromField);
            const std::size_t b = busIndex(br.bus2, br.line, toField);
            if (!br.inService && servedPairs.count({std::min(a, b), std::max(a, b)})) {
                ++leftOut;
                continue;
            }
            drawn.push_back(&br);
            withBreaker.push_back(!br.inService);
            input.branches.push_back({static_cast<int>(a), static_cast<int>(b)});
        }
        input.symbols.resize(n);
        input.captionWidth.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            input.symbols[i] =
                static_cast<int>(machines[i].size()) + (buses[i].shuntB != 0 ? 1 : 0);
            // The bus number ("B12") and name, at the estimate of the diagram's text
            // width (8 units a character).
            const std::size_t characters = std::max(std::to_string(number(i)).size() + 1,
                                                    BusName(source.buses[i], oneToN).size());
            input.captionWidth[i] = 8 * static_cast<int>(characters);
        }
        const CCaseLayout::Output layout = CCaseLayout::Place(input);

        for (std::size_t i = 0; i < n; ++i) {
            const ImportedCase::Bus& from = buses[i];
            const int line = from.line;
            const CRectL& bar = layout.bars[i];
            auto bus = std::make_unique<CBus>(bar.m_xMax, bar.m_yMin, 1, number(i));
            bus->m_xMin = bar.m_xMin;
            bus->m_name = BusName(from, oneToN);
            bus->m_area = from.area;
            bus->m_type = from.type;
            const bool controlled = from.type != CBus::kLoad && from.setPoint != 0;
            bus->m_voltage = controlled ? from.setPoint : from.voltage;
            bus->m_angle = from.angle;
            if (source.publishedSolution)
                bus->m_published = CPublishedSolution{from.voltage, from.angle};
            bus->m_loadP = from.loadP;
            bus->m_loadQ = from.loadQ;
            bus->m_genP = from.genP;
            bus->m_genQ = from.genQ;
            bus->m_qMax = from.qMax;
            bus->m_qMin = from.qMin;
            bus->m_shuntG = from.shuntG;
            Check(CaseColumns::kBusArea, bus->m_area, line, "area");
            Check(CaseColumns::kVoltage, bus->m_voltage, line, "voltage");
            Check(CaseColumns::kAngle, bus->m_angle, line, "angle");
            Check(CaseColumns::kLoadP, bus->m_loadP, line, "load MW");
            Check(CaseColumns::kLoadQ, bus->m_loadQ, line, "load MVAr");
            Check(CaseColumns::kGenP, bus->m_genP, line, "generation MW");
            Check(CaseColumns::kGenQ, bus->m_genQ, line, "generation MVAr");
            if (bus->m_type == CBus::kGenerator) {
                Check(CaseColumns::kQMax, bus->m_qMax, line, "maximum MVAr");
                Check(CaseColumns::kQMin, bus->m_qMin, line, "minimum MVAr");
            }
            Check(CaseColumns::kShuntG, from.shuntG, line, "shunt conductance");
            Check(CaseColumns::kShuntB, from.shuntB, line, "shunt susceptance");
            built.AddBus(std::move(bus));

            std::size_t symbol = 0;
            for (std::size_t g : machines[i]) {
                const CPointL at = layout.symbolPoints[i][symbol++];
                auto machine = std::make_unique<CGenerator>(at.x, at.y, 270, number(i));
                TypicalDynamics(*machine,
                                source.hasGeneratorRecords ? source.generators[g].p : from.genP,
                                source.baseMva);
                if (!source.hasGeneratorRecords) {
                    const double scheduled =
                        from.type == CBus::kSlack ? std::max(from.genP, slackShare) : from.genP;
                    const auto [pMin, pMax] = ScheduledRange(scheduled);
                    TypicalCost(*machine, pMin, pMax, built.GetGeneratorCount());
                } else {
                    const ImportedCase::Generator& gen = source.generators[g];
                    if (gen.cost.kind != ImportedCase::Cost::Kind::None)
                        CostPoints(gen.cost, gen.pMin, gen.pMax, machine->m_costP,
                                   machine->m_costPValue);
                    else
                        TypicalCost(*machine, gen.pMin, gen.pMax, built.GetGeneratorCount());
                    if (gen.reactiveCost.kind != ImportedCase::Cost::Kind::None)
                        CostPoints(gen.reactiveCost, gen.qMin, gen.qMax, machine->m_costQ,
                                   machine->m_costQValue);
                }
                built.AddGenerator(std::move(machine));
            }
            if (from.shuntB != 0) {
                const CPointL at = layout.symbolPoints[i][symbol];
                auto shunt = std::make_unique<CCapacitance>(at.x, at.y, 270, number(i));
                shunt->m_susceptance = from.shuntB;
                built.AddCapacitance(std::move(shunt));
            }
        }

        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const ImportedCase::Branch& br = *drawn[k];
            const std::vector<CPointL>& points = layout.branchPoints[k];
            const int a = number(static_cast<std::size_t>(input.branches[k].first));
            const int b = number(static_cast<std::size_t>(input.branches[k].second));
            auto line = std::make_unique<CLine>(points.data(), static_cast<int>(points.size()), a,
                                                1, b, 1, app);
            line->m_r = br.r;
            line->m_x = br.x;
            line->m_g = 0;
            line->m_b = br.b;
            line->m_tap = br.tap;
            line->m_transformer = br.transformer ? 1 : 0;
            line->m_phaseShifter = br.transformer && br.phase != 0 ? 1 : 0;
            line->m_phase = line->m_phaseShifter ? br.phase : 0;
            const double rating = std::round(br.rating);
            Check(CaseColumns::kR, br.r, br.line, "resistance");
            Check(CaseColumns::kX, br.x, br.line, "reactance");
            Check(CaseColumns::kB, br.b, br.line, "line charging");
            Check(CaseColumns::kMvaLimit, rating, br.line, "rating");
            Check(CaseColumns::kTap, br.tap, br.line, "turns ratio");
            Check(CaseColumns::kPhase, line->m_phase, br.line, "phase angle");
            line->m_mvaLimit = static_cast<int>(rating);
            if (withBreaker[k]) {
                const CPointL p = points[points.size() / 2 - 1];
                const CPointL q = points[points.size() / 2];
                const int x = (p.x + q.x) / 20 * 10, y = (p.y + q.y) / 20 * 10;
                auto breaker = std::make_unique<CCircuitBreaker>(x, y, a, b);
                breaker->m_closed = 0;
                built.AddBreaker(std::move(breaker));
            }
            built.UpdateLineArea(*line);
            built.AddLine(std::move(line));
        }

        if (leftOut)
            result.notes.push_back(std::to_string(leftOut) +
                                   " out-of-service branches left out: a branch in service "
                                   "joins the same buses");
        if (!oneToN)
            result.notes.push_back("buses renumbered 1.." + std::to_string(n) +
                                   "; each name starts with the bus's number in the file");

        doc.TakeContents(built);
        app.m_mvaBase = source.baseMva;
        std::string name = source.title.substr(0, std::min<std::size_t>(source.title.size(), 30));
        name.resize(CSkemtorApp::kCaseNameLength, ' ');
        app.m_caseName = name;
        app.m_canvasSize.width = std::max(app.m_canvasSize.width, layout.width);
        app.m_canvasSize.height = std::max(app.m_canvasSize.height, layout.height);
        result.ok = true;
    } catch (const CCaseImportError& error) {
        result.message = error.what();
    }
    return result;
}
