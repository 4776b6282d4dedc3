#include "exchange/CaseFileWriter.h"

#include "exchange/CaseFileColumn.h"
#include "exchange/FileCloser.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

double shuntSusceptance(const CSkemtorDoc& doc, int busNumber) {
    double susceptance = 0.0;
    for (const auto& shunt : doc.CapacitanceArray())
        if (shunt->m_bus == busNumber) susceptance = shunt->m_susceptance;
    return susceptance;
}

bool inService(const CSkemtorDoc& doc, const CLine& line) {
    for (const auto& breaker : doc.BreakerArray())
        if (breaker->Matches(line.m_bus1, line.m_bus2) && breaker->m_closed == 0) return false;
    return true;
}

// Columns 107-114: the bus's shunt conductance, or the "0.0" every bus without one has
// always had there.
std::string shuntConductanceField(const CBus& bus) {
    if (bus.m_shuntG == 0.0) return "     0.0";
    char field[32];
    std::snprintf(field, sizeof field, "%8.4f", bus.m_shuntG);
    return field;
}

void writeBus(std::FILE* f, const CBus& bus, double shunt) {
    const std::string g = shuntConductanceField(bus);
    if (bus.m_type == CBus::kSlack || bus.m_type == CBus::kLoad) {
        std::fprintf(f,
                     "%4d %-12.12s %2d000 %2d %6.4f%7.2f%9.2f%10.2f%8.2f%8.2f     0.0 %6.4f"
                     "     0.0     0.0%s%8.4f 0000 0000\n",
                     bus.m_number, bus.m_name.c_str(), bus.m_area, bus.m_type, bus.m_voltage,
                     bus.m_angle, bus.m_loadP, bus.m_loadQ, bus.m_genP, bus.m_genQ, bus.m_voltage,
                     g.c_str(), shunt);
    } else if (bus.m_type == CBus::kGenerator) {
        std::fprintf(f,
                     "%4d %-12.12s %2d000 %2d %6.4f%7.2f%9.2f%10.2f%8.2f%8.2f     0.0 %6.4f"
                     "%8.2f%8.2f%s%8.4f 0000 0000\n",
                     bus.m_number, bus.m_name.c_str(), bus.m_area, bus.m_type, bus.m_voltage,
                     bus.m_angle, bus.m_loadP, bus.m_loadQ, bus.m_genP, bus.m_genQ, bus.m_voltage,
                     bus.m_qMax, bus.m_qMin, g.c_str(), shunt);
    }
    // Any other type is not a bus the engine knows: it is left out.
}

void writeBranch(std::FILE* f, CLine& line) {
    // Only a phase-shifting transformer keeps its angle; the reset is permanent.
    if (line.m_transformer == 0 || line.m_phaseShifter == 0) line.m_phase = 0.0;
    std::fprintf(f,
                 "%4d %4d %2d000 0 %d%10.6f%11.6f %8.5f %5d 00000 00000 0000 0  %6.4f  %6.2f"
                 "   0.0    0.0    0.0      0.0      0.0 0000\n",
                 line.m_bus1, line.m_bus2, line.m_area, line.m_transformer ? 1 : 0, line.m_r,
                 line.m_x, line.m_b, line.m_mvaLimit, line.m_tap, line.m_phase);
}

// The case name as the title card carries it. The engine takes the title from columns
// 1-30 and the MVA base from columns 31-36, so a name that reaches column 31 (a
// 31-character name whose last character is not a blank, or a longer one) would run
// into the base and make every analysis fail to read the case: such a name gives its
// first 30 characters and a blank. Shorter names are written as they are.
std::string titleName(const std::string& caseName) {
    constexpr std::size_t kTitleColumns = 30;
    if (caseName.size() <= kTitleColumns) return caseName;
    return caseName.substr(0, kTitleColumns) + ' ';
}

bool writesBus(const CBus& bus) {
    return bus.m_type == CBus::kSlack || bus.m_type == CBus::kLoad ||
           bus.m_type == CBus::kGenerator;
}

// One value and the columns it must fit; the message names the element and the field.
struct Check {
    const CCaseFileColumn& column;
    double value;
    const char* field;
};

// The value as its field would write it; a text longer than this (a value from a
// damaged file, hundreds of digits in fixed point) is shown in the short form.
constexpr std::size_t kLongestShownValue = 24;

std::string shownValue(const Check& check) {
    std::string text = check.column.Text(check.value);
    if (text.size() <= kLongestShownValue) return text;
    char shortText[32];
    std::snprintf(shortText, sizeof shortText, "%.6g", check.value);
    return shortText;
}

std::optional<std::string> firstMisfit(const std::string& element,
                                       std::initializer_list<Check> checks) {
    for (const Check& check : checks) {
        if (check.column.Holds(check.value)) continue;
        return "The case file cannot hold the " + std::string(check.field) + " of " + element +
               ": " + shownValue(check) + " does not fit columns " +
               std::to_string(check.column.First()) + "-" + std::to_string(check.column.Last()) +
               ", which hold values " + check.column.Range() + ".  Nothing was written.";
    }
    return std::nullopt;
}

std::string busName(const CBus& bus) {
    return "bus " + std::to_string(bus.m_number);
}

