/*
 * Builds tooltip text from the results stored on buses and lines. At hit-tests buses first, then
 * lines, and hands the first hit to ForBus or ForBranch. These return an empty string when the app
 * has no results or the element's validity flags are unset. Optimal power flow results add the
 * incremental cost and the limits held. Every line but the last ends in a newline.
 */
#include "editor/ResultTooltip.h"

#include "editor/FlowColours.h"
#include "editor/FlowDisplay.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/draw/Format.h"

#include <cmath>
#include <optional>

namespace {

// Any type other than slack or generator is reported as load.
const char* busKind(int type) {
    switch (type) {
    case CBus::kSlack:
        return "slack";
    case CBus::kGenerator:
        return "generator";
    default:
        return "load";
    }
}

// The name with its blanks trimmed and each run of them made one (case files pad names).
std::string tidy(const std::string& name) {
    std::string tidied;
    for (char c : name) {
        // Drops leading blanks and any blank after a blank, so at most one trailing blank remains,
        // removed below. Example: "  BUS  7 " becomes "BUS 7".
        if (c == ' ' && (tidied.empty() || tidied.back() == ' ')) continue;
        tidied += c;
    }
    if (!tidied.empty() && tidied.back() == ' ') tidied.pop_back();
    return tidied;
}

std::string voltageVerdict(double voltage, const CFlowColours::Band& band) {
    const std::string limits = FormatText("%.3f - %.3f p.u.", band.vMin, band.vMax);
    // Any classification other than Under or Over reads as within the band.
    switch (CFlowColours::Classify(voltage, band)) {
    case CFlowColours::Voltage::Under:
        return "below the band " + limits;
    case CFlowColours::Voltage::Over:
        return "above the band " + limits;
    default:
        return "within the band " + limits;
    }
}

} // namespace

std::string CResultTooltip::ForBus(const CBus& bus, const CSkemtorApp& app) {
    if (!CFlowDisplay::HasResults(app) || !bus.m_pfValid) return {};
    std::string text = FormatText("Bus %d", bus.m_number);
    if (const std::string name = tidy(bus.m_name); !name.empty()) text += " \"" + name + "\"";
    text += FormatText(" (%s)\n", busKind(bus.m_type));
    // \xC2\xB0 is the UTF-8 encoding of the degree sign.
    text += FormatText("V = %.4f p.u.   angle = %.2f\xC2\xB0\n", bus.m_pfVoltage, bus.m_pfAngle);
    // Bus generation and load are printed as stored, whereas the branch flows below are multiplied
    // by the MVA base.
    text += FormatText("Generation: P = %.2f MW, Q = %.2f MVAr\n", bus.m_pfP, bus.m_pfQ);
    text += FormatText("Load: P = %.2f MW, Q = %.2f MVAr\n", bus.m_loadP, bus.m_loadQ);
    text += "Voltage " + voltageVerdict(bus.m_pfVoltage, CFlowColours::VoltageBand(app));
    if (app.m_resultState == CSkemtorApp::kOptimalPowerFlowResults) {
        if (bus.m_opfPriceValid)
            text += FormatText("\nIncremental cost λ = %.2f $/MWh", bus.m_opfPrice);
        // The sign of m_opfVoltageLimit picks the limit: positive upper, negative lower, zero
        // none.
        if (bus.m_opfVoltageLimit != 0)
            text += FormatText("\nHeld at its %s voltage limit",
                               bus.m_opfVoltageLimit > 0 ? "upper" : "lower");
    }
    return text;
}

std::string CResultTooltip::ForBranch(const CLine& line, const CSkemtorDoc& doc,
                                      const CSkemtorApp& app) {
    // Both ends must be valid because the losses and currents combine them.
    if (!CFlowDisplay::HasResults(app) || !line.m_flowValid1 || !line.m_flowValid2) return {};
    const double base = app.m_mvaBase;
    std::string text = FormatText("%s %d - %d\n", line.m_transformer ? "Transformer" : "Line",
                                  line.m_bus1, line.m_bus2);
    text += FormatText("At bus %d: P = %.2f MW, Q = %.2f MVAr\n", line.m_bus1, base * line.m_flowP1,
                       base * line.m_flowQ1);
    text += FormatText("At bus %d: P = %.2f MW, Q = %.2f MVAr\n", line.m_bus2, base * line.m_flowP2,
                       base * line.m_flowQ2);
    // The losses are the sum of the two end flows. Example: P1 = 0.50 and P2 = -0.48 give 0.02
    // p.u., which is 2.00 MW on a 100 MVA base.
    text += FormatText("Losses: %.2f MW, %.2f MVAr\n", base * (line.m_flowP1 + line.m_flowP2),
                       base * (line.m_flowQ1 + line.m_flowQ2));
    // The current in per unit of the base current: the apparent power over the voltage.
    auto current = [&](int busNumber, double p, double q) -> std::string {
        const CBus* bus = doc.FindBus(busNumber);
        // A missing bus, invalid results or a non-positive voltage prints a dash instead of
        // dividing. Example: p 0.6 and q 0.8 at V 0.98 give 1.0 / 0.98 = 1.0204 p.u.
        if (bus == nullptr || !bus->m_pfValid || bus->m_pfVoltage <= 0.0) return "-";
        return FormatText("%.4f p.u.", std::hypot(p, q) / bus->m_pfVoltage);
    };
    text += "Current: " + current(line.m_bus1, line.m_flowP1, line.m_flowQ1) + " at bus " +
            std::to_string(line.m_bus1) + ", " +
            current(line.m_bus2, line.m_flowP2, line.m_flowQ2) + " at bus " +
            std::to_string(line.m_bus2) + "\n";
    const std::optional<double> loading = CFlowColours::LoadingPercent(line, base);
    // An empty loading prints the no-rating line instead of a percentage.
    if (loading)
        text += FormatText("Loading: %.1f %% of %d MVA", *loading, line.m_mvaLimit);
    else
        text += "Loading: no MVA rating";
    // The binding note appears only for optimal power flow results, even if m_opfBinding is still
    // set from an earlier run.
    if (app.m_resultState == CSkemtorApp::kOptimalPowerFlowResults && line.m_opfBinding)
        text += "\nHeld at its rating by the dispatch";
    return text;
}

std::string CResultTooltip::At(int x, int y, const CSkemtorDoc& doc, const CSkemtorApp& app) {
    // Buses are searched before lines, so where a line ends on a bus the bus wins, and within each
    // kind the first element in array order wins.
    for (const auto& bus : doc.BusArray())
        if (bus->HitTest(x, y)) return ForBus(*bus, app);
    for (const auto& line : doc.LineArray())
        if (line->HitTest(x, y)) return ForBranch(*line, doc, app);
    return {};
}
