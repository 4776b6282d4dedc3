#include "cli/ResultsJson.h"

#include "cli/MeterResult.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"
#include "exchange/ConvergenceSummary.h"
#include "exchange/EstimationConvergence.h"
#include "exchange/OptimalPowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "exchange/import/CaseImportError.h"
#include "exchange/import/CdfCaseReader.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
namespace files = tarvex::files;
using tarvex::text::JsonWriter;

namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The case of pfinput.dat, or nothing when it cannot be read.
std::optional<ImportedCase> readCase(const fs::path& dir) {
    try {
        return CCdfCaseReader::Read(fileText(dir / files::kCaseFile));
    } catch (const CCaseImportError&) {
        return std::nullopt;
    }
}

const char* busTypeName(int type) {
    return type == 3 ? "slack" : type == 2 ? "PV" : "PQ";
}

const ImportedCase::Bus* findBus(const ImportedCase& c, int number) {
    for (const auto& bus : c.buses)
        if (bus.number == number) return &bus;
    return nullptr;
}

// A single-precision value of a result file as the decimal number its file holds
// (0.6, not 0.60000002384), so that products and sums of them stay clean: 60 MW, not
// 60.000004.
double decimal(double fileValue) {
    return std::strtod(JsonWriter::formatSingle(fileValue).c_str(), nullptr);
}

// A number, or null when there is none.
void optionalNumber(JsonWriter& json, std::optional<double> value) {
    if (value)
        json.single(*value);
    else
        json.null();
}

} // namespace

PublishedSolutions ReadPublishedSolutions(const fs::path& path) {
    PublishedSolutions published;
    CSkemtorDoc doc;
    CSkemtorApp app;
    if (!CDocumentFile::Load(path, doc, app).ok) return published;
    for (const auto& bus : doc.BusArray())
        if (bus->m_published) published[bus->m_number] = *bus->m_published;
    return published;
}

void WritePowerFlowTables(const fs::path& dir, JsonWriter& json,
                          const PublishedSolutions& published) {
    const std::optional<ImportedCase> c = readCase(dir);
    const double base = c ? c->baseMva : 100.0;
    json.key("base_mva").number(base);

    json.key("buses").beginArray();
    CResultFile buses((dir / files::kBusResults).string());
    buses.ReadErrorCode(0);
    CResultFile::BusRow bus;
    while (buses.ReadBusRow(bus)) {
        const ImportedCase::Bus* input = c ? findBus(*c, bus.bus) : nullptr;
        json.beginObject().key("number").integer(bus.bus).key("name");
        if (input)
            json.string(input->name);
        else
            json.null();
        json.key("type");
        if (input)
            json.string(busTypeName(input->type));
        else
            json.null();
        json.key("v_pu").single(bus.voltage).key("angle_deg").single(bus.angle);
        json.key("p_gen_mw").single(bus.genP).key("q_gen_mvar").single(bus.genQ);
        // The load of the case, as the report prints it.
        json.key("p_load_mw");
        optionalNumber(json, input ? std::optional<double>(input->loadP) : std::nullopt);
        json.key("q_load_mvar");
        optionalNumber(json, input ? std::optional<double>(input->loadQ) : std::nullopt);
        if (const auto found = published.find(bus.bus); found != published.end())
            json.key("v_published_pu")
                .number(found->second.voltage)
                .key("angle_published_deg")
                .number(found->second.angle);
        json.endObject();
    }
    json.endArray();

    // branchotp.dat holds each branch from both ends; the rows of one direction are
    // taken in order, so parallel branches pair up as the case lists them.
    std::map<std::pair<int, int>, std::deque<CResultFile::BranchRow>> ends;
    CResultFile branches((dir / files::kBranchResults).string());
    CResultFile::BranchRow row;
    while (branches.ReadBranchRow(row)) ends[{row.from, row.to}].push_back(row);
    auto take = [&](int from, int to) -> std::optional<CResultFile::BranchRow> {
        auto found = ends.find({from, to});
        if (found == ends.end() || found->second.empty()) return std::nullopt;
        CResultFile::BranchRow taken = found->second.front();
        found->second.pop_front();
        return taken;
    };
    json.key("branches").beginArray();
    if (c) {
        for (const auto& branch : c->branches) {
            const auto a = take(branch.bus1, branch.bus2);
            const auto b = take(branch.bus2, branch.bus1);
            if (!a && !b) continue;
            json.beginObject().key("from").integer(branch.bus1).key("to").integer(branch.bus2);
            auto mw = [&](const std::optional<CResultFile::BranchRow>& end, bool reactive) {
                return end ? std::optional<double>(decimal(reactive ? end->q : end->p) * base)
                           : std::nullopt;
            };
            json.key("p_from_mw");
            optionalNumber(json, mw(a, false));
            json.key("q_from_mvar");
            optionalNumber(json, mw(a, true));
            json.key("p_to_mw");
            optionalNumber(json, mw(b, false));
            json.key("q_to_mvar");
            optionalNumber(json, mw(b, true));
            json.key("loss_mw");
            optionalNumber(json, a && b
                                     ? std::optional<double>((decimal(a->p) + decimal(b->p)) * base)
                                     : std::nullopt);
            json.key("i_from_pu");
            optionalNumber(json, a ? std::optional<double>(a->current) : std::nullopt);
            json.key("i_to_pu");
            optionalNumber(json, b ? std::optional<double>(b->current) : std::nullopt);
            // The larger apparent power of the two ends against the rating (MVA).
            double mva = 0;
            for (const auto& end : {a, b})
                if (end) mva = std::fmax(mva, std::hypot(decimal(end->p), decimal(end->q)) * base);
            json.key("loading_pct");
            optionalNumber(json, branch.rating > 0
                                     ? std::optional<double>(100.0 * mva / branch.rating)
                                     : std::nullopt);
            json.key("over_limit").boolean((a && a->overLimit != 0) || (b && b->overLimit != 0));
            json.endObject();
        }
    }
    json.endArray();
}

