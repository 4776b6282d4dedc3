/*
 * Turns the result files an analysis left in a folder into members of a JSON object the caller has
 * already opened, with one writer per analysis. Each writer reads its files through a result
 * reader and writes keys in a fixed order. WritePowerFlowJson and WriteOptimalPowerFlowJson both
 * end in WritePowerFlowTables, which can add the published solutions that ReadPublishedSolutions
 * gathers from a document. A missing optional value mostly becomes null, so a row keeps its keys.
 * Some blocks are left out entirely instead: losses, a fault's bus values, a meter's rank and the
 * published voltages.
 */
#include "cli/ResultsJson.h"

#include "cli/MeterResult.h"
#include "engine/core/ExchangeFiles.h"
#include "exchange/ConvergenceSummary.h"
#include "exchange/DispatchResults.h"
#include "exchange/EstimateResults.h"
#include "exchange/EstimationConvergence.h"
#include "exchange/ObservabilityResults.h"
#include "exchange/PlacementResults.h"
#include "exchange/PowerFlowResults.h"
#include "exchange/PriceResults.h"
#include "exchange/ShortCircuitResults.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <array>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
namespace files = tarvex::files;
using tarvex::text::JsonWriter;

namespace {

// A number, or null when there is none.
void optionalNumber(JsonWriter& json, std::optional<double> value) {
    // An empty optional still writes its key's value as null, so every bus or branch row keeps the
    // same set of keys.
    if (value)
        json.single(*value);
    else
        json.null();
}

} // namespace

// Loads the document into a fresh document and app object. Any load failure gives an empty map, so
// a caller cannot tell a failed load from a document whose buses keep no published values.
PublishedSolutions ReadPublishedSolutions(const fs::path& path) {
    PublishedSolutions published;
    CSkemtorDoc doc;
    CSkemtorApp app;
    if (!CDocumentFile::Load(path, doc, app).ok) return published;
    // Only buses with m_published set are entered. Two buses with the same number keep the later
    // bus's solution, because operator[] overwrites.
    for (const auto& bus : doc.BusArray())
        if (bus->m_published) published[bus->m_number] = *bus->m_published;
    return published;
}

// Reads the power-flow results once and writes base_mva, then the buses array, then the branches
// array. Published values are matched to rows by bus number.
void WritePowerFlowTables(const fs::path& dir, JsonWriter& json,
                          const PublishedSolutions& published) {
    const CPowerFlowResults results = CPowerFlowResults::Read(dir);
    json.key("base_mva").number(results.baseMva);

    json.key("buses").beginArray();
    for (const auto& bus : results.buses) {
        // A bus without a known name or type gets null for that key rather than an empty string.
        json.beginObject().key("number").integer(bus.number).key("name");
        if (bus.name)
            json.string(*bus.name);
        else
            json.null();
        json.key("type");
        if (bus.type)
            json.string(CPowerFlowResults::TypeName(*bus.type));
        else
            json.null();
        json.key("v_pu").single(bus.voltage).key("angle_deg").single(bus.angle);
        // Generation is always a number here, while load goes through optionalNumber because the
        // case may not state it.
        json.key("p_gen_mw").single(bus.genP).key("q_gen_mvar").single(bus.genQ);
        // The load of the case, as the report prints it.
        json.key("p_load_mw");
        optionalNumber(json, bus.loadP);
        json.key("q_load_mvar");
        optionalNumber(json, bus.loadQ);
        // Unlike the other optional values, published voltages are left out entirely when the bus
        // has none. For example, with published data for bus 3 only, just bus 3's object carries
        // v_published_pu and angle_published_deg.
        if (const auto found = published.find(bus.number); found != published.end())
            json.key("v_published_pu")
                .number(found->second.voltage)
                .key("angle_published_deg")
                .number(found->second.angle);
        json.endObject();
    }
    json.endArray();

    json.key("branches").beginArray();
    for (const auto& branch : results.branches) {
        // Each branch writes its flows, loss, currents and loading as null when absent. over_limit
        // is always a plain boolean.
        json.beginObject().key("from").integer(branch.from).key("to").integer(branch.to);
        json.key("p_from_mw");
        optionalNumber(json, branch.pFrom);
        json.key("q_from_mvar");
        optionalNumber(json, branch.qFrom);
        json.key("p_to_mw");
        optionalNumber(json, branch.pTo);
        json.key("q_to_mvar");
        optionalNumber(json, branch.qTo);
        json.key("loss_mw");
        optionalNumber(json, branch.loss);
        json.key("i_from_pu");
        optionalNumber(json, branch.iFrom);
        json.key("i_to_pu");
        optionalNumber(json, branch.iTo);
        json.key("loading_pct");
        optionalNumber(json, branch.loadingPercent);
        json.key("over_limit").boolean(branch.overLimit);
        json.endObject();
    }
    json.endArray();
}

