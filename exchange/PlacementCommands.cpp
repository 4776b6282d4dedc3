/*
 * Implements meter placement. SetMeterCost writes paired name and cost files for the Meter Cost
 * dialog. RunMeterPlacement builds an analysis description whose cost input, WritePlacementCosts,
 * merges the saved costs into costmeas.dat in the order of the placement's own row names. On
 * success, the import reads addmeas.out through AddProposedMeters, which draws the new voltage,
 * injection, flow and current meters, or enables the real part of a meter already drawn. The
 * import and the verdict share a counter on RunMeterPlacement's frame.
 */
#include "exchange/PlacementCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterCost.h"
#include "engine/placement/MeterPlacement.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/ErrorReporter.h"
#include "exchange/FileCloser.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "model/Bus.h"
#include "model/Current.h"
#include "model/Line.h"
#include "model/PowerFlow.h"
#include "model/PowerInjection.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/Voltage.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace files = tarvex::files;

namespace {

// Meters are placed relative to the bus's right edge (m_xMax) and lower edge (m_yMin).
constexpr int kInjectionOrientation = 180;
constexpr int kInjectionOffset = 10; // above the bus's lower edge
constexpr int kFlowOffset = 5;       // along the branch from its end point

// Only trailing spaces and line ends are removed; leading spaces are kept.
std::string trimmed(const char* text) {
    std::string s(text);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

struct CostEntry {
    std::string name;
    std::string text; // the cost as saved
    bool used = false;
};

// The names and costs of the meter cost files, line by line.
std::vector<CostEntry> readCostFiles() {
    std::vector<CostEntry> entries;
    CFile names(std::fopen(files::kMeterCostIndex, "rb"));
    CFile costs(std::fopen(files::kMeterCostEdited, "rb"));
    // When either file cannot be opened, there are no saved costs, and every candidate takes its
    // default.
    if (!names || !costs) return entries;
    char line[64];
    char text[64];
    while (std::fgets(line, sizeof line, names.get())) {
        CostEntry e;
        e.name = trimmed(line);
        // Names and costs are paired line by line, and reading stops when the cost file runs out
        // first.
        if (!std::fgets(text, sizeof text, costs.get())) break;
        e.text = trimmed(text);
        // The cost lines are written as " %d", so the leading space is dropped before comparing or
        // parsing.
        e.text.erase(0, e.text.find_first_not_of(' '));
        entries.push_back(e);
    }
    return entries;
}

int defaultCost(const std::string& name) {
    // Names written as "Flow ..." get the flow default, and every other name ("Inj ...") gets the
    // injection default.
    return name.rfind("Flow", 0) == 0 ? CPlacementCommands::kFlowCost
                                      : CPlacementCommands::kInjectionCost;
}

bool samePair(int a1, int a2, int b1, int b2) {
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

// Near point `from` of a branch, stepping towards point `towards`: along the segment when
// it is horizontal, then up or down when the point lies on the segment's vertical.
CPointL nearEnd(CPointL p, CPointL towards) {
    // For example, p = (100,50) and towards = (200,50) give (105,50). The vertical step applies
    // only when x already equals towards.x.
    if (p.y == towards.y && p.x != towards.x) p.x += p.x < towards.x ? kFlowOffset : -kFlowOffset;
    if (p.x == towards.x && p.y != towards.y) p.y += p.y < towards.y ? kFlowOffset : -kFlowOffset;
    return p;
}

} // namespace

CPlacementCommands::CPlacementCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                       const CErrorReporter& errors,
                                       std::function<void()> runPlacement)
    : CAnalysisCommand(
          doc, app, ui, errors,
          runPlacement ? std::move(runPlacement) : [] { tarvex::engine::MPLMAIN(); }) {}

int CPlacementCommands::WriteMeterCostFiles() const {
    CFile names(std::fopen(files::kMeterCostIndex, "wb"));
    CFile costs(std::fopen(files::kMeterCostEdited, "wb"));
    if (!names || !costs) return -1;
    // Lines are written in this order: existing flow meters, existing injections, candidate flows,
    // candidate injections. A branch with two metering meters gets two existing lines.
    int lines = 0;
    auto flowLine = [&](const CLine& branch, int cost) {
        std::fprintf(names.get(), "Flow %3d-%3d\n", branch.m_bus1, branch.m_bus2);
        std::fprintf(costs.get(), " %d\n", cost);
        ++lines;
    };
    auto injectionLine = [&](int bus, int cost) {
        std::fprintf(names.get(), "Inj %4d    \n", bus);
        std::fprintf(costs.get(), " %d\n", cost);
        ++lines;
    };
    const int buses = m_doc.GetBusCount();
    // Only a meter with its real part enabled is a real-power meter to the placement (the
    // measurement file holds no other); at any other place a meter is a candidate.
    auto flowMetered = [](const CPowerFlow& meter, const CLine& branch) {
        return meter.m_pEnabled == 1 &&
               samePair(meter.m_bus1, meter.m_bus2, branch.m_bus1, branch.m_bus2);
    };
    auto injectionMetered = [](const CPowerInjection& meter, int bus) {
        return meter.m_pEnabled == 1 && meter.m_bus == bus;
    };
    for (const auto& branch : m_doc.LineArray())
        for (const auto& meter : m_doc.PowerFlowArray())
            if (flowMetered(*meter, *branch)) flowLine(*branch, kExistingCost);
    // Buses are taken as numbered 1 to the bus count.
    for (int k = 1; k <= buses; ++k)
        for (const auto& meter : m_doc.PowerInjectionArray())
            if (injectionMetered(*meter, k)) injectionLine(k, kExistingCost);
    for (const auto& branch : m_doc.LineArray()) {
        bool metered = false;
        for (const auto& meter : m_doc.PowerFlowArray())
            metered = metered || flowMetered(*meter, *branch);
        if (!metered) flowLine(*branch, kFlowCost);
    }
    for (int k = 1; k <= buses; ++k) {
        bool metered = false;
        for (const auto& meter : m_doc.PowerInjectionArray())
            metered = metered || injectionMetered(*meter, k);
        if (!metered) injectionLine(k, kInjectionCost);
    }
    // Both CFile objects close their files on return; only stream errors are checked.
    const bool ok = std::ferror(names.get()) == 0 && std::ferror(costs.get()) == 0;
    return ok ? lines : -1;
}

void CPlacementCommands::SetMeterCost() {
    // With no buses, there is nothing to place, and kNoBuses is reported instead.
    if (m_doc.GetBusCount() == 0) return m_errors.ReportError(m_ui, kNoBuses);
    const int lines = WriteMeterCostFiles();
    if (lines < 0) return CAnalysisSteps::ShowCannotWrite(m_ui, files::kMeterCostIndex);
    m_ui.ShowMeterCostDialog(lines);
}

CCaseFileWriter::Result CPlacementCommands::WritePlacementCosts() const {
    std::vector<std::string> rows;
    int existing = 0;
    // Fills the row names in the placement's order and `existing`, the number of leading rows that
    // are existing meters.
    if (!tarvex::engine::placementRowNames(rows, existing)) {
        // The placement reports the unreadable input itself; leave no stale costs.
        std::error_code ignored;
        std::filesystem::remove(files::kMeterCost, ignored);
        return CAnalysisInput::Written(true);
    }
    std::vector<CostEntry> entries = readCostFiles();
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string name = trimmed(rows[r].c_str());
        int cost = defaultCost(name);
        for (CostEntry& e : entries) {
            // Each saved entry is used once, so rows with the same name (parallel branches) take
            // successive entries.
            if (e.used || e.name != name) continue;
            e.used = true;
            // Only candidate rows are validated. For existing rows, a bad saved cost is ignored,
            // and the cost is forced to kExistingCost below.
            if (static_cast<int>(r) >= existing && !tarvex::engine::readMeterCost(e.text, cost)) {
                CCaseFileWriter::Result refused;
                refused.outcome = CCaseFileWriter::Result::Outcome::Refused;
                refused.message = "The cost of " + tarvex::engine::meterCostName(name) + ", \"" +
                                  e.text + "\", is not " + tarvex::engine::meterCostRange() +
                                  ".  Set the meter costs again.  The analysis was not run.";
                return refused;
            }
            break;
        }
        if (static_cast<int>(r) < existing) cost = kExistingCost;
        text += " " + std::to_string(cost) + "\n";
    }
    CFile out(std::fopen(files::kMeterCost, "wb"));
    // True only when the file opened and every byte was written.
    return CAnalysisInput::Written(out && std::fwrite(text.data(), 1, text.size(), out.get()) ==
                                              text.size());
}