void WritePowerFlowJson(const fs::path& dir, JsonWriter& json,
                        const PublishedSolutions& published) {
    const auto summary = CConvergenceSummary::Read((dir / files::kPowerFlowReport).string());
    // pfparam.dat: iteration limit, P and Q tolerances, Q-limit switch.
    std::ifstream parameters(dir / files::kPowerFlowParameters);
    int maxIterations = 0;
    double toleranceP = 0, toleranceQ = 0;
    const bool haveParameters =
        static_cast<bool>(parameters >> maxIterations >> toleranceP >> toleranceQ);
    json.key("converged");
    if (summary && haveParameters)
        json.boolean(summary->Converged(maxIterations, toleranceP, toleranceQ));
    else
        json.null();
    json.key("iterations");
    if (summary)
        json.integer(summary->Iterations());
    else
        json.null();
    WritePowerFlowTables(dir, json, published);
    CResultFile losses((dir / files::kLossResults).string());
    double four[4] = {};
    if (losses.ReadFour(four)) {
        json.key("losses")
            .beginObject()
            .key("p_mw")
            .single(four[0])
            .key("q_mvar")
            .single(four[1])
            .key("line_charging_mvar")
            .single(four[2])
            .key("shunt_mvar")
            .single(four[3])
            .endObject();
    }
}