// Key order: converged, iterations, then the power-flow tables, then losses when the loss file can
// be read.
void WritePowerFlowJson(const fs::path& dir, JsonWriter& json,
                        const PublishedSolutions& published) {
    // An empty summary makes both converged and iterations null.
    const auto summary = CConvergenceSummary::Read((dir / files::kPowerFlowReport).string());
    // pfparam.dat: iteration limit, P and Q tolerances, Q-limit switch.
    std::ifstream parameters(dir / files::kPowerFlowParameters);
    int maxIterations = 0;
    double toleranceP = 0, toleranceQ = 0;
    // The three values are read in order, and the bool is false if the file is missing or any of
    // the three fails to parse. Only the first three fields are read. For example, "20 0.001 0.002
    // 1" gives 20 iterations, P tolerance 0.001 and Q tolerance 0.002.
    const bool haveParameters =
        static_cast<bool>(parameters >> maxIterations >> toleranceP >> toleranceQ);
    json.key("converged");
    // The convergence verdict needs both the summary and the limits it is judged against. The
    // iteration count below needs only the summary.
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
    // Zero-filled, so a partial read cannot leave stray values; they are only written when
    // ReadFour succeeds.
    double four[4] = {};
    // When the loss file cannot be read, the losses key is left out rather than set to null. The
    // four values are, in order, P loss, Q loss, line charging and shunt.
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

// Writes converged and iterations, then the estimated buses, then one object per meter with its
// measured and estimated values.
void WriteEstimatorJson(const fs::path& dir, bool weighted, std::optional<int> iterations,
                        JsonWriter& json) {
    // A not-converged record overrides the count the run reported. For example, a reported 5 with
    // a record of 20 writes iterations 20 and converged false. Without a record, converged is true
    // and the passed count, possibly null, is kept.
    const auto notConverged = CEstimationConvergence::ReadNotConverged(dir);
    if (notConverged) iterations = notConverged->iterations;
    json.key("converged").boolean(!notConverged);
    json.key("iterations");
    if (iterations)
        json.integer(*iterations);
    else
        json.null();

    // `weighted` selects which residual file the reader uses for the meters.
    const CEstimateResults results = CEstimateResults::Read(dir, weighted);
    json.key("buses").beginArray();
    for (const auto& bus : results.buses)
        json.beginObject()
            .key("number")
            .integer(bus.bus)
            .key("v_pu")
            .single(bus.voltage)
            .key("angle_deg")
            .single(bus.angle)
            .endObject();
    json.endArray();

    json.key("meters").beginArray();
    for (const auto& meter : results.meters) {
        const auto& p = meter.place;
        // The measurement kind is written twice, as its number under type and as its name under
        // kind.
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
            .single(meter.measured)
            .key("estimated")
            .single(meter.estimated);
        json.key("normalized_residual");
        if (meter.normalizedResidual)
            json.single(*meter.normalizedResidual);
        else
            json.null();
        json.key("class");
        // A meter whose verdict is Class::None gets null. Any other verdict is written by its
        // class name.
        if (meter.verdict == CEstimateResults::Class::None)
            json.null();
        else
            json.string(CEstimateResults::ClassName(meter.verdict));
        // rank exists only for weighted runs: weighted meters always carry the key (null when
        // unranked), and other runs omit it.
        if (weighted) {
            json.key("rank");
            if (meter.rank)
                json.integer(*meter.rank);
            else
                json.null();
        }
        json.endObject();
    }
    json.endArray();
}

void WriteObservabilityJson(const fs::path& dir, JsonWriter& json) {
    // The case counts as observable exactly when no unobservable branch is listed, so an empty
    // list writes observable true and an empty array.
    const auto branches = CObservabilityResults::Read(dir).unobservableBranches;
    json.key("observable").boolean(branches.empty());
    json.key("unobservable_branches").beginArray();
    for (const auto& [f, t] : branches)
        json.beginObject().key("from").integer(f).key("to").integer(t).endObject();
    json.endArray();
}

void WritePlacementJson(const fs::path& dir, JsonWriter& json) {
    const CPlacementResults results = CPlacementResults::Read(dir);
    json.key("proposed").beginArray();
    // Kind 2 is named "injection", and every other kind value is named "flow". The raw kind is
    // kept under type.
    for (const auto& p : results.proposals)
        json.beginObject()
            .key("type")
            .integer(p.kind)
            .key("kind")
            .string(p.kind == 2 ? "injection" : "flow")
            .key("from")
            .integer(p.from)
            .key("to")
            .integer(p.to)
            .key("existing")
            .boolean(p.existing)
            .key("cost")
            .integer(p.cost)
            .endObject();
    json.endArray();
    json.key("total_cost").integer(results.totalCost);
}

namespace {

// Writes the three values as a JSON array in their stored order.
void writeTriple(JsonWriter& json, const char* key, const std::array<double, 3>& values) {
    json.key(key).beginArray();
    for (double v : values) json.single(v);
    json.endArray();
}

void writeFaultDetail(const CShortCircuitResults::Fault& d, JsonWriter& json) {
    writeTriple(json, "phase_currents_pu", d.phase);
    writeTriple(json, "phase_current_angles_deg", d.phaseAngle);
    writeTriple(json, "sequence_currents_pu", d.sequence);
    writeTriple(json, "sequence_current_angles_deg", d.sequenceAngle);
    // The six Thevenin values pair up as real and imaginary parts: [0],[1] zero sequence, [2],[3]
    // positive, [4],[5] negative. The zero-sequence pair is written only for a grounded fault and
    // is null otherwise.
    json.key("thevenin_z0_pu");
    if (d.grounded)
        json.beginArray().single(d.thevenin[0]).single(d.thevenin[1]).endArray();
    else
        json.null();
    json.key("thevenin_z1_pu").beginArray().single(d.thevenin[2]).single(d.thevenin[3]).endArray();
    json.key("thevenin_z2_pu").beginArray().single(d.thevenin[4]).single(d.thevenin[5]).endArray();
}

} // namespace

// Writes faults, then buses, then branches.
void WriteShortCircuitJson(const fs::path& dir, JsonWriter& json) {
    // The faults in short.dat order with their phase and sequence results (shfault.out).
    const CShortCircuitResults results = CShortCircuitResults::Read(dir);
    json.key("faults").beginArray();
    for (const auto& fault : results.faults) {
        json.beginObject().key("bus").integer(fault.bus).key("type").string(
            CShortCircuitResults::TypeName(fault.type));
        // fault.row indexes results.buses. Without a row, the fault gets no bus current or voltage
        // keys, but its phase, sequence and Thevenin detail is still written.
        if (fault.row) {
            const auto& b = results.buses[*fault.row];
            json.key("i_pu").single(b.current).key("i_angle_deg").single(b.currentAngle);
            json.key("v_pu").single(b.voltage).key("v_angle_deg").single(b.voltageAngle);
        }
        writeFaultDetail(fault, json);
        json.endObject();
    }
    json.endArray();
    // Every bus row is listed again here, whether or not a fault refers to it.
    json.key("buses").beginArray();
    for (const auto& b : results.buses)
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
    for (const auto& branch : results.branches)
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

// Writes generators, total_cost, passes, then the prices object, and finally the power-flow tables
// of the final solution.
void WriteOptimalPowerFlowJson(const fs::path& dir, JsonWriter& json) {
    const CDispatchResults dispatch = CDispatchResults::Read(dir);
    json.key("generators").beginArray();
    for (const auto& generator : dispatch.generators) {
        json.beginObject()
            .key("bus")
            .integer(generator.bus)
            .key("p_mw")
            .single(generator.p)
            .key("q_mvar")
            .single(generator.q)
            .key("incremental_cost")
            .single(generator.incrementalCost)
            .key("cost");
        optionalNumber(json, generator.cost);
        json.endObject();
    }
    json.endArray();
    json.key("total_cost");
    optionalNumber(json, dispatch.totalCost);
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
        // A marginal bus of zero or less writes null for both the bus and its incremental cost, so
        // the pass object keeps the same keys.
        if (pass.marginalBus > 0)
            json.integer(pass.marginalBus).key("incremental_cost").number(pass.lambda);
        else
            json.null().key("incremental_cost").null();
        json.key("violated_limits").integer(pass.violations).endObject();
    }
    json.endArray();
    // Prices come from a separate reader and are written as one nested object.
    const CPriceResults prices = CPriceResults::Read(dir);
    json.key("prices").beginObject().key("priced").boolean(prices.priced);
    json.key("swing_incremental_cost").number(prices.referenceLambda);
    // These tolerances are constants of CPriceResults, the same for every run.
    json.key("binding_rating_pct").number(CPriceResults::kHeldRatingPercent);
    json.key("binding_voltage_pu").number(CPriceResults::kHeldVoltage);
    json.key("buses").beginArray();
    for (const auto& bus : prices.buses) {
        json.beginObject().key("bus").integer(bus.number).key("incremental_cost");
        // When the run was not priced, the incremental cost and its two parts are null, but
        // loss_factor and v_pu are still written.
        if (prices.priced)
            json.number(bus.lambda)
                .key("losses_part")
                .number(bus.lossPart)
                .key("congestion_part")
                .number(bus.congestionPart);
        else
            json.null().key("losses_part").null().key("congestion_part").null();
        json.key("loss_factor").number(bus.lossFactor).key("v_pu").number(bus.voltage);
        json.key("voltage_limit");
        // Three cases: no voltage limit held gives null, Upper gives "upper", and any other held
        // limit gives "lower".
        if (bus.limit == CPriceResults::VoltageLimit::None)
            json.null();
        else
            json.string(bus.limit == CPriceResults::VoltageLimit::Upper ? "upper" : "lower");
        json.endObject();
    }
    // Closes the prices' buses array and opens its branches array inside the same prices object.
    json.endArray().key("branches").beginArray();
    for (const auto& branch : prices.branches)
        json.beginObject()
            .key("from")
            .integer(branch.from)
            .key("to")
            .integer(branch.to)
            .key("s_mva")
            .number(branch.flow)
            .key("rating_mva")
            .integer(branch.rating)
            .key("loading_pct")
            .number(branch.loading)
            .key("binding")
            .boolean(branch.binding)
            .key("rating_cost")
            .number(branch.ratingCost)
            .endObject();
    // Closes the branches array and then the prices object, before the tables are added at the
    // outer level.
    json.endArray().endObject();
    // No published map is passed, so the default empty one applies and the OPF tables never carry
    // published voltages.
    WritePowerFlowTables(dir, json);
}