void CPlacementCommands::AddInjectionMeter(int bus) {
    for (const auto& b : m_doc.BusArray()) {
        // Every bus with this number gets a meter.
        if (b->m_number != bus) continue;
        m_doc.AddPowerInjection(std::make_unique<CPowerInjection>(
            b->m_xMax, b->m_yMin + kInjectionOffset, kInjectionOrientation, bus, 0.0, 0.0,
            m_app.m_sdPowerInjection));
    }
}

void CPlacementCommands::AddVoltageMeter(int bus) {
    for (const auto& b : m_doc.BusArray())
        if (b->m_number == bus)
            m_doc.AddVoltage(std::make_unique<CVoltage>(b->m_xMax, b->m_yMin, kInjectionOrientation,
                                                        bus, 1.0, m_app.m_sdVoltage));
}

void CPlacementCommands::AddFlowMeter(int from, int to, bool current) {
    std::vector<CPointL> places;
    for (const auto& branch : m_doc.LineArray()) {
        const int n = branch->GetPointCount();
        // A branch drawn with fewer than two points has no direction to step along and gets no
        // meter.
        if (n < 2) continue;
        // The meter goes near the `from` end: the first point if the branch is stored as from-to,
        // otherwise the last point, stepping inward.
        if (branch->m_bus1 == from && branch->m_bus2 == to)
            places.push_back(nearEnd(branch->GetPoint(0), branch->GetPoint(1)));
        else if (branch->m_bus1 == to && branch->m_bus2 == from)
            places.push_back(nearEnd(branch->GetPoint(n - 1), branch->GetPoint(n - 2)));
    }
    for (const CPointL& p : places) {
        if (current)
            m_doc.AddCurrent(
                std::make_unique<CCurrent>(p.x, p.y, from, to, 0.0, m_app.m_sdCurrent));
        else
            m_doc.AddPowerFlow(
                std::make_unique<CPowerFlow>(p.x, p.y, from, to, 0.0, 0.0, m_app.m_sdPowerFlow));
    }
}