void WriteEstimatorJson(const fs::path& dir, bool weighted, std::optional<int> iterations,
                        JsonWriter& json) {
    const auto notConverged = CEstimationConvergence::ReadNotConverged(dir);
    if (notConverged) iterations = notConverged->iterations;
    json.key("converged").boolean(!notConverged);
    json.key("iterations");
    if (iterations)
        json.integer(*iterations);
    else
        json.null();

    json.key("buses").beginArray();
    CResultFile state((dir / files::kVoltageEstimates).string());
    CResultFile::StateRow bus;
    while (state.ReadStateRow(bus))
        json.beginObject()
            .key("number")
            .integer(bus.bus)
            .key("v_pu")
            .single(bus.voltage)
            .key("angle_deg")
            .single(bus.angle)
            .endObject();
    json.endArray();

    // rn.dat by place: the weighted estimator's rows (largest first) with their rank
    // among the computed residuals; the least absolute value's bad measurements.
    using Place = std::tuple<int, int, int>;
    struct Residual {
        double value = 0;
        int flag = 0, rank = 0;
    };
    std::map<Place, std::deque<Residual>> residuals;
    CResultFile rn((dir / files::kNormalizedResiduals).string());
    if (weighted) {
        CResultFile::ResidualRow row;
        int rank = 0;
        while (rn.ReadResidualRow(row))
            residuals[{row.place.kind, row.place.from, row.place.to}].push_back(
                {row.residual, row.flag, row.flag == 0 ? ++rank : 0});
    } else {
        CResultFile::MeasurementPlace place;
        while (rn.ReadPlace(place)) residuals[{place.kind, place.from, place.to}].push_back({});
    }

    json.key("meters").beginArray();
    CResultFile estimates((dir / files::kMeasurementEstimates).string());
    estimates.ReadErrorCode(0);
    CResultFile::EstimateRow row;
    while (estimates.ReadEstimateRow(row)) {
        const auto& p = row.place;
        json.beginObject()
            .key("type")
            .integer(p.kind)
            .key("kind")
            .string(MeasurementKindName(p.kind))
            .key("from")
            .integer(p.from)
            .key("to")
            .integer(p.to)
            .key("measured")
            .single(row.measured)
            .key("estimated")
            .single(row.estimated);
        std::optional<Residual> r;
        if (auto found = residuals.find({p.kind, p.from, p.to});
            found != residuals.end() && !found->second.empty()) {
            r = found->second.front();
            found->second.pop_front();
        }
        json.key("normalized_residual");
        if (weighted && r && r->flag == 0)
            json.single(std::fabs(r->value));
        else
            json.null();
        json.key("class");
        if (weighted) {
            if (r)
                json.string(r->flag == 1 ? "critical" : r->flag == -1 ? "error" : "redundant");
            else
                json.null();
            json.key("rank");
            if (r && r->rank > 0)
                json.integer(r->rank);
            else
                json.null();
        } else {
            json.string(r ? "bad" : "good");
        }
        json.endObject();
    }
    json.endArray();
}

void WriteObservabilityJson(const fs::path& dir, JsonWriter& json) {
    CResultFile result((dir / files::kObservability).string());
    result.ReadErrorCode(0);
    std::vector<std::pair<int, int>> branches;
    int from = 0, to = 0;
    while (result.ReadInt(from) && result.ReadInt(to)) branches.emplace_back(from, to);
    json.key("observable").boolean(branches.empty());
    json.key("unobservable_branches").beginArray();
    for (const auto& [f, t] : branches)
        json.beginObject().key("from").integer(f).key("to").integer(t).endObject();
    json.endArray();
}

void WritePlacementJson(const fs::path& dir, JsonWriter& json) {
    CResultFile in((dir / files::kAddedMeters).string());
    int type = 0, k = 0;
    long long total = 0;
    json.key("proposed").beginArray();
    while (in.ReadInt(type) && type != 0) {
        ++k;
        int from = 0, to = 0;
        in.ReadInt(from);
        if (type != 2) in.ReadInt(to);
        const bool existing = tarvex::engine::placementProposalExisting(k);
        const int cost = tarvex::engine::placementProposalCost(k);
        json.beginObject()
            .key("type")
            .integer(type)
            .key("kind")
            .string(type == 2 ? "injection" : "flow")
            .key("from")
            .integer(from)
            .key("to")
            .integer(to)
            .key("existing")
            .boolean(existing)
            .key("cost")
            .integer(existing ? 0 : cost)
            .endObject();
        if (!existing) total += cost;
    }
    json.endArray();
    json.key("total_cost").integer(total);
}