std::string branchName(const CLine& line) {
    return std::string(line.m_transformer ? "the transformer" : "the line") + " from bus " +
           std::to_string(line.m_bus1) + " to bus " + std::to_string(line.m_bus2);
}

} // namespace

std::optional<std::string> CCaseFileWriter::CheckColumns(const CSkemtorDoc& doc,
                                                         const CSkemtorApp& app) {
    namespace c = CaseColumns;
    if (auto misfit = firstMisfit("the case", {{c::kMvaBase, app.m_mvaBase, "MVA base"}}))
        return misfit;
    for (const auto& bus : doc.BusArray()) {
        if (!writesBus(*bus)) continue;
        const bool pv = bus->m_type == CBus::kGenerator;
        const std::string name = busName(*bus);
        if (auto misfit =
                firstMisfit(name, {{c::kBusNumber, double(bus->m_number), "number"},
                                   {c::kBusArea, double(bus->m_area), "area"},
                                   {c::kVoltage, bus->m_voltage, "voltage (p.u.)"},
                                   {c::kAngle, bus->m_angle, "angle (degrees)"},
                                   {c::kLoadP, bus->m_loadP, "real load (MW)"},
                                   {c::kLoadQ, bus->m_loadQ, "reactive load (MVAr)"},
                                   {c::kGenP, bus->m_genP, "real generation (MW)"},
                                   {c::kGenQ, bus->m_genQ, "reactive generation (MVAr)"}}))
            return misfit;
        if (pv)
            if (auto misfit = firstMisfit(name, {{c::kQMax, bus->m_qMax, "Mvar MAX"},
                                                 {c::kQMin, bus->m_qMin, "Mvar MIN"}}))
                return misfit;
        if (auto misfit = firstMisfit(name, {{c::kShuntG, bus->m_shuntG, "shunt conductance"}}))
            return misfit;
        if (auto misfit =
                firstMisfit("the capacitor at " + name,
                            {{c::kShuntB, shuntSusceptance(doc, bus->m_number), "susceptance"}}))
            return misfit;
    }
    for (const auto& line : doc.LineArray()) {
        if (!inService(doc, *line)) continue;
        // Only a phase-shifting transformer writes its angle; the others write 0.
        const double phase = line->m_transformer && line->m_phaseShifter ? line->m_phase : 0.0;
        if (auto misfit = firstMisfit(branchName(*line),
                                      {{c::kTapBus, double(line->m_bus1), "first bus number"},
                                       {c::kZBus, double(line->m_bus2), "second bus number"},
                                       {c::kBranchArea, double(line->m_area), "area"},
                                       {c::kR, line->m_r, "resistance (p.u.)"},
                                       {c::kX, line->m_x, "reactance (p.u.)"},
                                       {c::kB, line->m_b, "susceptance (p.u.)"},
                                       {c::kMvaLimit, double(line->m_mvaLimit), "MVA limit"},
                                       {c::kTap, line->m_tap, "tap"},
                                       {c::kPhase, phase, "phase (degrees)"}}))
            return misfit;
    }
    return std::nullopt;
}

CCaseFileWriter::Result CCaseFileWriter::WriteCaseFile(CSkemtorDoc& doc, const CSkemtorApp& app,
                                                       const std::string& fileName) {
    using Outcome = Result::Outcome;
    if (auto misfit = CheckColumns(doc, app)) return {Outcome::Refused, *misfit};
    CFile file(std::fopen(fileName.c_str(), "w"));
    if (!file) return {Outcome::NotWritten, {}};
    std::FILE* f = file.get();
    std::fprintf(f, "%s%4.1f\n", titleName(app.m_caseName).c_str(), app.m_mvaBase);
    std::fputs("BUS DATA FOLLOWS\n", f);
    for (const auto& bus : doc.BusArray()) writeBus(f, *bus, shuntSusceptance(doc, bus->m_number));
    std::fputs("-999\nBRANCH DATA FOLLOWS\n", f);
    for (const auto& line : doc.LineArray())
        if (inService(doc, *line)) writeBranch(f, *line);
    std::fputs("-999\n"
               "LOSS ZONES FOLLOWS\n-99\n"
               "INTERCHANGE DATA FOLLOWS\n-9\n"
               "TIE LINES FOLLOWS\n-999\n"
               "END OF DATA\n\n",
               f);
    return {FinishFile(std::move(file)) ? Outcome::Written : Outcome::NotWritten, {}};
}

bool CCaseFileWriter::WritePowerFlowParameters(const CSkemtorApp& app,
                                               const std::string& fileName) {
    CFile file(std::fopen(fileName.c_str(), "w"));
    if (!file) return false;
    std::fprintf(file.get(), "   %d  %e %e  %d", app.m_pfMaxIterations, app.m_pfMaxPMismatch,
                 app.m_pfMaxQMismatch, app.m_qLimitsIgnored == 0 ? 1 : 0);
    // The method item only for Newton-Raphson: a fast decoupled run writes four items.
    if (app.m_pfMethod == 1) std::fprintf(file.get(), "  1");
    std::fprintf(file.get(), "\n");
    return FinishFile(std::move(file));
}