int CPlacementCommands::AddProposedMeters(CResultFile& proposals) {
    // A spare the placement picked among the meters already drawn stays as it is; a meter
    // drawn there with its real part disabled (which the placement does not count) gets
    // its real part enabled instead of a second meter beside it.
    const int injectionsBefore = m_doc.GetPowerInjectionCount();
    const int flowsBefore = m_doc.GetPowerFlowCount();
    int enabled = 0;
    auto enableReal = [&](int& flag) {
        if (flag == 1) return;
        flag = 1;
        ++enabled;
    };
    auto hasInjection = [&](int bus) {
        for (int i = 0; i < injectionsBefore; ++i) {
            CPowerInjection* meter = m_doc.GetPowerInjection(i);
            if (meter->m_bus != bus) continue;
            enableReal(meter->m_pEnabled);
            return true;
        }
        return false;
    };
    auto hasFlow = [&](int from, int to) {
        for (int i = 0; i < flowsBefore; ++i) {
            CPowerFlow* meter = m_doc.GetPowerFlow(i);
            if (!samePair(meter->m_bus1, meter->m_bus2, from, to)) continue;
            enableReal(meter->m_pEnabled);
            return true;
        }
        return false;
    };
    // Only new injection and flow meters are counted by growth of the arrays, so added voltage and
    // current meters are not included in the returned count.
    const int before = injectionsBefore + flowsBefore;
    int type = 0;
    // Each record is a type followed by a bus pair (types above 3) or a single bus, where 1 is
    // voltage, 2 is injection, 4 is flow, 6 is current and 0 closes the stream.
    while (proposals.ReadInt(type)) {
        if (type > 3) {
            int from = 0;
            int to = 0;
            if (!proposals.ReadInt(from) || !proposals.ReadInt(to)) break;
            // hasFlow both finds an existing meter and enables its real part, so no second meter
            // is drawn.
            if (type == 4 && !hasFlow(from, to)) AddFlowMeter(from, to, false);
            if (type == 6) AddFlowMeter(from, to, true);
        } else {
            int bus = 0;
            if (type == 0) break; // the closing record
            if (!proposals.ReadInt(bus)) break;
            if (type == 1) AddVoltageMeter(bus);
            if (type == 2 && !hasInjection(bus)) AddInjectionMeter(bus);
        }
    }
    return m_doc.GetPowerInjectionCount() + m_doc.GetPowerFlowCount() - before + enabled;
}

void CPlacementCommands::RunMeterPlacement() {
    CAnalysisDescription d;
    d.inputs = {CAnalysisInputs::CaseFile(m_doc, m_app),
                CAnalysisInputs::Measurements(m_doc),
                {files::kMeterCost, [this] { return WritePlacementCosts(); }}};
    d.engine = m_engine;
    d.staleOutputs = {files::kAddedMeters, files::kPlacementStatus};
    d.statusFile = files::kPlacementStatus;
    d.statusRule = CAnalysisDescription::StatusRule::AlwaysRead;
    d.requiredOnSuccess = {files::kAddedMeters};
    // Filled by the import and read by the verdict, both through references to this local.
    int proposed = 0;
    d.import = [this, &proposed](CResultFile&) {
        // The status file passed in is not used here; the proposals come from addmeas.out.
        CResultFile proposals(files::kAddedMeters);
        proposed = AddProposedMeters(proposals);
    };
    d.resultState = CSkemtorApp::kObservabilityResults;
    // The proposals' costs as the placement read them from costmeas.dat.
    d.verdict = [&proposed] {
        long cost = 0;
        // Proposals are numbered from 1, and the sum uses the costs as the placement read them.
        for (int k = 1; k <= tarvex::engine::placementProposalCount(); ++k)
            cost += tarvex::engine::placementProposalCost(k);
        return CAnalysisVerdict::Placement(proposed, static_cast<double>(cost));
    };
    Run(d);
}