namespace {

const char* faultTypeName(int type) {
    switch (type) {
    case 3:
        return "three-phase";
    case 1:
        return "line-to-ground";
    case 2:
        return "line-to-line";
    case 4:
        return "double-line-to-ground";
    default:
        return "other";
    }
}

// One line of shfault.out: the sequence (0, 1, 2) and phase (a, b, c) currents into the
// fault as magnitude and angle, and the Thevenin impedances Z0 (absent when the bus has no
// zero-sequence path to ground), Z1 and Z2.
struct FaultDetail {
    int bus = 0, type = 0;
    bool read = false; // from shfault.out (the fields below are filled)
    std::array<double, 3> sequence{}, sequenceAngle{}, phase{}, phaseAngle{};
    bool grounded = false;
    std::array<double, 6> thevenin{};
};

std::vector<FaultDetail> readFaultDetails(const fs::path& path) {
    std::vector<FaultDetail> details;
    std::istringstream text(fileText(path));
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream items(line);
        int grounded = 0;
        FaultDetail d;
        items >> d.bus >> d.type;
        for (int s = 0; s < 3; ++s) items >> d.sequence[s] >> d.sequenceAngle[s];
        for (int p = 0; p < 3; ++p) items >> d.phase[p] >> d.phaseAngle[p];
        items >> grounded;
        for (double& z : d.thevenin) items >> z;
        if (!items) break;
        d.grounded = grounded == 1;
        d.read = true;
        details.push_back(d);
    }
    return details;
}

void writeTriple(JsonWriter& json, const char* key, const std::array<double, 3>& values) {
    json.key(key).beginArray();
    for (double v : values) json.single(v);
    json.endArray();
}

void writeFaultDetail(const FaultDetail& d, JsonWriter& json) {
    writeTriple(json, "phase_currents_pu", d.phase);
    writeTriple(json, "phase_current_angles_deg", d.phaseAngle);
    writeTriple(json, "sequence_currents_pu", d.sequence);
    writeTriple(json, "sequence_current_angles_deg", d.sequenceAngle);
    json.key("thevenin_z0_pu");
    if (d.grounded)
        json.beginArray().single(d.thevenin[0]).single(d.thevenin[1]).endArray();
    else
        json.null();
    json.key("thevenin_z1_pu").beginArray().single(d.thevenin[2]).single(d.thevenin[3]).endArray();
    json.key("thevenin_z2_pu").beginArray().single(d.thevenin[4]).single(d.thevenin[5]).endArray();
}

} // namespace

void WriteShortCircuitJson(const fs::path& dir, JsonWriter& json) {
    std::vector<CResultFile::FaultBusRow> buses;
    CResultFile busFile((dir / files::kShortCircuitBuses).string());
    busFile.ReadErrorCode(0);
    CResultFile::FaultBusRow bus;
    while (busFile.ReadFaultBusRow(bus)) buses.push_back(bus);

    // short.dat opens with one "BUS TYPE" line per fault (3 three-phase, 1 line to
    // ground), then the "BUSES RECORDS" line of the positive sequence: the lines of two
    // items before the first longer one, less the last.
    std::vector<std::pair<int, int>> faults;
    {
        std::istringstream text(fileText(dir / files::kShortCircuitInput));
        std::string line;
        while (std::getline(text, line)) {
            std::istringstream items(line);
            std::vector<std::string> words{std::istream_iterator<std::string>(items), {}};
            if (words.size() != 2) break;
            try {
                faults.emplace_back(std::stoi(words[0]), std::stoi(words[1]));
            } catch (const std::exception&) {
                break;
            }
        }
        if (!faults.empty()) faults.pop_back();
    }
    // The faults in short.dat order with their phase and sequence results (shfault.out);
    // from short.dat alone when a run left no shfault.out.
    std::vector<FaultDetail> details = readFaultDetails(dir / files::kShortCircuitFaults);
    if (details.empty())
        for (const auto& [at, type] : faults) details.push_back({.bus = at, .type = type});
    json.key("faults").beginArray();
    for (const FaultDetail& fault : details) {
        const int at = fault.bus;
        json.beginObject().key("bus").integer(at).key("type").string(faultTypeName(fault.type));
        for (const auto& b : buses)
            if (b.bus == at) {
                json.key("i_pu").single(b.current).key("i_angle_deg").single(b.currentAngle);
                json.key("v_pu").single(b.voltage).key("v_angle_deg").single(b.voltageAngle);
                break;
            }
        if (fault.read) writeFaultDetail(fault, json);
        json.endObject();
    }
    json.endArray();
    json.key("buses").beginArray();
    for (const auto& b : buses)
        json.beginObject()
            .key("number")
            .integer(b.bus)
            .key("v_pu")
            .single(b.voltage)
            .key("v_angle_deg")
            .single(b.voltageAngle)
            .key("fault_i_pu")
            .single(b.current)
            .key("fault_i_angle_deg")
            .single(b.currentAngle)
            .endObject();
    json.endArray();
    json.key("branches").beginArray();
    CResultFile lines((dir / files::kShortCircuitLines).string());
    CResultFile::FaultBranchRow branch;
    while (lines.ReadFaultBranchRow(branch))
        json.beginObject()
            .key("from")
            .integer(branch.from)
            .key("to")
            .integer(branch.to)
            .key("i_pu")
            .single(branch.current)
            .key("i_angle_deg")
            .single(branch.angle)
            .endObject();
    json.endArray();
}

namespace {

// The cost curves of opfinputgen.dat: a head line (generators, points per curve, ...),
// then per generator its bus and one "P COST" line per point (MW, $/hr).
std::map<int, std::vector<std::pair<double, double>>> readCostCurves(const fs::path& path) {
    std::map<int, std::vector<std::pair<double, double>>> curves;
    std::ifstream in(path);
    std::string head;
    int generators = 0, points = 0;
    if (!std::getline(in, head) || !(std::istringstream(head) >> generators >> points))
        return curves;
    for (int g = 0; g < generators; ++g) {
        int bus = 0;
        if (!(in >> bus)) break;
        auto& curve = curves[bus];
        for (int k = 0; k < points; ++k) {
            double p = 0, cost = 0;
            if (!(in >> p >> cost)) return curves;
            curve.emplace_back(p, cost);
        }
    }
    return curves;
}

// The piecewise-linear curve at p, its first or last segment carried on beyond its ends.
std::optional<double> costAt(const std::vector<std::pair<double, double>>& curve, double p) {
    if (curve.size() < 2) return std::nullopt;
    std::size_t k = 1;
    while (k + 1 < curve.size() && p > curve[k].first) ++k;
    const auto& [p0, c0] = curve[k - 1];
    const auto& [p1, c1] = curve[k];
    if (!(p1 > p0)) return std::nullopt;
    return c0 + (c1 - c0) / (p1 - p0) * (p - p0);
}

} // namespace

void WriteOptimalPowerFlowJson(const fs::path& dir, JsonWriter& json) {
    const auto dispatch =
        COptimalPowerFlowCommands::ReadDispatch((dir / files::kOptimalPowerFlowReport).string(),
                                                (dir / files::kOptimalPowerFlowPasses).string());
    const auto curves = readCostCurves(dir / files::kGeneratorCosts);
    json.key("generators").beginArray();
    for (const auto& row : dispatch.rows) {
        json.beginObject()
            .key("bus")
            .integer(row.bus)
            .key("p_mw")
            .single(row.p)
            .key("q_mvar")
            .single(row.q)
            .key("incremental_cost")
            .single(row.lambda)
            .key("cost");
        const auto curve = curves.find(row.bus);
        optionalNumber(json, curve != curves.end() ? costAt(curve->second, row.p) : std::nullopt);
        json.endObject();
    }
    json.endArray();
    json.key("total_cost");
    optionalNumber(json,
                   dispatch.complete ? std::optional<double>(dispatch.totalCost) : std::nullopt);
    json.key("passes").beginArray();
    for (const auto& pass : dispatch.passes) {
        json.beginObject()
            .key("pass")
            .integer(pass.pass)
            .key("phase")
            .string(pass.phase == 1 ? "losses" : "limits")
            .key("cost")
            .number(pass.cost)
            .key("losses_mw")
            .number(pass.losses)
            .key("marginal_bus");
        if (pass.marginalBus > 0)
            json.integer(pass.marginalBus).key("incremental_cost").number(pass.lambda);
        else
            json.null().key("incremental_cost").null();
        json.key("violated_limits").integer(pass.violations).endObject();
    }
    json.endArray();
    WritePowerFlowTables(dir, json);
}
